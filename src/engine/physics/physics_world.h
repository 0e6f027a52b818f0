#pragma once
// The per-world physics system: a Box2D world in the ground plane (Box2D's x is our x, Box2D's y
// is our z, and Box2D's angle is minus our yaw), stepped by the world's frame once per fixed step after every
// fixedUpdate. Reached as world.extension<PhysicsWorld>(); the physics components join it in
// their onEnable.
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

class b2World;

namespace ve::detail {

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
        std::uint32_t generation = 0;
        Vec3 velocity{0.0f};
    };
    struct Report {
        enum class Kind { TriggerEnter, TriggerExit, CollisionEnter, CollisionExit };
        Kind kind;
        Side a;
        Side b;
        Vec3 normal{0.0f};  // from a toward b
        float impulse = 0.0f;
    };

    void pushTransforms(float dt);
    void pullTransforms();
    void placeAtMoveTarget(Rigidbody& body);
    void beginMove(Rigidbody& body, float dt);
    void finishMove(Rigidbody& body);
    void deliverReports();
    void deliver(const Report& report, const Side& self, const Side& other, float impulseSign);
    bool stillValid(const Report& report) const;

    void attachStatic(Collider& collider);
    // False, with the reason logged, when the shape or its place is out of range.
    bool createFixture(Collider& collider, b2Body& body, const SceneObject& bodyObject);
    void resetMass(Rigidbody& body);
    // The colliders now belonging to the body move to it, or off it once it leaves.
    void rehome(const std::vector<Collider*>& colliders);

    std::unique_ptr<b2World> world_;
    std::unique_ptr<Listener> listener_;
    std::vector<Rigidbody*> bodies_;
    std::vector<Collider*> staticColliders_;
    std::vector<Report> reports_;
    bool stepping_ = false;
    std::uint64_t steps_ = 0;
};

}  // namespace ve::detail

namespace ve {
using PhysicsWorld = detail::PhysicsWorld;
}
