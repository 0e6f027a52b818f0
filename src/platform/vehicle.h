#pragma once
// The vehicle package: a drivable vehicle, its damage handler, a dashboard and an on-screen
// control panel. The game binds them to the spawned vehicle and listens for full damage.

#include <string>
#include <vector>

#include "platform/events.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace ve {

class DamageHandler;

// Drives the vehicle's rigid body in the ground plane from throttle, steering and brake.
class VehicleController : public Component {
public:
    // Throttle and steering from -1 to 1 (reverse, left), brake from 0 to 1; values are clamped.
    void setInput(float throttle, float steering, float brake);
    float throttleInput() const { return throttle_; }
    float steeringInput() const { return steering_; }
    float brakeInput() const { return brake_; }

    // Signed speed along the vehicle's forward axis, world units per second.
    float forwardSpeed() const;
    float speedKmh() const;

    // The damage handler on the vehicle's object, if it has one.
    DamageHandler* damageHandler() const;

    static void describe(TypeBuilder<VehicleController>& t);

protected:
    void fixedUpdate() override;
    void onDisable() override;

private:
    float maxSpeed = 16.0f;         // world units per second
    float maxReverseSpeed = 5.0f;
    float acceleration = 4.0f;      // units per second per second at full throttle
    float brakeDeceleration = 10.0f;
    float steeringRate = 60.0f;     // degrees per second at full lock and full grip speed
    float lateralGrip = 8.0f;       // how fast sideways slip is cancelled, per second
    float rollingDrag = 0.4f;

    float throttle_ = 0.0f;
    float steering_ = 0.0f;
    float brake_ = 0.0f;
};

// Counts collisions into a damage level from 0 to 1.
class DamageHandler : public Component {
public:
    // Raised whenever a counted collision leaves the level at 1; no arguments.
    static inline Event<> DamageFull;

    float damageLevel() const { return level_; }
    int countedCollisions() const { return counted_; }
    // Back to 0, undoing every damage effect.
    void Repair();

    static void describe(TypeBuilder<DamageHandler>& t);

protected:
    void onCollisionEnter(const Collision& collision) override;

private:
    float impulseThreshold = 2.0f;   // weaker hits are not counted
    float damagePerImpulse = 0.02f;  // level added per unit of impulse above the threshold
    float timeout = 0.5f;            // seconds after a counted hit in which hits are not counted
    std::vector<std::string> ignoreTags;

    float level_ = 0.0f;
    int counted_ = 0;
    double lastCounted_ = -1e9;
};

// Gauges and lights that follow a bound vehicle's controller.
class VehicleDashboard : public Component {
public:
    void bind(SceneObject* vehicle);
    SceneObject* boundVehicle() const { return vehicle_.get(); }

    static void describe(TypeBuilder<VehicleDashboard>& t);

protected:
    void update() override;

private:
    Ref<Component> speedText;   // a ve::Text showing the speed
    Ref<Component> damageSlider;  // a ve::Slider showing the damage level
    ObjectRef vehicle_;
};

// On-screen controls (and the keyboard) that act on a bound vehicle's controller.
class VehicleControlPanel : public Component {
public:
    void bind(SceneObject* vehicle);
    VehicleController* controller() const { return controller_.get(); }

    // Held states of the on-screen pedals and steering buttons; bound to their press operations.
    void ThrottleDown();
    void ThrottleUp();
    void BrakeDown();
    void BrakeUp();
    void SteerLeftDown();
    void SteerLeftUp();
    void SteerRightDown();
    void SteerRightUp();

    static void describe(TypeBuilder<VehicleControlPanel>& t);

protected:
    void update() override;

private:
    Ref<VehicleController> controller_;
    bool throttleHeld_ = false;
    bool brakeHeld_ = false;
    bool leftHeld_ = false;
    bool rightHeld_ = false;
    bool keyboardWasActive_ = false;
};

void registerVehicleTypes();

}  // namespace ve
