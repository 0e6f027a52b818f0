// The physics components: what they keep themselves, and what they hand to the physics system.

#include <box2d/box2d.h>
#include <fmt/format.h>

#include "engine/physics/physics_world.h"
#include "engine/physics/plane.h"
#include "platform/log.h"
#include "platform/physics.h"

#include <cmath>
#include <string>

namespace ve {

// ---- The limits of what physics takes ----

namespace physics {

namespace {

std::string number(float value) { return fmt::format("{}", value); }

// Both bounds are inclusive, and NaN or infinity is refused like any value out of range. A radius
// of -1 gives "the radius -1 is outside 0 to" followed by the upper limit.
Result<void> within(float value, float low, float high, const char* what) {
    if (std::isfinite(value) && value >= low && value <= high) return {};
    return makeError(std::string(what) + " " + number(value) + " is outside " + number(low) + " to " + number(high));
}

// Stops at the first component that fails, so the message carries that component's value but not
// its axis.
Result<void> eachWithin(Vec3 value, float low, float high, const char* what) {
    for (int i = 0; i < 3; ++i) {
        if (auto r = within(value[i], low, high, what); !r) return r;
    }
    return {};
}

}  // namespace

Result<void> checkLength(float value) { return within(value, -kMaxLength, kMaxLength, "the length"); }
// Passing this check does not mean a collider will fit: createFixture checks its offset and
// extents again once scale and position are applied.
Result<void> checkLengths(Vec3 value) { return eachWithin(value, -kMaxLength, kMaxLength, "the coordinate"); }
// Zero is allowed because createFixture widens thin shapes to kMinExtent before Box2D sees them.
Result<void> checkSize(Vec3 value) { return eachWithin(value, 0.0f, kMaxLength, "the size"); }
Result<void> checkRadius(float value) { return within(value, 0.0f, kMaxLength, "the radius"); }
Result<void> checkSpeed(float value) { return within(value, -kMaxSpeed, kMaxSpeed, "the speed"); }
Result<void> checkVelocity(Vec3 value) { return eachWithin(value, -kMaxSpeed, kMaxSpeed, "the velocity"); }
Result<void> checkForce(Vec3 value) { return eachWithin(value, -kMaxForce, kMaxForce, "the force"); }
Result<void> checkTorque(float value) { return within(value, -kMaxForce, kMaxForce, "the torque"); }
// Negative damping would speed a body up, since Box2D multiplies the velocity by 1 / (1 + dt *
// damping) in a step.
Result<void> checkDamping(float value) { return within(value, 0.0f, kMaxDamping, "the damping"); }

// Does not use within(), whose lower bound is inclusive: a mass of exactly 0 must be refused.
Result<void> checkMass(float value) {
    if (std::isfinite(value) && value > 0.0f && value <= kMaxMass) return {};
    return makeError("the mass " + number(value) + " is not above 0 and at most " + number(kMaxMass));
}

// The length need not be 1, only large enough to normalize: w = 2 with x, y and z at 0 passes, and
// moveRotation stores it as w = 1.
Result<void> checkRotation(Quat value) {
    const bool finite = std::isfinite(value.x) && std::isfinite(value.y) && std::isfinite(value.z) &&
                        std::isfinite(value.w);
    if (finite && glm::length(value) > 1e-6f) return {};
    return makeError("the rotation is not a usable rotation");
}

// An enum can hold a number that none of its names stands for, and box2dType would turn such a
// value into a dynamic body.
Result<void> checkBodyType(BodyType value) {
    const int n = static_cast<int>(value);
    if (n >= 0 && n <= 2) return {};
    return makeError("the body type " + std::to_string(n) + " is none of 0 (dynamic), 1 (kinematic), 2 (static)");
}

}  // namespace physics

namespace {

// A setter given a value physics cannot take keeps the old one and says why.
bool accepted(const Component& owner, const char* setter, Result<void> check) {
    if (check) return true;
    log::error(std::string(owner.typeName()) + "." + setter + " refused: " + check.error().message, &owner.object());
    return false;
}

}  // namespace

using detail::PhysicsWorld;
using detail::World;
using detail::plane::fromPlane;
using detail::plane::toPlane;

// ---- Colliders ----

Collider::Collider() = default;
// Defaulted here because the unique_ptr in link_ needs the complete ColliderLink to delete it.
Collider::~Collider() = default;

Rigidbody* Collider::attachedRigidbody() const { return link_ ? link_->attached.get() : nullptr; }

// addCollider may refuse a pose or shape that is out of range, so an enabled collider can still
// have no link_.
void Collider::onEnable() { World::current().extension<PhysicsWorld>().addCollider(*this); }

void Collider::onDisable() {
    if (link_) link_->physics.removeCollider(*this);
}

// Box2D's fixture is built from the collider's current values, so a change means building a new
// one. The new fixture gets a new join number, and reports still waiting for the old one are
// dropped.
void Collider::shapeChanged() {
    if (!link_) return;
    // Taken before the removal, which destroys the link this reference is read from.
    PhysicsWorld& physics = link_->physics;
    physics.removeCollider(*this);
    physics.addCollider(*this);
}

void Collider::setTrigger(bool trigger) {
    // An unchanged value must not rebuild the fixture: that would cut its current touches without
    // an exit report and begin them again in the next step.
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    shapeChanged();
}

void Collider::setCenter(Vec3 center) {
    // NaN never equals the stored center, so it gets past the first test and is refused by the
    // check.
    if (center_ == center || !accepted(*this, "setCenter", physics::checkLengths(center))) return;
    center_ = center;
    shapeChanged();
}

void BoxCollider::setSize(Vec3 size) {
    if (size_ == size || !accepted(*this, "setSize", physics::checkSize(size))) return;
    size_ = size;
    shapeChanged();
}

void BoxCollider::describe(TypeBuilder<BoxCollider>& t) {
    describeCollider(t);
    t.field("size", &BoxCollider::size_, physics::checkSize);
}

void SphereCollider::setRadius(float radius) {
    if (radius_ == radius || !accepted(*this, "setRadius", physics::checkRadius(radius))) return;
    radius_ = radius;
    shapeChanged();
}

void SphereCollider::describe(TypeBuilder<SphereCollider>& t) {
    describeCollider(t);
    t.field("radius", &SphereCollider::radius_, physics::checkRadius);
}

// ---- Rigidbody ----

Rigidbody::Rigidbody() = default;
Rigidbody::~Rigidbody() = default;

// addBody also takes over colliders at or below this object that joined earlier, so it does not
// matter whether the body or its colliders are enabled first.
void Rigidbody::onEnable() { World::current().extension<PhysicsWorld>().addBody(*this); }

// A body that leaves the world forgets its motion; it joins again at rest.
void Rigidbody::onDisable() {
    if (!link_) return;
    link_->physics.removeBody(*this);
    // removeBody has cleared link_, so velocity() and angularVelocity() answer from these fields
    // from here on.
    velocity_ = Vec3(0.0f);
    angularVelocity_ = 0.0f;
}

void Rigidbody::setBodyType(BodyType type) {
    if (!accepted(*this, "setBodyType", physics::checkBodyType(type))) return;
    bodyType_ = type;
    // Without a link the field is enough, as addBody reads the settings when the body joins.
    if (link_) link_->physics.applySettings(*this);
}

void Rigidbody::setMass(float mass) {
    if (!accepted(*this, "setMass", physics::checkMass(mass))) return;
    mass_ = mass;
    // resetMass scales the inertia along with the mass: if the fixtures weigh 4 at density 1 and
    // the mass is 2, the inertia is halved.
    if (link_) link_->physics.applySettings(*this);
}

void Rigidbody::setLinearDamping(float damping) {
    if (!accepted(*this, "setLinearDamping", physics::checkDamping(damping))) return;
    linearDamping_ = damping;
    if (link_) link_->physics.applySettings(*this);
}

void Rigidbody::setAngularDamping(float damping) {
    if (!accepted(*this, "setAngularDamping", physics::checkDamping(damping))) return;
    angularDamping_ = damping;
    if (link_) link_->physics.applySettings(*this);
}

Vec3 Rigidbody::velocity() const { return link_ ? fromPlane(link_->body->GetLinearVelocity()) : velocity_; }

void Rigidbody::setVelocity(Vec3 velocity) {
    if (!accepted(*this, "setVelocity", physics::checkVelocity(velocity))) return;
    if (link_) {
        // If a kinematic move is pending, beginMove holds this velocity during the step and
        // finishMove puts it back.
        link_->body->SetLinearVelocity(toPlane(velocity));
    } else {
        // The plane has no height, so (3, 5, 4) is kept as (3, 0, 4).
        velocity_ = Vec3(velocity.x, 0.0f, velocity.z);
    }
}

// Box2D turns counter-clockwise seen from above for a positive angle; yaw turns the other way.
float Rigidbody::angularVelocity() const {
    return link_ ? -glm::degrees(link_->body->GetAngularVelocity()) : angularVelocity_;
}

void Rigidbody::setAngularVelocity(float degreesPerSecond) {
    if (!accepted(*this, "setAngularVelocity", physics::checkSpeed(degreesPerSecond))) return;
    if (link_) {
        // 90 degrees per second goes in as about -1.571 radians per second and reads back as 90.
        link_->body->SetAngularVelocity(-glm::radians(degreesPerSecond));
    } else {
        angularVelocity_ = degreesPerSecond;
    }
}

void Rigidbody::addForce(Vec3 force) {
    if (!accepted(*this, "addForce", physics::checkForce(force))) return;
    // Box2D gathers forces until the next step and applies them to dynamic bodies only; true wakes
    // the body. Out of the world the force is dropped, not kept for joining.
    if (link_) link_->body->ApplyForceToCenter(toPlane(force), true);
}

void Rigidbody::addTorque(float torque) {
    if (!accepted(*this, "addTorque", physics::checkTorque(torque))) return;
    if (link_) link_->body->ApplyTorque(-torque, true);
}

void Rigidbody::movePosition(Vec3 position) {
    if (!accepted(*this, "movePosition", physics::checkLengths(position))) return;
    if (!link_) {
        object().setPosition(position);
        return;
    }
    // Waits for the next step, where a kinematic body sweeps to the target and any other is
    // teleported. A later call before that step replaces the target.
    move_.positionTarget = position;
    move_.position = true;
}

void Rigidbody::moveRotation(Quat rotation) {
    if (!accepted(*this, "moveRotation", physics::checkRotation(rotation))) return;
    if (!link_) {
        object().setRotation(rotation);
        return;
    }
    // finishMove writes this target to the transform as it is, so it is brought to unit length
    // here.
    move_.rotationTarget = glm::normalize(rotation);
    move_.rotation = true;
}

void Rigidbody::describe(TypeBuilder<Rigidbody>& t) {
    // Only the settings are described; velocities and pending moves are left out.
    t.field("bodyType", &Rigidbody::bodyType_, physics::checkBodyType)
        .field("mass", &Rigidbody::mass_, physics::checkMass)
        .field("linearDamping", &Rigidbody::linearDamping_, physics::checkDamping)
        .field("angularDamping", &Rigidbody::angularDamping_, physics::checkDamping);
}

void registerPhysicsTypes() {
    types().add<BoxCollider>("ve::BoxCollider");
    types().add<SphereCollider>("ve::SphereCollider");
    types().add<Rigidbody>("ve::Rigidbody");
}

}  // namespace ve
