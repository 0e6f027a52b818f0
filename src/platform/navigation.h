#pragma once
// Navigation: a mesh built from the scene's walkable surfaces, queries on it, and agents that walk
// it.
//
// A NavMeshSurface marks its object as walkable: the unit square of the object's own x-z plane
// (its scale gives the width along x and the depth along z, its rotation turns it) at the object's
// height, in one navigation area. Areas are numbered 0 to 15; an area mask has bit k set for area k (so
// -1 is every area and 0 none). The mesh is built when it is first asked for after a surface was
// enabled or disabled, so a scene's surfaces make one build, and a change rebuilds it once.
//
// Queries and agents plan at once: a destination given in a frame has its path, and its status,
// before the call returns.
//
// Agents keep out of each other's way: each is a disc of its radius, and where agents or obstacles
// come near, they steer round one another (or wait) and are pushed apart if they touch, and walk
// on along their paths. An agent with nobody near walks its path exactly. One turned aside counts
// a corner of its path reached within its radius, and its destination reached once it stands
// beside someone standing on it.

#include <cstdint>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace ve {

namespace detail {
class NavigationWorld;
}

namespace nav {

inline constexpr int kAllAreas = -1;
inline constexpr int kAreaCount = 16;

struct SampleHit {
    bool hit = false;
    Vec3 position{0.0f};  // the nearest point of the mesh; the query's position on a miss
    float distance = 0.0f;
    int area = 0;
};

// The point of the mesh nearest to source and no farther than maxDistance, in the areas of the
// mask. A miss (no surface of those areas within reach, or no mesh at all) has hit false.
SampleHit samplePosition(Vec3 source, float maxDistance, int areaMask);

}  // namespace nav

class NavMeshSurface final : public Component {
public:
    int area() const { return area_; }

    static void describe(TypeBuilder<NavMeshSurface>& t);

protected:
    void onEnable() override;
    void onDisable() override;

private:
    int area_ = 0;
};

enum class NavMeshPathStatus {
    PathComplete = 0,  // the path reaches the destination
    PathPartial = 1,   // the path ends at the reachable point nearest to the destination
    PathInvalid = 2,   // no path: the agent or the destination is off the mesh
};

// Walks its object along the mesh to a destination, in the per-frame phase, at a constant speed,
// turning it to face the way it goes. An object moved by something else is walked on from where
// it was put, along a path planned again from there. All agents take their frame's step together,
// in the per-frame phase of the first of them, so the order of their objects does not matter.
class NavMeshAgent final : public Component {
public:
    // Plans a path from the object's position. False, with the status PathInvalid and the agent
    // standing still, when there is none.
    bool setDestination(Vec3 target);
    void resetPath();

    Vec3 destination() const { return destination_; }
    // PathComplete before the first destination.
    NavMeshPathStatus pathStatus() const { return status_; }
    // Always false: paths are planned at once.
    bool pathPending() const { return false; }
    // A path is there and the end of it is not reached yet.
    bool hasPath() const { return next_ < corners_.size(); }
    float remainingDistance() const;

    float speed() const { return speed_; }
    void setSpeed(float speed) { speed_ = speed; }
    // The areas the agent may walk through.
    int areaMask() const { return areaMask_; }
    void setAreaMask(int mask) { areaMask_ = mask; }
    // How far others keep from the agent's position (0 to 2; others may come as near as the
    // sum of the two radii).
    float radius() const { return radius_; }
    void setRadius(float radius);

    static void describe(TypeBuilder<NavMeshAgent>& t);

protected:
    void update() override;
    void onEnable() override;
    void onDisable() override;

private:
    friend class detail::NavigationWorld;
    struct Walk {
        Vec3 at{0.0f};
        std::size_t next = 0;
        Vec3 heading{0.0f};
    };

    void plan(Vec3 from);
    Walk walkAlong(Vec3 from, float distance) const;
    void place(Vec3 at, Vec3 heading);

    float speed_ = 1.4f;
    int areaMask_ = nav::kAllAreas;
    float radius_ = 0.5f;
    Vec3 destination_{0.0f};
    bool hasDestination_ = false;
    NavMeshPathStatus status_ = NavMeshPathStatus::PathComplete;
    std::vector<Vec3> corners_;
    std::size_t next_ = 0;
    Vec3 placed_{0.0f};  // where the agent last put its object
    // Its place in the navigation world's crowd, kept by the world.
    int crowdId_ = -1;
    Vec3 aim_{0.0f};           // where its path takes it in this frame's step
    Walk aimed_;               // and how far along the path that is
    bool steeredOff_ = false;  // the last step left its path to keep clear of others
    // Far from the player's vehicle the agent walks alone, stepping every few frames.
    bool far_ = false;
    bool due_ = true;           // it steps in this frame
    bool alone_ = false;        // and walks it outside the crowd, with nobody near to mind
    float pendingTime_ = 0.0f;  // game time since its last step, while far
};

// Something agents keep clear of, moving or not, such as a vehicle: a box of the size, about the
// center, in its object's own axes. Agents steer round it or wait for it to pass; it does not
// change the mesh or the paths planned on it.
class NavMeshObstacle final : public Component {
public:
    Vec3 size() const { return size_; }
    void setSize(Vec3 size) { size_ = size; }
    Vec3 center() const { return center_; }
    void setCenter(Vec3 center) { center_ = center; }

    static void describe(TypeBuilder<NavMeshObstacle>& t);

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class detail::NavigationWorld;

    Vec3 size_{1.0f};
    Vec3 center_{0.0f};
    std::vector<int> crowdIds_;  // kept by the navigation world
    Vec3 lastPosition_{0.0f};
    Vec3 velocity_{0.0f};
    bool seen_ = false;
    bool playerVehicle_ = false;  // its object has the audio listener, as the player's vehicle does
};

// Registers "ve::NavMeshSurface", "ve::NavMeshAgent" and "ve::NavMeshObstacle" in the type table.
void registerNavigationTypes();

}  // namespace ve
