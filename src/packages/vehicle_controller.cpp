// The vehicle's handling: a top-down model at the velocity level, run once per fixed step.
//
// Each step splits the body's velocity into a forward part and a sideways part. The forward part
// moves toward the speed the throttle asks for (limited by damage), coasts down with rolling drag
// and is cut by the brake; the sideways part decays by the lateral grip, which is what makes the
// vehicle follow its nose through a turn. The turn rate follows the steering, grows with speed up
// to fullSteerSpeed (no turning at a standstill) and flips when reversing, as a car's does.

#include <algorithm>
#include <cmath>

#include "platform/time.h"
#include "platform/vehicle.h"
#include "packages/ground.h"

namespace ve {

namespace {

constexpr float kMetresPerSecondToKmh = 3.6f;

float approach(float from, float to, float step) {
    return from < to ? std::min(from + step, to) : std::max(from - step, to);
}

// Input from scripts can be anything; what is not a number is no input.
float clampInput(float value, float low, float high) {
    return std::isfinite(value) ? std::clamp(value, low, high) : 0.0f;
}

}  // namespace

void VehicleController::setInput(float throttle, float steering, float brake) {
    throttle_ = clampInput(throttle, -1.0f, 1.0f);
    steering_ = clampInput(steering, -1.0f, 1.0f);
    brake_ = clampInput(brake, 0.0f, 1.0f);
}

Rigidbody* VehicleController::body() const { return getComponent<Rigidbody>(); }

DamageHandler* VehicleController::damageHandler() const { return getComponent<DamageHandler>(); }

float VehicleController::forwardSpeed() const {
    const Rigidbody* rb = body();
    return rb ? glm::dot(rb->velocity(), packages::flatForward(object())) : 0.0f;
}

float VehicleController::speedKmh() const {
    const Rigidbody* rb = body();
    return rb ? glm::length(packages::flat(rb->velocity())) * kMetresPerSecondToKmh : 0.0f;
}

float VehicleController::damageSpeedFactor() const {
    const DamageHandler* damage = damageHandler();
    const float level = damage ? damage->damageLevel() : 0.0f;
    return 1.0f - std::clamp(damageSpeedLoss, 0.0f, 1.0f) * level;
}

float VehicleController::topSpeed() const { return std::max(0.0f, maxSpeed) * damageSpeedFactor(); }

float VehicleController::topReverseSpeed() const { return std::max(0.0f, maxReverseSpeed) * damageSpeedFactor(); }

float VehicleController::nextForwardSpeed(float current, float dt) const {
    float speed = current;
    if (throttle_ != 0.0f) {
        const float target = throttle_ * (throttle_ > 0.0f ? topSpeed() : topReverseSpeed());
        // Throttle against the motion (reverse while rolling forward) slows down like a brake first.
        const bool opposing = speed * target < 0.0f;
        const float rate = (opposing ? std::max(acceleration, brakeDeceleration) : acceleration) * std::abs(throttle_);
        speed = approach(speed, target, rate * dt);
    } else {
        speed = approach(speed, 0.0f, rollingDrag * dt);
    }
    if (brake_ > 0.0f) speed = approach(speed, 0.0f, brakeDeceleration * brake_ * dt);
    return speed;
}

float VehicleController::yawRate(float forward) const {
    const float grip = fullSteerSpeed > 0.0f ? std::min(1.0f, std::abs(forward) / fullSteerSpeed)
                                             : (forward != 0.0f ? 1.0f : 0.0f);
    const float direction = forward < 0.0f ? -1.0f : 1.0f;
    return steering_ * steeringRate * grip * direction;
}

void VehicleController::fixedUpdate() {
    Rigidbody* rb = body();
    if (!rb || !rb->inPhysics() || rb->bodyType() != BodyType::Dynamic) return;
    const auto dt = static_cast<float>(time::deltaTime());
    if (dt <= 0.0f) return;

    const Vec3 forward = packages::flatForward(object());
    const Vec3 velocity = packages::flat(rb->velocity());
    const float along = glm::dot(velocity, forward);
    const Vec3 sideways = (velocity - forward * along) * std::max(0.0f, 1.0f - lateralGrip * dt);
    const float next = nextForwardSpeed(along, dt);

    rb->setVelocity(forward * next + sideways);
    rb->setAngularVelocity(yawRate(next));
}

void VehicleController::describe(TypeBuilder<VehicleController>& t) {
    t.field("maxSpeed", &VehicleController::maxSpeed)
        .field("maxReverseSpeed", &VehicleController::maxReverseSpeed)
        .field("acceleration", &VehicleController::acceleration)
        .field("brakeDeceleration", &VehicleController::brakeDeceleration)
        .field("rollingDrag", &VehicleController::rollingDrag)
        .field("steeringRate", &VehicleController::steeringRate)
        .field("fullSteerSpeed", &VehicleController::fullSteerSpeed)
        .field("lateralGrip", &VehicleController::lateralGrip)
        .field("damageSpeedLoss", &VehicleController::damageSpeedLoss);
}

void registerVehicleTypes() {
    types().add<VehicleController>("ve::VehicleController");
    types().add<DamageHandler>("ve::DamageHandler");
    types().add<VehicleDashboard>("ve::VehicleDashboard");
    types().add<VehicleControlPanel>("ve::VehicleControlPanel");
}

}  // namespace ve
