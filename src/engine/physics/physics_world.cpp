#include "engine/physics/physics_world.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <unordered_map>

#include "engine/physics/plane.h"
#include "platform/log.h"

namespace ve::detail {

using plane::angleOf;
using plane::fromPlane;
using plane::toPlane;
using plane::withAngle;

namespace {

constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
// Box2D needs shapes with some area; anything thinner is widened to this.
constexpr float kMinExtent = 0.01f;
// How far (metres, radians) a kinematic body may end a step from its target before it is put there.
constexpr float kLandingSlack = 1e-4f;

Collider* colliderOf(b2Fixture* fixture) {
    return reinterpret_cast<Collider*>(fixture->GetUserData().pointer);
}

// The object or one of its parents was asked to go; it is out of the game already.
bool leaving(const SceneObject& object) {
    for (const SceneObject* o = &object; o; o = o->parent()) {
        if (o->removalPending()) return true;
    }
    return false;
}

bool isTrigger(b2Contact& contact) { return contact.GetFixtureA()->IsSensor() || contact.GetFixtureB()->IsSensor(); }

bool canJoin(const Collider& collider) {
    return collider.isActiveAndEnabled() && collider.object().activeInHierarchy() && !leaving(collider.object());
}

Vec3 worldScale(const SceneObject& object) {
    Vec3 scale = object.localScale();
    for (const SceneObject* o = object.parent(); o; o = o->parent()) scale *= o->localScale();
    return scale;
}

// The nearest Rigidbody in the world on the object or one of its parents.
Rigidbody* owningBody(const SceneObject& object) {
    for (const SceneObject* o = &object; o; o = o->parent()) {
        for (Rigidbody* body : o->getComponents<Rigidbody>()) {
            if (body->isActiveAndEnabled() && body->inPhysics()) return body;
        }
    }
    return nullptr;
}

b2BodyType box2dType(BodyType type) {
    switch (type) {
        case BodyType::Dynamic: return b2_dynamicBody;
        case BodyType::Kinematic: return b2_kinematicBody;
        case BodyType::Static: return b2_staticBody;
    }
    return b2_dynamicBody;
}

void record(PoseSync& sync, const SceneObject& object, const b2Body& body) {
    sync.position = object.position();
    sync.rotation = object.rotation();
    sync.planeX = body.GetPosition().x;
    sync.planeY = body.GetPosition().y;
    sync.planeAngle = body.GetAngle();
}

bool transformMoved(const PoseSync& sync, const SceneObject& object) {
    return object.position() != sync.position || object.rotation() != sync.rotation;
}

bool bodyMoved(const PoseSync& sync, const b2Body& body) {
    return body.GetPosition().x != sync.planeX || body.GetPosition().y != sync.planeY ||
           body.GetAngle() != sync.planeAngle;
}

float degreesToAngular(float degreesPerSecond) { return -glm::radians(degreesPerSecond); }

// Box2D asserts on values it cannot use, and its assertions end the process even in a release
// build; so every pose and shape is checked here, where it is handed over.
bool usable(float value) { return std::isfinite(value) && std::abs(value) <= physics::kMaxLength; }
bool usable(b2Vec2 point) { return usable(point.x) && usable(point.y); }

bool usablePose(const SceneObject& object) {
    return usable(toPlane(object.position())) && std::isfinite(angleOf(object.rotation()));
}

void reportOutOfRange(const SceneObject& object, const char* consequence) {
    log::error("The object \"" + object.name() + "\" is beyond the physics world's range (more than " +
                   std::to_string(static_cast<long>(physics::kMaxLength)) + " units, or not a number): " + consequence,
               &object);
}

}  // namespace

// ---- The listener: buffers what Box2D reports during the step ----

class PhysicsWorld::Listener final : public b2ContactListener {
public:
    explicit Listener(PhysicsWorld& physics) : physics_(physics) {}

