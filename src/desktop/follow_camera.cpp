#include "desktop/follow_camera.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/player_settings.h"

namespace veltra_desktop {

namespace {

// Rates of the easing, per second: the view catches up with most of a change in about half a
// second, the zoom a little slower so speeding up does not pump it.
constexpr float kFollowRate = 4.0f;
constexpr float kZoomRate = 1.6f;
constexpr float kTurnRate = 3.5f;
// Closer than this the view stops easing and sits on its goal, so a standing bus gives frames
// that are all the same (and the window need not draw them again).
constexpr float kSettled = 0.01f;

float approach(float value, float goal, float rate, float dt) {
    if (std::abs(goal - value) < kSettled) return goal;
    return goal + (value - goal) * std::exp(-rate * dt);
}

ve::Vec2 approach(ve::Vec2 value, ve::Vec2 goal, float rate, float dt) {
    return {approach(value.x, goal.x, rate, dt), approach(value.y, goal.y, rate, dt)};
}

// The shorter way round to an angle.
float wrapped(float angle) {
    constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
    angle = std::fmod(angle + std::numbers::pi_v<float>, kTwoPi);
    if (angle < 0.0f) angle += kTwoPi;
    return angle - std::numbers::pi_v<float>;
}

}  // namespace

// Read through the settings' own table, so a bad value falls back and is reported the same way
// wherever the preference is read.
CameraMode cameraModeFromPrefs() {
    return Veltra::settings::readInt(Veltra::settings::kCameraMode) == 1 ? CameraMode::TurnWithBus : CameraMode::NorthUp;
}

ve::Vec2 FollowCamera::restingCenter(const FollowTarget& target) {
    const float lead = std::clamp(target.speed * kLeadSeconds, -kMaxLead * 0.5f, kMaxLead);
    return target.position + ve::Vec2(std::sin(target.yaw), std::cos(target.yaw)) * lead;
}

float FollowCamera::restingSpan(float speed) {
    const float share = std::clamp(std::abs(speed) / kSpeedForFarSpan, 0.0f, 1.0f);
    // Eased, so crawling through a junction keeps the close view.
    return kNearSpan + (kFarSpan - kNearSpan) * share * share * (3.0f - 2.0f * share);
}

Camera FollowCamera::update(const FollowTarget& target, ViewRect view, float dt, CameraMode mode, ve::Vec2 shake) {
    const ve::Vec2 goal = restingCenter(target);
    const float span = restingSpan(target.speed);
    const float turn = mode == CameraMode::TurnWithBus ? target.yaw : 0.0f;
    if (!state_) {
        state_ = State{goal, span, turn};
    } else {
        dt = std::clamp(dt, 0.0f, 0.25f);
        state_->center = approach(state_->center, goal, kFollowRate, dt);
        state_->span = approach(state_->span, span, kZoomRate, dt);
        const float behind = wrapped(turn - state_->turn);
        state_->turn = wrapped(turn - approach(behind, 0.0f, kTurnRate, dt));
    }
    const float pixelsPerUnit = std::min(view.width, view.height) / state_->span;
    return Camera(state_->center + shake, pixelsPerUnit, view, state_->turn);
}

}  // namespace veltra_desktop
