#include "engine/physics/physics_world.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/physics/plane.h"
#include "platform/log.h"

// Box2D times every step and every island it solves for its profile (b2World::GetProfile), which
// nothing here reads; on machines whose clock is not a cheap read that is a tenth of a headless
// drive. Its timer is an exported class that the library calls through the dynamic linker, so
// these definitions, linked with the physics, stand in for it and never read the clock. This
// file holds them because every program that steps a world links it.
b2Timer::b2Timer() : m_start_sec(0), m_start_usec(0) {}
void b2Timer::Reset() {}
float b2Timer::GetMilliseconds() const { return 0.0f; }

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

ColliderLink& linkOf(b2Fixture* fixture) { return *reinterpret_cast<ColliderLink*>(fixture->GetUserData().pointer); }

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
        const ColliderLink& link = linkOf(fixture);
        return Side{Ref<Collider>(&link.collider), link.join, fromPlane(fixture->GetBody()->GetLinearVelocity())};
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
    std::vector<Collider*> colliders;
    for (b2Body* body = world_->GetBodyList(); body; body = body->GetNext()) {
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) colliders.push_back(&linkOf(f).collider);
    }
    for (Collider* c : colliders) PhysicsAccess::slot(*c).reset();
    std::vector<BodyLink*> bodies;
    bodies.swap(bodies_);
    staticColliders_.clear();
    for (BodyLink* link : bodies) PhysicsAccess::slot(link->rigidbody).reset();
    world_->SetContactListener(nullptr);
}

std::size_t PhysicsWorld::bodyCount() const { return static_cast<std::size_t>(world_->GetBodyCount()); }

PhysicsWorld::PlanePose PhysicsWorld::planePose(const Rigidbody& body) const {
    const BodyLink* link = PhysicsAccess::link(body);
    if (!link) return {};
    const b2Vec2 p = link->body->GetPosition();
    return {p.x, p.y, -glm::degrees(link->body->GetAngle())};
}

void PhysicsWorld::step(double fixedDeltaTime) {
    const auto dt = static_cast<float>(fixedDeltaTime);
    pushTransforms(dt);
    stepping_ = true;
    world_->Step(dt, kVelocityIterations, kPositionIterations);
    stepping_ = false;
    listener_->stepEnded();
    ++steps_;
    for (BodyLink* link : bodies_) {
        const auto& move = PhysicsAccess::pendingMove(link->rigidbody);
        if (move.position || move.rotation) finishMove(*link);
    }
    pullTransforms();
    deliverReports();
}

// ---- Transforms ----

// A transform moved out of range is not followed: the body stays where it was, and the move is
// reported once (the next push compares against the refused pose).
void PhysicsWorld::pushTransforms(float dt) {
    for (ColliderLink* link : staticColliders_) {
        const SceneObject& o = link->collider.object();
        if (!transformMoved(link->sync, o)) continue;
        if (usablePose(o)) {
            link->ownBody->SetTransform(toPlane(o.position()), angleOf(o.rotation()));
        } else {
            reportOutOfRange(o, "its collider stays where it was");
        }
        record(link->sync, o, *link->ownBody);
    }
    for (BodyLink* link : bodies_) {
        b2Body& b = *link->body;
        const bool kinematic = b.GetType() == b2_kinematicBody;
        if (!kinematic) placeAtMoveTarget(link->rigidbody);
        const SceneObject& o = link->rigidbody.object();
        if (transformMoved(link->sync, o)) {
            if (usablePose(o)) {
                b.SetTransform(toPlane(o.position()), angleOf(o.rotation()));
                b.SetAwake(true);
            } else {
                reportOutOfRange(o, "its body stays where it was");
            }
            record(link->sync, o, b);
        }
        if (kinematic) beginMove(*link, dt);
    }
}

void PhysicsWorld::pullTransforms() {
    for (BodyLink* link : bodies_) {
        const b2Body& b = *link->body;
        if (b.GetType() == b2_staticBody || !bodyMoved(link->sync, b)) continue;
        SceneObject& o = link->rigidbody.object();
        o.setPosition(fromPlane(b.GetPosition(), o.position().y));
        if (b.GetAngle() != link->sync.planeAngle) o.setRotation(withAngle(o.rotation(), b.GetAngle()));
        record(link->sync, o, b);
    }
}