    // Box2D also ends touches when we destroy fixtures and bodies between steps; those are a
    // collider leaving the world, which reports nothing.
    void BeginContact(b2Contact* contact) override {
        if (!physics_.stepping_) return;
        const bool trigger = isTrigger(*contact);
        Report report = makeReport(contact, trigger ? Report::Kind::TriggerEnter : Report::Kind::CollisionEnter);
        if (!trigger) {
            if (contact->GetManifold()->pointCount > 0) {
                b2WorldManifold manifold;
                contact->GetWorldManifold(&manifold);
                report.normal = fromPlane(manifold.normal);
            }
            begunThisStep_[contact] = physics_.reports_.size();
        }
        physics_.reports_.push_back(report);
    }

    void EndContact(b2Contact* contact) override {
        if (!physics_.stepping_) return;
        begunThisStep_.erase(contact);
        const bool trigger = isTrigger(*contact);
        physics_.reports_.push_back(
            makeReport(contact, trigger ? Report::Kind::TriggerExit : Report::Kind::CollisionExit));
    }

    // The enter report keeps the strongest impulse of the step the touch began in.
    void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override {
        if (begunThisStep_.empty()) return;
        auto it = begunThisStep_.find(contact);
        if (it == begunThisStep_.end()) return;
        float total = 0.0f;
        for (int i = 0; i < impulse->count; ++i) total += impulse->normalImpulses[i];
        Report& report = physics_.reports_[it->second];
        if (total <= report.impulse) return;
        report.impulse = total;
        b2WorldManifold manifold;
        contact->GetWorldManifold(&manifold);
        report.normal = fromPlane(manifold.normal);
    }

    void stepEnded() { begunThisStep_.clear(); }

private:
    static Side sideOf(b2Fixture* fixture) {
        Collider* collider = colliderOf(fixture);
        return Side{Ref<Collider>(collider), collider->generation_, fromPlane(fixture->GetBody()->GetLinearVelocity())};
    }
    static Report makeReport(b2Contact* contact, Report::Kind kind) {
        return Report{kind, sideOf(contact->GetFixtureA()), sideOf(contact->GetFixtureB()), Vec3(0.0f), 0.0f};
    }

    PhysicsWorld& physics_;
    std::unordered_map<const b2Contact*, std::size_t> begunThisStep_;  // report index by touch
};

// ---- The system ----

PhysicsWorld::PhysicsWorld(World& /*world*/)
    : world_(std::make_unique<b2World>(b2Vec2(0.0f, 0.0f))), listener_(std::make_unique<Listener>(*this)) {
    world_->SetContactListener(listener_.get());
    // Resting bodies stay awake, so a trigger that is enabled around one notices it at once.
    world_->SetAllowSleeping(false);
}

PhysicsWorld::~PhysicsWorld() {
    // The world removes its objects before its systems, so nothing should be left; if something
    // is, it must not call into a system that is gone.
    for (b2Body* body = world_->GetBodyList(); body; body = body->GetNext()) {
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
            Collider* c = colliderOf(f);
            c->physics_ = nullptr;
            c->fixture_ = nullptr;
            c->ownBody_ = nullptr;
        }
    }
    for (Rigidbody* body : bodies_) {
        body->physics_ = nullptr;
        body->body_ = nullptr;
    }
    world_->SetContactListener(nullptr);
}

std::size_t PhysicsWorld::bodyCount() const { return static_cast<std::size_t>(world_->GetBodyCount()); }

PhysicsWorld::PlanePose PhysicsWorld::planePose(const Rigidbody& body) const {
    if (!body.body_) return {};
    const b2Vec2 p = body.body_->GetPosition();
    return {p.x, p.y, -glm::degrees(body.body_->GetAngle())};
}

void PhysicsWorld::step(double fixedDeltaTime) {
    const auto dt = static_cast<float>(fixedDeltaTime);
    pushTransforms(dt);
    stepping_ = true;
    world_->Step(dt, kVelocityIterations, kPositionIterations);
    stepping_ = false;
    listener_->stepEnded();
    ++steps_;
    for (Rigidbody* body : bodies_) {
        if (body->movePending_ || body->rotatePending_) finishMove(*body);
    }
    pullTransforms();
    deliverReports();
}

// ---- Transforms ----

