#pragma once
// The game's sounds by clip (content/resources, written by tools/make_sounds.py), and the
// component that gives a scene its music and the sound of an achievement won.

#include <string>
#include <string_view>

#include "platform/audio.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace Veltra::sounds {

// The interface: heard even while the game is paused.
inline constexpr std::string_view kWindowOpen = "Sounds/WindowOpen.wav";
inline constexpr std::string_view kWindowClose = "Sounds/WindowClose.wav";
inline constexpr std::string_view kNotice = "Sounds/Notice.wav";
inline constexpr std::string_view kAchievement = "Sounds/Achievement.wav";

// The street: the bus, the halts and the shed.
inline constexpr std::string_view kEngine = "Sounds/Engine.wav";
inline constexpr std::string_view kStreet = "Sounds/Street.wav";
inline constexpr std::string_view kBrake = "Sounds/Brake.wav";
inline constexpr std::string_view kImpact = "Sounds/Impact.wav";
inline constexpr std::string_view kHorn = "Sounds/Horn.wav";
inline constexpr std::string_view kDoor = "Sounds/Door.wav";
inline constexpr std::string_view kChime = "Sounds/Chime.wav";
inline constexpr std::string_view kTill = "Sounds/Till.wav";
inline constexpr std::string_view kPump = "Sounds/Pump.wav";

}  // namespace Veltra::sounds

namespace Veltra {

// A scene's music (a clip, crossfading from the last scene's), and the fanfare of an achievement
// won while the scene runs.
class SceneSounds : public ve::Component {
public:
    const std::string& Music() const { return music; }

    static void describe(ve::TypeBuilder<SceneSounds>& t);

protected:
    void onEnable() override;
    void onDisable() override;

private:
    void OnAchievementWon(std::string name);

    std::string music;
};

}  // namespace Veltra