// Moves asked of a body that is not kinematic are teleports.
void PhysicsWorld::placeAtMoveTarget(Rigidbody& body) {
    auto& move = PhysicsAccess::pendingMove(body);
    SceneObject& o = body.object();
    if (move.position) o.setPosition(move.positionTarget);
    if (move.rotation) o.setRotation(move.rotationTarget);
    move.position = move.rotation = false;
}

// A kinematic body sweeps to its target with the velocity that gets it there in one step, so it
// pushes what is in the way; its own velocity waits in the link meanwhile.
void PhysicsWorld::beginMove(BodyLink& link, float dt) {
    const auto& move = PhysicsAccess::pendingMove(link.rigidbody);
    b2Body& b = *link.body;
    if (move.position) {
        link.heldVelocity = fromPlane(b.GetLinearVelocity());
        b.SetLinearVelocity((1.0f / dt) * (toPlane(move.positionTarget) - b.GetPosition()));
    }
    if (move.rotation) {
        link.heldAngularVelocity = -glm::degrees(b.GetAngularVelocity());
        const float turn = std::remainder(angleOf(move.rotationTarget) - b.GetAngle(), 2.0f * b2_pi);
        b.SetAngularVelocity(turn / dt);
    }
}

// The step carries a body to its target, up to rounding; the transform gets the exact target.
// Box2D's pose is set again only when the step fell short (Box2D limits how far a body goes in
// one step): setting it takes the body out of the broad-phase tree and puts it back, which for
// every moving body in every step is a good part of the frame.
void PhysicsWorld::finishMove(BodyLink& link) {
    auto& move = PhysicsAccess::pendingMove(link.rigidbody);
    b2Body& b = *link.body;
    SceneObject& o = link.rigidbody.object();
    const b2Vec2 position = move.position ? toPlane(move.positionTarget) : b.GetPosition();
    const float angle = move.rotation ? angleOf(move.rotationTarget) : b.GetAngle();
    const bool fellShort = b2DistanceSquared(position, b.GetPosition()) > kLandingSlack * kLandingSlack ||
                           std::abs(std::remainder(angle - b.GetAngle(), 2.0f * b2_pi)) > kLandingSlack;
    if (fellShort) b.SetTransform(position, angle);
    o.setPosition(move.position ? move.positionTarget : fromPlane(position, o.position().y));
    o.setRotation(move.rotation ? move.rotationTarget : withAngle(o.rotation(), angle));
    if (move.position) b.SetLinearVelocity(toPlane(link.heldVelocity));
    if (move.rotation) b.SetAngularVelocity(degreesToAngular(link.heldAngularVelocity));
    move.position = move.rotation = false;
    record(link.sync, o, b);
}

// ---- Reports ----

bool PhysicsWorld::stillValid(const Report& report) const {
    for (const Side* side : {&report.a, &report.b}) {
        const Collider* c = side->collider.get();
        const ColliderLink* link = c ? PhysicsAccess::link(*c) : nullptr;
        if (!link || link->join != side->join || leaving(c->object())) return false;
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
        if (c && stillValid(report)) World::reportContact(*c, report.kind, hit);
    }
}

// ---- Colliders and bodies joining and leaving ----

void PhysicsWorld::addCollider(Collider& collider) {
    if (collider.inPhysics()) return;
    if (Rigidbody* body = owningBody(collider.object())) {
        BodyLink& bodyLink = *PhysicsAccess::link(*body);
        auto link = std::make_unique<ColliderLink>(*this, collider);
        if (!createFixture(*link, *bodyLink.body, body->object())) return;
        link->attached = body;
        PhysicsAccess::slot(collider) = std::move(link);
        resetMass(bodyLink);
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
    auto link = std::make_unique<ColliderLink>(*this, collider);
    link->ownBody = world_->CreateBody(&def);
    if (!createFixture(*link, *link->ownBody, o)) {
        world_->DestroyBody(link->ownBody);
        return;
    }
    record(link->sync, o, *link->ownBody);
    staticColliders_.push_back(link.get());
    PhysicsAccess::slot(collider) = std::move(link);
}

// The collider's outline in the frame of the body carrying it: scaled by its object, offset by
// its center and by where its object sits relative to the body's object.
bool PhysicsWorld::createFixture(ColliderLink& link, b2Body& body, const SceneObject& bodyObject) {
    const Collider& collider = link.collider;
    const SceneObject& o = collider.object();
    const Vec3 scale = glm::abs(worldScale(o));
    const float bodyAngle = angleOf(bodyObject.rotation());
    const b2Vec2 offset = b2MulT(b2Rot(bodyAngle), toPlane(o.transformPoint(collider.center()) - bodyObject.position()));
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
    def.isSensor = collider.isTrigger();
    def.density = 1.0f;  // the Rigidbody's mass is shared out afterwards
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&link);
    link.fixture = body.CreateFixture(&def);
    link.join = ++joins_;
    return true;
}