// A transform moved out of range is not followed: the body stays where it was, and the move is
// reported once (the next push compares against the refused pose).
void PhysicsWorld::pushTransforms(float dt) {
    for (Collider* c : staticColliders_) {
        const SceneObject& o = c->object();
        if (!transformMoved(c->sync_, o)) continue;
        if (usablePose(o)) {
            c->ownBody_->SetTransform(toPlane(o.position()), angleOf(o.rotation()));
        } else {
            reportOutOfRange(o, "its collider stays where it was");
        }
        record(c->sync_, o, *c->ownBody_);
    }
    for (Rigidbody* body : bodies_) {
        const bool kinematic = body->body_->GetType() == b2_kinematicBody;
        if (!kinematic) placeAtMoveTarget(*body);
        const SceneObject& o = body->object();
        if (transformMoved(body->sync_, o)) {
            if (usablePose(o)) {
                body->body_->SetTransform(toPlane(o.position()), angleOf(o.rotation()));
                body->body_->SetAwake(true);
            } else {
                reportOutOfRange(o, "its body stays where it was");
            }
            record(body->sync_, o, *body->body_);
        }
        if (kinematic) beginMove(*body, dt);
    }
}

void PhysicsWorld::pullTransforms() {
    for (Rigidbody* body : bodies_) {
        const b2Body& b = *body->body_;
        if (b.GetType() == b2_staticBody || !bodyMoved(body->sync_, b)) continue;
        SceneObject& o = body->object();
        o.setPosition(fromPlane(b.GetPosition(), o.position().y));
        if (b.GetAngle() != body->sync_.planeAngle) o.setRotation(withAngle(o.rotation(), b.GetAngle()));
        record(body->sync_, o, b);
    }
}

// Moves asked of a body that is not kinematic are teleports.
void PhysicsWorld::placeAtMoveTarget(Rigidbody& body) {
    SceneObject& o = body.object();
    if (body.movePending_) o.setPosition(body.moveTarget_);
    if (body.rotatePending_) o.setRotation(body.rotateTarget_);
    body.movePending_ = body.rotatePending_ = false;
}

// A kinematic body sweeps to its target with the velocity that gets it there in one step, so it
// pushes what is in the way; its own velocity waits in the Rigidbody meanwhile.
void PhysicsWorld::beginMove(Rigidbody& body, float dt) {
    b2Body& b = *body.body_;
    if (body.movePending_) {
        body.velocity_ = fromPlane(b.GetLinearVelocity());
        b.SetLinearVelocity((1.0f / dt) * (toPlane(body.moveTarget_) - b.GetPosition()));
    }
    if (body.rotatePending_) {
        body.angularVelocity_ = -glm::degrees(b.GetAngularVelocity());
        const float turn = std::remainder(angleOf(body.rotateTarget_) - b.GetAngle(), 2.0f * b2_pi);
        b.SetAngularVelocity(turn / dt);
    }
}

// The step carries a body to its target, up to rounding; the transform gets the exact target.
// Box2D's pose is set again only when the step fell short (Box2D limits how far a body goes in
// one step): setting it takes the body out of the broad-phase tree and puts it back, which for
// every moving body in every step is a good part of the frame.
void PhysicsWorld::finishMove(Rigidbody& body) {
    b2Body& b = *body.body_;
    SceneObject& o = body.object();
    const b2Vec2 position = body.movePending_ ? toPlane(body.moveTarget_) : b.GetPosition();
    const float angle = body.rotatePending_ ? angleOf(body.rotateTarget_) : b.GetAngle();
    const bool fellShort = b2DistanceSquared(position, b.GetPosition()) > kLandingSlack * kLandingSlack ||
                           std::abs(std::remainder(angle - b.GetAngle(), 2.0f * b2_pi)) > kLandingSlack;
    if (fellShort) b.SetTransform(position, angle);
    o.setPosition(body.movePending_ ? body.moveTarget_ : fromPlane(position, o.position().y));
    o.setRotation(body.rotatePending_ ? body.rotateTarget_ : withAngle(o.rotation(), angle));
    if (body.movePending_) b.SetLinearVelocity(toPlane(body.velocity_));
    if (body.rotatePending_) b.SetAngularVelocity(degreesToAngular(body.angularVelocity_));
    body.movePending_ = body.rotatePending_ = false;
    record(body.sync_, o, b);
}

// ---- Reports ----

