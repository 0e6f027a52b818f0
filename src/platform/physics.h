#pragma once
// Physics in the ground plane. Bodies move along x and z and turn about the up axis; a body's
// height (y) and the tilt of its rotation belong to the game and are never touched.
//
// Colliders on an object with no Rigidbody in itself or its parents are static (moving their
// object moves them). Colliders on a Rigidbody's object or its descendants are parts of that
// body; their offset from the body, and which body they belong to, are taken when they or the
// body are enabled (re-parenting a collider takes effect when it is next enabled). A collider
// that is disabled, on an inactive object or removed is out of the physics world; that delivers
// no leave report, and enabling it again with a body inside reports a fresh enter. Changing a
// collider's shape or trigger flag through its setters counts as leaving and joining again.
// Bodies never sleep.
//
// Reports are buffered during the physics step and delivered right after it, within the same
// fixed step: onTriggerEnter/onTriggerExit when a trigger overlaps another collider, and
// onCollisionEnter/onCollisionExit when two solid colliders touch. Each side's report goes to
// every component (enabled or not) of its collider's object, and of its body's object when that
// is another one. Nothing is reported to or about an object whose removal was requested.
// At least one side must be a dynamic body: static and kinematic bodies report nothing to each
// other, and neither do two static triggers.
//
// Angles: yaw is positive when it turns forward (0, 0, 1) toward +x, in degrees as everywhere.

#include <memory>
#include <string>
#include <string_view>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/result.h"

namespace ve {

namespace detail {
// What ties a collider or a body to the physics world while it is in it; the engine defines them
// and reaches them through PhysicsAccess.
struct ColliderLink;
struct BodyLink;
struct PhysicsAccess;
}  // namespace detail

class Collider;
class Rigidbody;

// A touch between two solid colliders, as one side sees it.
struct Collision {
    Collider* collider = nullptr;  // the other side's collider, valid during the call
    ObjectRef object;              // the other side's collider's object
    // The strongest normal impulse the contact's first step applied, pushing this side (y = 0);
    // zero when the touch ends.
    Vec3 impulse{0.0f};
    float impulseMagnitude = 0.0f;
    // This side's velocity minus the other's when the touch began or ended (y = 0).
    Vec3 relativeVelocity{0.0f};
};

enum class BodyType { Dynamic = 0, Kinematic = 1, Static = 2 };

// What the physics world accepts. A value beyond these (or not a number at all) never reaches the
// backend: authored, it is a content error; given to a setter, the setter logs an error and keeps
// the old value; a transform that moved out of range stays out of the physics world until it is back.
// The limits keep every sum the backend makes (bounds, inertia, one step's travel) finite.
namespace physics {
inline constexpr float kMaxLength = 1e6f;       // positions, sizes, offsets and radii in world units
inline constexpr float kMaxSpeed = 1e6f;        // units or degrees per second
inline constexpr float kMaxMass = 1e9f;         // and above 0
inline constexpr float kMaxDamping = 1e6f;      // and 0 or more
inline constexpr float kMaxForce = 1e12f;       // forces and torques

Result<void> checkLength(float value);
Result<void> checkLengths(Vec3 value);
Result<void> checkSize(Vec3 value);  // 0 or more, each part
Result<void> checkRadius(float value);
Result<void> checkSpeed(float value);
Result<void> checkVelocity(Vec3 value);
Result<void> checkMass(float value);
Result<void> checkDamping(float value);
Result<void> checkForce(Vec3 value);
Result<void> checkTorque(float value);
Result<void> checkRotation(Quat value);
Result<void> checkBodyType(BodyType value);
}  // namespace physics

class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void setTrigger(bool trigger);
    // Offset from the object's origin in its own axes; x and z are used.
    Vec3 center() const { return center_; }
    void setCenter(Vec3 center);

    // The collider's tag is its object's tag.
    const std::string& tag() const { return object().tag(); }
    bool compareTag(std::string_view tag) const { return object().compareTag(tag); }

    // The body this collider is part of; null for a static collider or one out of the world.
    Rigidbody* attachedRigidbody() const;
    // In the physics world now (enabled, on an active object, not removed).
    bool inPhysics() const { return link_ != nullptr; }

