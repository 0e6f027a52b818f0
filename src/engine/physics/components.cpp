// The physics components: what they keep themselves, and what they hand to the physics system.

#include <box2d/box2d.h>

#include "engine/physics/physics_world.h"
#include "engine/physics/plane.h"
#include "platform/physics.h"

namespace ve {

using detail::PhysicsWorld;
using detail::World;
using detail::plane::fromPlane;
using detail::plane::toPlane;

// ---- Colliders ----

void Collider::onEnable() {
    physics_ = &World::current().extension<PhysicsWorld>();
    physics_->addCollider(*this);
}

void Collider::onDisable() {
    if (physics_) physics_->removeCollider(*this);
}

void Collider::shapeChanged() {
    if (!fixture_) return;
    physics_->removeCollider(*this);
    physics_->addCollider(*this);
}

void Collider::setTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    shapeChanged();
}

void Collider::setCenter(Vec3 center) {
    if (center_ == center) return;
    center_ = center;
    shapeChanged();
}

void BoxCollider::setSize(Vec3 size) {
    if (size_ == size) return;
    size_ = size;
    shapeChanged();
}

void BoxCollider::describe(TypeBuilder<BoxCollider>& t) {
    describeCollider(t);
    t.field("size", &BoxCollider::size_);
}

void SphereCollider::setRadius(float radius) {
    if (radius_ == radius) return;
    radius_ = radius;
    shapeChanged();
}

void SphereCollider::describe(TypeBuilder<SphereCollider>& t) {
    describeCollider(t);
    t.field("radius", &SphereCollider::radius_);
}

// ---- Rigidbody ----

void Rigidbody::onEnable() {
    physics_ = &World::current().extension<PhysicsWorld>();
    physics_->addBody(*this);
}

void Rigidbody::onDisable() {
    if (physics_) physics_->removeBody(*this);
}

void Rigidbody::setBodyType(BodyType type) {
    bodyType_ = type;
    if (physics_) physics_->applySettings(*this);
}

void Rigidbody::setMass(float mass) {
    mass_ = mass;
    if (physics_) physics_->applySettings(*this);
}

void Rigidbody::setLinearDamping(float damping) {
    linearDamping_ = damping;
    if (physics_) physics_->applySettings(*this);
}

void Rigidbody::setAngularDamping(float damping) {
    angularDamping_ = damping;
    if (physics_) physics_->applySettings(*this);
}

Vec3 Rigidbody::velocity() const { return body_ ? fromPlane(body_->GetLinearVelocity()) : velocity_; }

void Rigidbody::setVelocity(Vec3 velocity) {
    if (body_) {
        body_->SetLinearVelocity(toPlane(velocity));
    } else {
        velocity_ = Vec3(velocity.x, 0.0f, velocity.z);
    }
}

// Box2D turns counter-clockwise seen from above for a positive angle; yaw turns the other way.
float Rigidbody::angularVelocity() const {
    return body_ ? -glm::degrees(body_->GetAngularVelocity()) : angularVelocity_;
}

void Rigidbody::setAngularVelocity(float degreesPerSecond) {
    if (body_) {
        body_->SetAngularVelocity(-glm::radians(degreesPerSecond));
    } else {
        angularVelocity_ = degreesPerSecond;
    }
}

void Rigidbody::addForce(Vec3 force) {
    if (body_) body_->ApplyForceToCenter(toPlane(force), true);
}

void Rigidbody::addTorque(float torque) {
    if (body_) body_->ApplyTorque(-torque, true);
}

void Rigidbody::movePosition(Vec3 position) {
    if (!body_) {
        object().setPosition(position);
        return;
    }
    moveTarget_ = position;
    movePending_ = true;
}

void Rigidbody::moveRotation(Quat rotation) {
    if (!body_) {
        object().setRotation(rotation);
        return;
    }
    rotateTarget_ = glm::normalize(rotation);
    rotatePending_ = true;
}

void Rigidbody::describe(TypeBuilder<Rigidbody>& t) {
    t.field("bodyType", &Rigidbody::bodyType_)
        .field("mass", &Rigidbody::mass_)
        .field("linearDamping", &Rigidbody::linearDamping_)
        .field("angularDamping", &Rigidbody::angularDamping_);
}

void registerPhysicsTypes() {
    types().add<BoxCollider>("ve::BoxCollider");
    types().add<SphereCollider>("ve::SphereCollider");
    types().add<Rigidbody>("ve::Rigidbody");
}

}  // namespace ve