bool PhysicsWorld::stillValid(const Report& report) const {
    for (const Side* side : {&report.a, &report.b}) {
        const Collider* c = side->collider.get();
        if (!c || !c->fixture_ || c->generation_ != side->generation || leaving(c->object())) return false;
    }
    return true;
}

void PhysicsWorld::deliverReports() {
    std::vector<Report> due;
    due.swap(reports_);
    for (const Report& report : due) {
        if (stillValid(report)) deliver(report, report.a, report.b, -1.0f);
        if (stillValid(report)) deliver(report, report.b, report.a, 1.0f);
    }
}

// One side's components hear about the other side. impulseSign turns the impulse along the
// normal (from a toward b) into the push on this side.
void PhysicsWorld::deliver(const Report& report, const Side& self, const Side& other, float impulseSign) {
    Collider& mine = *self.collider;
    Collider& theirs = *other.collider;
    std::vector<Ref<Component>> receivers;
    auto addReceivers = [&receivers](const SceneObject& o) {
        for (const auto& c : o.components()) receivers.emplace_back(c.get());
    };
    addReceivers(mine.object());
    if (Rigidbody* body = mine.attachedRigidbody(); body && &body->object() != &mine.object()) {
        addReceivers(body->object());
    }

    Collision hit;
    hit.collider = &theirs;
    hit.object = &theirs.object();
    hit.impulse = report.normal * (report.impulse * impulseSign);
    hit.impulseMagnitude = report.impulse;
    hit.relativeVelocity = self.velocity - other.velocity;

    for (const Ref<Component>& ref : receivers) {
        // An earlier call may have removed, disabled or moved anything involved.
        Component* c = ref.get();
        if (!c || !stillValid(report)) continue;
        try {
            switch (report.kind) {
                case Report::Kind::TriggerEnter: c->onTriggerEnter(theirs); break;
                case Report::Kind::TriggerExit: c->onTriggerExit(theirs); break;
                case Report::Kind::CollisionEnter: c->onCollisionEnter(hit); break;
                case Report::Kind::CollisionExit: c->onCollisionExit(hit); break;
            }
        } catch (const std::exception& e) {
            log::exception(e, &c->object());
        } catch (...) {
            log::exception("unknown exception", &c->object());
        }
    }
}

// ---- Colliders and bodies joining and leaving ----

void PhysicsWorld::addCollider(Collider& collider) {
    if (collider.fixture_) return;
    if (Rigidbody* body = owningBody(collider.object())) {
        if (!createFixture(collider, *body->body_, body->object())) return;
        collider.attached_ = body;
        resetMass(*body);
    } else {
        attachStatic(collider);
    }
}

void PhysicsWorld::attachStatic(Collider& collider) {
    const SceneObject& o = collider.object();
    if (!usablePose(o)) {
        reportOutOfRange(o, "its collider stays out of the physics world");
        return;
    }
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position = toPlane(o.position());
    def.angle = angleOf(o.rotation());
    collider.ownBody_ = world_->CreateBody(&def);
    if (!createFixture(collider, *collider.ownBody_, o)) {
        world_->DestroyBody(collider.ownBody_);
        collider.ownBody_ = nullptr;
        return;
    }
    record(collider.sync_, o, *collider.ownBody_);
    staticColliders_.push_back(&collider);
}

// The collider's outline in the frame of the body carrying it: scaled by its object, offset by
// its center and by where its object sits relative to the body's object.
bool PhysicsWorld::createFixture(Collider& collider, b2Body& body, const SceneObject& bodyObject) {
    const SceneObject& o = collider.object();
    const Vec3 scale = glm::abs(worldScale(o));
    const float bodyAngle = angleOf(bodyObject.rotation());
    const b2Vec2 offset = b2MulT(b2Rot(bodyAngle), toPlane(o.transformPoint(collider.center_) - bodyObject.position()));
    const float angle = angleOf(o.rotation()) - bodyAngle;
    const Collider::Outline outline = collider.outline();

    const float radius = std::max(kMinExtent, std::abs(outline.radius) * std::max(scale.x, scale.z));
    const float halfWidth = std::max(kMinExtent, std::abs(outline.boxSize.x) * scale.x * 0.5f);
    const float halfDepth = std::max(kMinExtent, std::abs(outline.boxSize.y) * scale.z * 0.5f);
    const bool fits = usable(offset) && std::isfinite(angle) &&
                      (outline.circle ? usable(radius) : usable(halfWidth) && usable(halfDepth));
    if (!fits) {
        reportOutOfRange(o, "its collider's shape or offset stays out of the physics world");
        return false;
    }

    b2PolygonShape box;
    b2CircleShape circle;
    b2FixtureDef def;
    if (outline.circle) {
        circle.m_p = offset;
        circle.m_radius = radius;
        def.shape = &circle;
    } else {
        box.SetAsBox(halfWidth, halfDepth, offset, angle);
        def.shape = &box;
    }
    def.isSensor = collider.isTrigger_;
    def.density = 1.0f;  // the Rigidbody's mass is shared out afterwards
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&collider);
    collider.fixture_ = body.CreateFixture(&def);
    ++collider.generation_;
    return true;
}

