#include "ui/game_sounds.h"

#include "core/achievements.h"

namespace Veltra {

void SceneSounds::onEnable() {
    if (!music.empty()) ve::audio::setMusic(music);
    AchievementManager::achievementWon.add(this, &SceneSounds::OnAchievementWon);
}

void SceneSounds::onDisable() {
    // The next scene's music, when it has one, is set as it starts, and crossfades from this one.
    if (!music.empty()) ve::audio::stopMusic(music);
    AchievementManager::achievementWon.remove(this, &SceneSounds::OnAchievementWon);
}

void SceneSounds::OnAchievementWon(std::string) { ve::audio::play(sounds::kAchievement); }

void SceneSounds::describe(ve::TypeBuilder<SceneSounds>& t) { t.field("music", &SceneSounds::music); }

}  // namespace Veltra
