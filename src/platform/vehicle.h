#pragma once
// The vehicle package: a drivable vehicle, its damage handler, a dashboard and an on-screen
// control panel. The game binds them to the spawned vehicle and listens for full damage.
//
// A vehicle is an object with a dynamic Rigidbody, a collider, a VehicleController and usually a
// DamageHandler. The controller works at the velocity level once per fixed step (no forces), so
// the handling does not depend on the body's mass and stays stable at any speed; Box2D still
// resolves the contacts, so walls stop the vehicle and other bodies push it.

#include <optional>
#include <string>
#include <vector>

#include "platform/events.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/reflect.h"
#include "platform/widgets.h"

namespace ve {

class DamageHandler;

// Drives the vehicle's rigid body in the ground plane from throttle, steering and brake.
// A disabled controller does nothing at all: its input is kept, the body is left alone.
class VehicleController : public Component {
public:
    // Throttle and steering from -1 to 1 (reverse, left), brake from 0 to 1; values are clamped.
    // The input holds until it is set again.
    void setInput(float throttle, float steering, float brake);
    float throttleInput() const { return throttle_; }
    float steeringInput() const { return steering_; }
    float brakeInput() const { return brake_; }

    // Signed speed along the vehicle's forward axis, world units (metres) per second.
    float forwardSpeed() const;
    // Ground speed in km/h, whatever the direction.
    float speedKmh() const;
    // Forward and reverse speed limits now, after damage.
    float topSpeed() const;
    float topReverseSpeed() const;
    // The handling a driver plans with: the turn rate at full lock (degrees per second, from
    // fullSteeringSpeed up; less below it) and the deceleration at full brake.
    float steeringRateDegrees() const { return steeringRate; }
    float fullSteeringSpeed() const { return fullSteerSpeed; }
    float fullBrakeDeceleration() const { return brakeDeceleration; }

    // The damage handler on the vehicle's object, if it has one.
    DamageHandler* damageHandler() const;
    Rigidbody* body() const;

    static void describe(TypeBuilder<VehicleController>& t);

protected:
    void fixedUpdate() override;

private:
    // Speed along the forward axis after one step of throttle, drag and brake.
    float nextForwardSpeed(float current, float dt) const;
    // Degrees per second about the up axis for the given forward speed.
    float yawRate(float forward) const;
    // 1 for an intact vehicle, down to 1 - damageSpeedLoss at full damage.
    float damageSpeedFactor() const;

    float maxSpeed = 16.0f;         // units per second
    float maxReverseSpeed = 5.0f;
    float acceleration = 4.0f;      // units per second per second at full throttle
    float brakeDeceleration = 10.0f;  // at full brake, and when throttle opposes the motion
    float rollingDrag = 0.4f;       // deceleration when coasting
    float steeringRate = 60.0f;     // degrees per second at full lock, from fullSteerSpeed up
    float fullSteerSpeed = 4.0f;    // below this the turn rate falls off to nothing at a standstill
    float lateralGrip = 8.0f;       // how fast sideways slip is cancelled, per second
    float damageSpeedLoss = 1.0f / 3.0f;  // share of the top speed lost at full damage

    float throttle_ = 0.0f;
    float steering_ = 0.0f;
    float brake_ = 0.0f;
};

// Counts collisions into a damage level from 0 to 1.
//
// A hit counts when it is stronger than impulseThreshold, the other side is not tagged with one
// of ignoreTags, the handler is enabled, and at least `timeout` seconds of scaled time passed
// since the last counted hit. A counted hit adds damagePerImpulse for every unit of impulse above
// the threshold. Effects of the level (the controller's lower top speed) read it, so Repair
// undoes them all.
class DamageHandler : public Component {
public:
    // Raised whenever a counted collision leaves the level at 1, also again while it stays there.
    static inline Event<> DamageFull;
    // Raised for every collision an enabled handler hears, counted or not, with the vehicle's
    // object and the impulse (what the bus's bump sounds like).
    static inline Event<SceneObject*, float> CollisionHeard;

    float damageLevel() const { return level_; }
    int countedCollisions() const { return counted_; }
    // Back to 0, undoing every damage effect.
    void Repair();

    static void describe(TypeBuilder<DamageHandler>& t);

protected:
    void onCollisionEnter(const Collision& collision) override;

private:
    bool counts(const Collision& collision) const;
    bool ignored(const Collider& other) const;

    float impulseThreshold = 2.0f;   // weaker hits are not counted
    float damagePerImpulse = 0.02f;  // level added per unit of impulse above the threshold
    float timeout = 0.5f;            // seconds after a counted hit in which hits are not counted
    std::vector<std::string> ignoreTags;

    float level_ = 0.0f;
    int counted_ = 0;
    std::optional<double> lastCounted_;
};

// Gauges that follow a bound vehicle's controller: the speed in whole km/h and the damage level
// across the slider's range. Unbound (or once the vehicle is gone) the text is empty and the
// slider at its minimum.
class VehicleDashboard : public Component {
public:
    // Null unbinds.
    void bind(SceneObject* vehicle);
    SceneObject* boundVehicle() const { return vehicle_.get(); }

    static void describe(TypeBuilder<VehicleDashboard>& t);

protected:
    void update() override;

private:
    void show(const VehicleController* controller);

    Ref<Text> speedText;
    Ref<Slider> damageSlider;
    ObjectRef vehicle_;
};

// On-screen controls (and the keyboard) that act on a bound vehicle's controller.
//
// The panel writes the controller's input only when its own controls change: a press or release
// of a control, a key going down or up. Input set on the controller by someone else (the script
// runner's drive command) holds until then.
// Keys: Up/W throttle, Down/S reverse, Left/A and Right/D steer, Space brake.
class VehicleControlPanel : public Component {
public:
    // Null unbinds. Controls already held act on the new controller at its next update.
    void bind(SceneObject* vehicle);
    VehicleController* controller() const { return controller_.get(); }

    // Held states of the on-screen pedals and steering buttons; bound to their press operations.
    void ThrottleDown();
    void ThrottleUp();
    void ReverseDown();
    void ReverseUp();
    void BrakeDown();
    void BrakeUp();
    void SteerLeftDown();
    void SteerLeftUp();
    void SteerRightDown();
    void SteerRightUp();

    static void describe(TypeBuilder<VehicleControlPanel>& t);

protected:
    void update() override;
    // Lets go of every on-screen control, so a hidden panel does not keep the vehicle driving.
    void onDisable() override;

private:
    struct Controls {
        float throttle = 0.0f;
        float steering = 0.0f;
        float brake = 0.0f;
        friend bool operator==(const Controls&, const Controls&) = default;
    };
    struct Held {
        bool throttle = false;
        bool reverse = false;
        bool brake = false;
        bool left = false;
        bool right = false;
    };

    // The buttons held and the keys held now, combined.
    Controls wanted() const;
    void write(const Controls& controls);
    void applyIfChanged();
    void setHeld(bool Held::*control, bool held);

    Ref<VehicleController> controller_;
    Held buttons_;
    Controls applied_;  // what the panel last wrote, or would have
};

// Registers "ve::VehicleController", "ve::DamageHandler", "ve::VehicleDashboard" and
// "ve::VehicleControlPanel".
void registerVehicleTypes();

}  // namespace ve