    // The outline in the plane, before the object's scale: a box of width x and depth z, or a circle.
    struct Outline {
        bool circle = false;
        Vec2 boxSize{1.0f};
        float radius = 0.5f;
    };
    virtual Outline outline() const = 0;

protected:
    void onEnable() final;
    void onDisable() final;
    // Re-creates the shape after a change of one of its fields.
    void shapeChanged();

    template <class T>
    static void describeCollider(TypeBuilder<T>& t) {
        t.field("isTrigger", &Collider::isTrigger_).field("center", &Collider::center_, physics::checkLengths);
    }

private:
    friend struct detail::PhysicsAccess;

    bool isTrigger_ = false;
    Vec3 center_{0.0f};
    std::unique_ptr<detail::ColliderLink> link_;  // exactly while in the physics world
};

class BoxCollider final : public Collider {
public:
    // Width (x) and depth (z) in the object's axes; y is kept for authors but not used.
    Vec3 size() const { return size_; }
    void setSize(Vec3 size);

    Outline outline() const override { return {false, {size_.x, size_.z}, 0.0f}; }
    static void describe(TypeBuilder<BoxCollider>& t);

private:
    Vec3 size_{1.0f};
};

// A circle in the plane.
class SphereCollider final : public Collider {
public:
    float radius() const { return radius_; }
    void setRadius(float radius);

    Outline outline() const override { return {true, {}, radius_}; }
    static void describe(TypeBuilder<SphereCollider>& t);

private:
    float radius_ = 0.5f;
};

class Rigidbody final : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    BodyType bodyType() const { return bodyType_; }
    void setBodyType(BodyType type);
    bool isKinematic() const { return bodyType_ == BodyType::Kinematic; }
    // In the physics world now (enabled, on an active object, not removed).
    bool inPhysics() const { return link_ != nullptr; }
    // Mass of the whole body; its colliders share it by area.
    float mass() const { return mass_; }
    void setMass(float mass);
    float linearDamping() const { return linearDamping_; }
    void setLinearDamping(float damping);
    float angularDamping() const { return angularDamping_; }
    void setAngularDamping(float damping);

    // World units per second along x and z; y is always 0 and ignored when set.
    Vec3 velocity() const;
    void setVelocity(Vec3 velocity);
    // Degrees per second about the up axis, positive like yaw.
    float angularVelocity() const;
    void setAngularVelocity(float degreesPerSecond);
    // A force (x and z) at the centre of mass, for the next step; dynamic bodies only.
    void addForce(Vec3 force);
    // A torque about the up axis, positive like yaw (radian-based units: mass * units^2 / s^2).
    void addTorque(float torque);

    // Kinematic bodies move to the target during the next step, pushing dynamic bodies on the way;
    // afterwards the transform holds exactly the requested position and rotation (the full 3D
    // rotation; the body itself turns only about the up axis). On other bodies it is a teleport at
    // the next step.
    void movePosition(Vec3 position);
    void moveRotation(Quat rotation);
    // The rotation the body will hold after the next step: the target of a pending moveRotation,
    // else the object's rotation now. A turn per frame composes on it, so frames without a step
    // in between add up instead of replacing each other.
    Quat targetRotation() const { return link_ && move_.rotation ? move_.rotationTarget : object().rotation(); }

    static void describe(TypeBuilder<Rigidbody>& t);

protected:
    void onEnable() final;
    void onDisable() final;

private:
    friend struct detail::PhysicsAccess;

    BodyType bodyType_ = BodyType::Dynamic;
    float mass_ = 1.0f;
    float linearDamping_ = 0.0f;
    float angularDamping_ = 0.05f;

    std::unique_ptr<detail::BodyLink> link_;  // exactly while in the physics world
    // Kept while out of the physics world, taken by the body when it joins.
    Vec3 velocity_{0.0f};
    float angularVelocity_ = 0.0f;
    // Asked by movePosition and moveRotation, done by the next step.
    struct PendingMove {
        bool position = false;
        bool rotation = false;
        Vec3 positionTarget{0.0f};
        Quat rotationTarget = identityRotation();
    };
    PendingMove move_;
};

// Registers "ve::BoxCollider", "ve::SphereCollider" and "ve::Rigidbody" in the type table.
void registerPhysicsTypes();

}  // namespace ve