void PhysicsWorld::removeCollider(Collider& collider) {
    if (!collider.fixture_) return;
    if (collider.ownBody_) {
        world_->DestroyBody(collider.ownBody_);
        std::erase(staticColliders_, &collider);
    } else {
        collider.fixture_->GetBody()->DestroyFixture(collider.fixture_);
        if (Rigidbody* body = collider.attached_.get()) resetMass(*body);
    }
    collider.fixture_ = nullptr;
    collider.ownBody_ = nullptr;
    collider.attached_.reset();
}

void PhysicsWorld::addBody(Rigidbody& body) {
    if (body.body_) return;
    const SceneObject& o = body.object();
    if (!usablePose(o)) {
        reportOutOfRange(o, "its body stays out of the physics world");
        return;
    }
    b2BodyDef def;
    def.type = box2dType(body.bodyType_);
    def.position = toPlane(o.position());
    def.angle = angleOf(o.rotation());
    def.linearVelocity = toPlane(body.velocity_);
    def.angularVelocity = degreesToAngular(body.angularVelocity_);
    def.linearDamping = body.linearDamping_;
    def.angularDamping = body.angularDamping_;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&body);
    body.body_ = world_->CreateBody(&def);
    record(body.sync_, o, *body.body_);
    bodies_.push_back(&body);
    resetMass(body);

    // Colliders already in the world that now belong to this body move onto it.
    std::vector<Collider*> carried;
    for (Collider* c : o.getComponentsInChildren<Collider>()) {
        if (c->fixture_ && owningBody(c->object()) == &body) carried.push_back(c);
    }
    rehome(carried);
}

void PhysicsWorld::removeBody(Rigidbody& body) {
    if (!body.body_) return;
    std::vector<Collider*> carried;
    for (b2Fixture* f = body.body_->GetFixtureList(); f; f = f->GetNext()) carried.push_back(colliderOf(f));
    for (Collider* c : carried) removeCollider(*c);
    world_->DestroyBody(body.body_);
    body.body_ = nullptr;
    body.velocity_ = Vec3(0.0f);
    body.angularVelocity_ = 0.0f;
    std::erase(bodies_, &body);
    // What the body carried becomes static, or part of a body further up.
    rehome(carried);
}

void PhysicsWorld::rehome(const std::vector<Collider*>& colliders) {
    for (Collider* c : colliders) {
        removeCollider(*c);
        if (canJoin(*c)) addCollider(*c);
    }
}

void PhysicsWorld::applySettings(Rigidbody& body) {
    if (!body.body_) return;
    b2Body& b = *body.body_;
    if (b.GetType() != box2dType(body.bodyType_)) b.SetType(box2dType(body.bodyType_));
    b.SetLinearDamping(body.linearDamping_);
    b.SetAngularDamping(body.angularDamping_);
    resetMass(body);
}

// Box2D weighs fixtures by density and area; the Rigidbody names the mass of the whole body.
void PhysicsWorld::resetMass(Rigidbody& body) {
    b2Body& b = *body.body_;
    if (b.GetType() != b2_dynamicBody) return;
    b.ResetMassData();
    b2MassData data;
    b.GetMassData(&data);
    const float mass = std::max(body.mass_, 1e-4f);
    if (data.mass > 0.0f) data.I *= mass / data.mass;
    data.mass = mass;
    b.SetMassData(&data);
}

}  // namespace ve::detail