void PhysicsWorld::removeCollider(Collider& collider) {
    std::unique_ptr<ColliderLink>& slot = PhysicsAccess::slot(collider);
    if (!slot) return;
    ColliderLink& link = *slot;
    if (link.ownBody) {
        world_->DestroyBody(link.ownBody);
        std::erase(staticColliders_, &link);
    } else {
        link.fixture->GetBody()->DestroyFixture(link.fixture);
        if (Rigidbody* body = link.attached.get()) resetMass(*PhysicsAccess::link(*body));
    }
    slot.reset();
}

void PhysicsWorld::addBody(Rigidbody& body) {
    std::unique_ptr<BodyLink>& slot = PhysicsAccess::slot(body);
    if (slot) return;
    const SceneObject& o = body.object();
    if (!usablePose(o)) {
        reportOutOfRange(o, "its body stays out of the physics world");
        return;
    }
    // Out of the world, the Rigidbody answers with the motion it keeps for joining.
    b2BodyDef def;
    def.type = box2dType(body.bodyType());
    def.position = toPlane(o.position());
    def.angle = angleOf(o.rotation());
    def.linearVelocity = toPlane(body.velocity());
    def.angularVelocity = degreesToAngular(body.angularVelocity());
    def.linearDamping = body.linearDamping();
    def.angularDamping = body.angularDamping();
    slot = std::make_unique<BodyLink>(*this, body);
    BodyLink& link = *slot;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&link);
    link.body = world_->CreateBody(&def);
    record(link.sync, o, *link.body);
    bodies_.push_back(&link);
    resetMass(link);

    // Colliders already in the world that now belong to this body move onto it.
    std::vector<Collider*> carried;
    for (Collider* c : o.getComponentsInChildren<Collider>()) {
        if (c->inPhysics() && owningBody(c->object()) == &body) carried.push_back(c);
    }
    rehome(carried);
}

void PhysicsWorld::removeBody(Rigidbody& body) {
    std::unique_ptr<BodyLink>& slot = PhysicsAccess::slot(body);
    if (!slot) return;
    std::vector<Collider*> carried;
    for (b2Fixture* f = slot->body->GetFixtureList(); f; f = f->GetNext()) carried.push_back(&linkOf(f).collider);
    for (Collider* c : carried) removeCollider(*c);
    world_->DestroyBody(slot->body);
    std::erase(bodies_, slot.get());
    slot.reset();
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
    BodyLink* link = PhysicsAccess::link(body);
    if (!link) return;
    b2Body& b = *link->body;
    if (b.GetType() != box2dType(body.bodyType())) b.SetType(box2dType(body.bodyType()));
    b.SetLinearDamping(body.linearDamping());
    b.SetAngularDamping(body.angularDamping());
    resetMass(*link);
}

// Box2D weighs fixtures by density and area; the Rigidbody names the mass of the whole body.
void PhysicsWorld::resetMass(BodyLink& link) {
    b2Body& b = *link.body;
    if (b.GetType() != b2_dynamicBody) return;
    b.ResetMassData();
    b2MassData data;
    b.GetMassData(&data);
    const float mass = std::max(link.rigidbody.mass(), 1e-4f);
    if (data.mass > 0.0f) data.I *= mass / data.mass;
    data.mass = mass;
    b.SetMassData(&data);
}

}  // namespace ve::detail
