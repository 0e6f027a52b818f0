/*
 * Keeps the record of what a world should sound like: one-shot sounds waiting to be taken, running
 * loops by clip name, and the current music. Game code calls the free functions at the end, which
 * go to the current world's board; takeShots hands the waiting shots over and empties the list.
 * Street sounds are held back while the game is stopped, paused or covered. Volumes come from the
 * preferences and are checked each time they are read.
 */
#include "engine/audio/audio_board.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/world.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/reflect.h"

namespace ve {

namespace detail {

namespace {

constexpr float kLowestPitch = 0.25f;
constexpr float kHighestPitch = 4.0f;

// NaN or infinity becomes silence, which play then drops.
float unitVolume(float volume) { return std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f; }

// A pitch that is not finite falls back to 1, the clip's natural speed.
float usablePitch(float pitch) { return std::isfinite(pitch) ? std::clamp(pitch, kLowestPitch, kHighestPitch) : 1.0f; }

std::string fmtNumber(float value) { return fmt::format("{}", value); }

}  // namespace

AudioBoard& AudioBoard::of(World& world) { return world.extension<AudioBoard>(); }

void AudioBoard::play(std::string_view clip, float volume, audio::Kind kind) {
    volume = unitVolume(volume);
    if (clip.empty() || volume <= 0.0f) return;
    // A street sound asked for during quiet is dropped, not kept for later.
    if (kind == audio::Kind::Street && streetQuiet()) return;
    const std::uint64_t frame = world_.frameCount();
    // Nobody took the older ones: a headless run, or a window that is not mixing.
    std::erase_if(shots_, [frame](const AudioShot& shot) { return shot.frame + 1 < frame; });
    // The same clip asked for twice in one frame becomes one shot at the louder volume: 0.4 and
    // then 0.7 leave a single shot at 0.7, counted once.
    for (AudioShot& shot : shots_) {
        if (shot.frame == frame && shot.clip == clip) {
            shot.volume = std::max(shot.volume, volume);
            return;
        }
    }
    shots_.push_back({std::string(clip), volume, kind, frame});
    // Counted when the shot is queued, so a shot that goes stale untaken still counts.
    auto [it, made] = played_.try_emplace(std::string(clip), 0);
    ++it->second;
}

// Calling this again for a running loop changes its volume, pitch and kind in place. Street loops
// are stored even during quiet; audibleLoops leaves them out until it ends.
void AudioBoard::setLoop(std::string_view clip, float volume, float pitch, audio::Kind kind) {
    if (clip.empty()) return;
    auto it = loops_.find(clip);
    if (it == loops_.end()) it = loops_.emplace(std::string(clip), AudioLoop{}).first;
    it->second = {unitVolume(volume), usablePitch(pitch), kind};
}

void AudioBoard::stopLoop(std::string_view clip) {
    if (auto it = loops_.find(clip); it != loops_.end()) loops_.erase(it);
}

void AudioBoard::setMusic(std::string_view clip) { music_ = clip; }

void AudioBoard::stopMusic(std::string_view clip) {
    // Only the clip now set can be stopped, so a late stop for an earlier clip leaves its
    // successor playing.
    if (music_ == clip) music_.clear();
}

std::vector<std::string> AudioBoard::audibleLoops() const {
    const bool quiet = streetQuiet();
    std::vector<std::string> names;
    for (const auto& [clip, loop] : loops_) {
        if (!quiet || loop.kind != audio::Kind::Street) names.push_back(clip);
    }
    return names;
}

std::uint64_t AudioBoard::playedCount(std::string_view clip) const {
    auto it = played_.find(clip);
    return it == played_.end() ? 0 : it->second;
}

// Any one of the three is enough: time standing still, the application paused, or the covered
// flag.
bool AudioBoard::streetQuiet() const {
    return world_.timeScale() <= 0.0 || world_.applicationPaused() || covered_;
}

bool AudioBoard::applicationPaused() const { return world_.applicationPaused(); }

float AudioBoard::readVolume(std::string_view key, std::string& lastWarned) {
    // NaN as the fallback marks a value that could not be read; hasKey then tells a key that was
    // never stored, which is normal and gives the default silently, from a stored value that is no
    // number.
    constexpr float kAbsent = std::numeric_limits<float>::quiet_NaN();
    const float stored = Prefs::getFloat(key, kAbsent);
    std::string bad;
    if (std::isnan(stored)) {
        if (!Prefs::hasKey(key)) return audio::kDefaultVolume;
        bad = "not a number";
    } else if (stored < 0.0f || stored > 1.0f) {
        bad = fmtNumber(stored);
    } else {
        // A good value clears the memory, so the same bad value is reported again if it comes
        // back.
        lastWarned.clear();
        return stored;
    }
    // One warning per bad value: a stored 1.5 read every frame is reported once, and a change to 2
    // is reported anew.
    if (bad != lastWarned) {
        lastWarned = bad;
        log::warning("The preference " + std::string(key) + " is " + bad + ", not a volume from 0 to 1; " +
                     fmtNumber(audio::kDefaultVolume) + " is used");
    }
    return audio::kDefaultVolume;
}

// Each preference has its own memory of the last warning, so one bad value does not hide or repeat
// the other's.
AudioVolumes AudioBoard::volumes() {
    return {readVolume(audio::kMusicVolumeKey, musicWarned_), readVolume(audio::kEffectsVolumeKey, effectsWarned_)};
}

std::vector<AudioShot> AudioBoard::takeShots() { return std::exchange(shots_, {}); }

nlohmann::ordered_json AudioBoard::describe() {
    nlohmann::ordered_json played = nlohmann::ordered_json::object();
    for (const auto& [clip, count] : played_) played[clip] = count;
    // Reading the volumes here goes through the same check, so describing the board can log a
    // warning too.
    const AudioVolumes now = volumes();
    return {{"music", music_.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(music_)},
            {"loops", audibleLoops()},
            {"played", std::move(played)},
            {"volumes", {{"music", shownFloat(now.music)}, {"effects", shownFloat(now.effects)}}}};
}

}  // namespace detail

namespace audio {

using detail::AudioBoard;
using detail::World;

void play(std::string_view clip, float volume, Kind kind) { AudioBoard::of(World::current()).play(clip, volume, kind); }

void setLoop(std::string_view clip, float volume, float pitch, Kind kind) {
    AudioBoard::of(World::current()).setLoop(clip, volume, pitch, kind);
}

void stopLoop(std::string_view clip) { AudioBoard::of(World::current()).stopLoop(clip); }

void setMusic(std::string_view clip) { AudioBoard::of(World::current()).setMusic(clip); }

void stopMusic(std::string_view clip) { AudioBoard::of(World::current()).stopMusic(clip); }

void setCovered(bool covered) { AudioBoard::of(World::current()).setCovered(covered); }

}  // namespace audio

}  // namespace ve
