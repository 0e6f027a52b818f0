#pragma once
// The map camera that drives with the bus: it looks ahead in the direction of travel and draws
// back as the speed grows, so the road ahead is on screen, easing into each change rather than
// jumping. North stays up, or (the player's choice) the view turns with the bus.

#include <optional>

#include "desktop/scene_view.h"

namespace veltra_desktop {

// How the map view turns, as the preference "CameraMode" says: 0 keeps north up, 1 turns with the bus.
enum class CameraMode { NorthUp = 0, TurnWithBus = 1 };

// The stored mode, read each frame so a change in the settings applies at once; a bad value is
// the default, north-up, with the settings' warning.
CameraMode cameraModeFromPrefs();

struct FollowTarget {
    ve::Vec2 position{0.0f};
    float yaw = 0.0f;    // radians, 0 facing +z
    float speed = 0.0f;  // signed along the forward axis, units per second
};

class FollowCamera {
public:
    // World units the shorter side of the view spans standing still, and at the top speed.
    static constexpr float kNearSpan = 40.0f;
    static constexpr float kFarSpan = 78.0f;
    // How far ahead the view looks at most, and in how many seconds of travel it gets there.
    static constexpr float kMaxLead = 16.0f;
    static constexpr float kLeadSeconds = 1.1f;
    static constexpr float kSpeedForFarSpan = 16.0f;

    // The camera for this frame, dt seconds after the last one. The first frame (and one after
    // reset) looks straight at the target.
    Camera update(const FollowTarget& target, ViewRect view, float dt, CameraMode mode, ve::Vec2 shake = ve::Vec2(0.0f));
    void reset() { state_.reset(); }

    // Where the view would settle for a target held as it is.
    static ve::Vec2 restingCenter(const FollowTarget& target);
    static float restingSpan(float speed);

private:
    struct State {
        ve::Vec2 center{0.0f};
        float span = kNearSpan;
        float turn = 0.0f;
    };
    std::optional<State> state_;
};

}  // namespace veltra_desktop
