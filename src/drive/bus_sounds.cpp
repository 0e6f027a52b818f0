/*
 * Turns the state of the player's bus and the game's events into sound. Each update passes the
 * bus's controller to the engine loop and to the braking check, while bumps, pickups, fares and
 * fuel arrive through static events, subscribed to in onEnable and removed in onDisable. The
 * collision handler shares the cached controller with update, and engineOn_, engine_ and braking_
 * carry the last frame's state into the next.
 */
#include "drive/bus_sounds.h"

#include <algorithm>
#include <cmath>

#include "drive/map_scene_manager.h"
#include "drive/pick_up_btn_handler.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "platform/time.h"
#include "ui/game_sounds.h"

namespace Veltra {

namespace {

using ve::audio::Kind;

// Speeds in metres per second. Below this a stop is no screech.
constexpr float kScreechSpeed = 4.0f;
// A pedal (or the reverse throttle against the motion) pressed this far brakes hard.
constexpr float kHardPedal = 0.6f;
// A bump this hard is as loud as a bump gets; the bus weighs 10 and drives up to 16 a second.
constexpr float kLoudestImpulse = 150.0f;
constexpr float kSlightestImpulse = 1.0f;
// Without this floor a bump of impulse 1 would play at 1/150, about 0.007; the floor governs up to
// an impulse of 22.5.
constexpr float kQuietestImpact = 0.15f;
// How quickly the engine's note follows the pedal: a real engine takes a moment to spin up.
constexpr double kEngineLagSeconds = 0.15;

float toward(float from, float to, double share) { return from + (to - from) * static_cast<float>(share); }

}  // namespace

BusSounds::EngineNote BusSounds::EngineAt(float speedShare, float throttle) {
    // The finite check comes first because clamp lets a NaN through, which would then reach the
    // mixer.
    const float speed = std::isfinite(speedShare) ? std::clamp(speedShare, 0.0f, 1.0f) : 0.0f;
    const float pedal = std::isfinite(throttle) ? std::clamp(throttle, 0.0f, 1.0f) : 0.0f;
    // At half the top speed with the pedal down, volume is 0.45 + 0.175 + 0.2 = 0.825 and pitch 1
    // + 0.55 + 0.15 = 1.7. The volume terms add up to 1 at most.
    return {0.45f + 0.35f * speed + 0.2f * pedal, 1.0f + 1.1f * speed + 0.15f * pedal};
}

float BusSounds::ImpactVolume(float impulse) {
    if (!std::isfinite(impulse) || impulse < kSlightestImpulse) return 0.0f;
    // An impulse of 75 gives 0.5, one of 10 is lifted to 0.15, and one of 300 is held at 1.
    return std::clamp(impulse / kLoudestImpulse, kQuietestImpact, 1.0f);
}

void BusSounds::Horn() { ve::audio::play(sounds::kHorn, 1.0f, Kind::Street); }

void BusSounds::onEnable() {
    ve::DamageHandler::CollisionHeard.add(this, &BusSounds::OnCollision);
    PickUpBtnHandler::pickupAction.add(this, &BusSounds::OnPickup);
    PickUpBtnHandler::fuelUpAction.add(this, &BusSounds::OnFuelUp);
    AchievementManager::progressMade.add(this, &BusSounds::OnProgress);
    ve::audio::setLoop(sounds::kStreet, streetVolume, 1.0f, Kind::Street);
}

void BusSounds::onDisable() {
    ve::DamageHandler::CollisionHeard.remove(this, &BusSounds::OnCollision);
    PickUpBtnHandler::pickupAction.remove(this, &BusSounds::OnPickup);
    PickUpBtnHandler::fuelUpAction.remove(this, &BusSounds::OnFuelUp);
    AchievementManager::progressMade.remove(this, &BusSounds::OnProgress);
    ve::audio::stopLoop(sounds::kStreet);
    ve::audio::stopLoop(sounds::kEngine);
    // Cleared so that the next engine note after enabling starts at its wanted value, not gliding
    // from an old one.
    engineOn_ = false;
}

const ve::VehicleController* BusSounds::PlayerController() {
    // Looked up again on each call until a vehicle with a controller is found, so callers must
    // accept null.
    if (!controller_) {
        MapSceneManager* manager = MapSceneManager::Instance();
        ve::SceneObject* vehicle = manager ? manager->GetPlayerVehicle() : nullptr;
        if (vehicle) controller_ = vehicle->getComponent<ve::VehicleController>();
    }
    return controller_.get();
}

void BusSounds::update() {
    const ve::VehicleController* controller = PlayerController();
    FollowEngine(controller);
    CheckHardBraking(controller);
    if (ve::input::keyDown(ve::Key::H)) Horn();
}

void BusSounds::FollowEngine(const ve::VehicleController* controller) {
    if (!controller) {
        if (engineOn_) ve::audio::stopLoop(sounds::kEngine);
        engineOn_ = false;
        return;
    }
    const float top = controller->topSpeed();
    // The absolute value lets reversing raise the note too, and a top speed of zero counts as
    // standing instead of dividing by it.
    const float share = top > 0.0f ? std::abs(controller->forwardSpeed()) / top : 0.0f;
    const EngineNote wanted = EngineAt(share, std::abs(controller->throttleInput()));
    if (!engineOn_) {
        engine_ = wanted;
    } else {
        // Unscaled time: a paused game's engine is not heard, and it should not lag behind after.
        const double share = std::min(1.0, ve::time::unscaledDeltaTime() / kEngineLagSeconds);
        // A frame of 0.03 seconds closes a fifth of the gap to the wanted note; the cap at 1 keeps
        // a long frame from overshooting it.
        engine_ = {toward(engine_.volume, wanted.volume, share), toward(engine_.pitch, wanted.pitch, share)};
    }
    engineOn_ = true;
    ve::audio::setLoop(sounds::kEngine, engine_.volume, engine_.pitch, Kind::Street);
}

void BusSounds::CheckHardBraking(const ve::VehicleController* controller) {
    if (!controller) {
        braking_ = false;
        return;
    }
    const float forward = controller->forwardSpeed();
    const float throttle = controller->throttleInput();
    // The product is negative only when throttle and motion have opposite signs: rolling forward
    // at 5 with throttle -0.7 counts, with -0.5 it does not.
    const bool against = throttle * forward < 0.0f && std::abs(throttle) >= kHardPedal;
    const bool hard = std::abs(forward) >= kScreechSpeed && (controller->brakeInput() >= kHardPedal || against);
    // Once for each stop: the screech starts as the pedal goes down.
    if (hard && !braking_) {
        // Keeps the divisor above zero. Braking from 8 with a top speed of 16 plays at 0.4 + 0.3 =
        // 0.7.
        const float top = std::max(controller->topSpeed(), kScreechSpeed);
        ve::audio::play(sounds::kBrake, std::clamp(0.4f + 0.6f * std::abs(forward) / top, 0.0f, 1.0f), Kind::Street);
    }
    // Holding the pedal keeps this true and silent; easing off or slowing below kScreechSpeed
    // rearms the screech.
    braking_ = hard;
}

void BusSounds::OnCollision(ve::SceneObject* vehicle, float impulse) {
    const ve::VehicleController* controller = PlayerController();
    // The event names the vehicle that was hit, so bumps of any other vehicle are dropped here.
    if (!controller || &controller->object() != vehicle) return;
    if (const float volume = ImpactVolume(impulse); volume > 0.0f) ve::audio::play(sounds::kImpact, volume, Kind::Street);
}

void BusSounds::OnPickup(ve::SceneObject* point) {
    if (!point) return;
    ve::audio::play(sounds::kDoor, 1.0f, Kind::Street);
    ve::audio::play(sounds::kChime, 0.8f, Kind::Street);
}

void BusSounds::OnProgress(AchievemenType type, int amount) {
    if (type == AchievemenType::EarnedAmount && amount > 0) ve::audio::play(sounds::kTill, 0.9f, Kind::Street);
}

void BusSounds::OnFuelUp(ve::SceneObject*) { ve::audio::play(sounds::kPump, 0.9f, Kind::Street); }

void BusSounds::describe(ve::TypeBuilder<BusSounds>& t) {
    t.field("streetVolume", &BusSounds::streetVolume).operation("Horn", &BusSounds::Horn);
}

}  // namespace Veltra
