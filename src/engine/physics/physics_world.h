#pragma once
// The per-world physics system: a Box2D world in the ground plane (Box2D's x is our x, Box2D's y
// is our z, and Box2D's angle is minus our yaw), stepped by the world's frame once per fixed step after every
// fixedUpdate. Reached as world.extension<PhysicsWorld>(); the physics components join it in
// their onEnable and hold a link (below) while they are in it.
//
// One step, in order:
//   1. push: transforms the game moved since the last sync (teleports, moved static colliders)
//      go into Box2D; pending kinematic moves become velocities for this step
//   2. the Box2D step, with the listener buffering begin and end of touches and impulses
//   3. pull: kinematic moves land exactly on their targets; moving bodies write x, z and yaw back
//      to their transforms, keeping y and the rest of the rotation
//   4. the buffered reports are delivered, after the step and never during it

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/world.h"
#include "platform/physics.h"

class b2Body;
class b2Fixture;
class b2World;

namespace ve::detail {

class PhysicsWorld;

// Where a body was when the transform and Box2D last agreed, as seen by each side; a transform
// that differs from it was moved by game code.
struct PoseSync {
    Vec3 position{0.0f};
    Quat rotation = identityRotation();
    float planeX = 0.0f;
    float planeY = 0.0f;
    float planeAngle = 0.0f;  // radians, Box2D's sense
};

// A collider in the physics world: its fixture, on its Rigidbody's body or on a static body of
// its own.
struct ColliderLink {
    ColliderLink(PhysicsWorld& physicsWorld, Collider& owner) : physics(physicsWorld), collider(owner) {}

    PhysicsWorld& physics;
    Collider& collider;
    b2Fixture* fixture = nullptr;
    b2Body* ownBody = nullptr;  // the static body of a collider with no Rigidbody
    Ref<Rigidbody> attached;
    std::uint64_t join = 0;  // tells this join from earlier ones, so a report about those is dropped
    PoseSync sync;
};

// A Rigidbody in the physics world.
struct BodyLink {
    BodyLink(PhysicsWorld& physicsWorld, Rigidbody& owner) : physics(physicsWorld), rigidbody(owner) {}

    PhysicsWorld& physics;
    Rigidbody& rigidbody;
    b2Body* body = nullptr;
    // The body's own velocity, held while a kinematic move drives it for one step.
    Vec3 heldVelocity{0.0f};
    float heldAngularVelocity = 0.0f;
    PoseSync sync;
};

// The one way into the physics components' private state; only the physics system uses it.
struct PhysicsAccess {
    static ColliderLink* link(const Collider& collider) { return collider.link_.get(); }
    static BodyLink* link(const Rigidbody& body) { return body.link_.get(); }
    // Where the link is kept, for the physics system to set and to clear.
    static std::unique_ptr<ColliderLink>& slot(Collider& collider) { return collider.link_; }
    static std::unique_ptr<BodyLink>& slot(Rigidbody& body) { return body.link_; }
    static auto& pendingMove(Rigidbody& body) { return body.move_; }
};

class PhysicsWorld {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void step(double fixedDeltaTime);
    std::uint64_t stepCount() const { return steps_; }
    // Box2D bodies, the static bodies of colliders without a Rigidbody included.
    std::size_t bodyCount() const;

    // Where Box2D has the body now; zeros for a body out of the world.
    struct PlanePose {
        float x = 0.0f;
        float z = 0.0f;
        float yawDegrees = 0.0f;
    };
    PlanePose planePose(const Rigidbody& body) const;

    // ---- Used by the components ----
    void addCollider(Collider& collider);
    void removeCollider(Collider& collider);
    void addBody(Rigidbody& body);
    void removeBody(Rigidbody& body);
    // Mass, damping and type after a change of the Rigidbody's fields.
    void applySettings(Rigidbody& body);

private:
    class Listener;
    struct Side {
        Ref<Collider> collider;
        std::uint64_t join = 0;
        Vec3 velocity{0.0f};
    };
    struct Report {
        using Kind = World::Contact;
        Kind kind;
        Side a;
        Side b;
        Vec3 normal{0.0f};  // from a toward b
        float impulse = 0.0f;
    };

    void pushTransforms(float dt);
    void pullTransforms();
    void placeAtMoveTarget(Rigidbody& body);
    void beginMove(BodyLink& link, float dt);
    void finishMove(BodyLink& link);
    void deliverReports();
    void deliver(const Report& report, const Side& self, const Side& other, float impulseSign);
    bool stillValid(const Report& report) const;

    void attachStatic(Collider& collider);
    // False, with the reason logged, when the shape or its place is out of range.
    bool createFixture(ColliderLink& link, b2Body& body, const SceneObject& bodyObject);
    void resetMass(BodyLink& link);
    // The colliders now belonging to the body move to it, or off it once it leaves.
    void rehome(const std::vector<Collider*>& colliders);

    std::unique_ptr<b2World> world_;
    std::unique_ptr<Listener> listener_;
    std::vector<BodyLink*> bodies_;
    std::vector<ColliderLink*> staticColliders_;
    std::vector<Report> reports_;
    bool stepping_ = false;
    std::uint64_t steps_ = 0;
    std::uint64_t joins_ = 0;
};

}  // namespace ve::detail

namespace ve {
using PhysicsWorld = detail::PhysicsWorld;
}
