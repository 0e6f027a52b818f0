#pragma once
// Local avoidance for the agents of platform/navigation.h, on DetourCrowd. The crowd does not
// follow paths here: each agent asks for the velocity its own path gives it this step, and the
// crowd bends that velocity round its neighbours (velocity obstacles, separation), pushes apart
// discs that touch, and keeps every move on the mesh.

#include <algorithm>
#include <memory>

#include "platform/math.h"

class dtCrowd;
struct dtCrowdAgentParams;

namespace ve::detail {

class NavMesh;

class Crowd {
public:
    // Room for capacity members on the mesh, which must outlive the crowd; null when Detour
    // cannot set it up.
    static std::unique_ptr<Crowd> make(const NavMesh& mesh, int capacity);
    ~Crowd();
    Crowd(const Crowd&) = delete;
    Crowd& operator=(const Crowd&) = delete;

    int capacity() const { return capacity_; }

    // A walker put at the nearest point of the mesh to `at`, moving in the areas of the mask;
    // -1 when the crowd is full.
    int addWalker(Vec3 at, float radius, int areaMask);
    // A disc others keep clear of, placed and moved by hand (see moveDisc); -1 when full.
    int addDisc(Vec3 at, float radius, float height);
    void remove(int id);

    // The velocity a walker would go at in this step if nothing were in its way, and its radius
    // and areas now.
    void setWish(int id, Vec3 velocity, float radius, int areaMask);
    void moveDisc(int id, Vec3 at, float radius, Vec3 velocity);
    void step(float dt);

    Vec3 position(int id) const;
    // False for a walker that found no mesh near where it was put; it never moves.
    bool onMesh(int id) const;
    // Whether a neighbour of the walker stands on the point, the walker beside it (less than
    // its own width from touching: the avoidance keeps a little room).
    bool besideOneStandingOn(int id, Vec3 point) const;

    static constexpr float kMaxRadius = 2.0f;
    // How many radii (at least a quarter of a unit's) away from a walker others start to count.
    static constexpr float kQueryRadii = 8.0f;
    static float queryRange(float radius) { return std::max(radius, 0.25f) * kQueryRadii; }

private:
    Crowd() = default;
    int filterFor(int areaMask);
    void fitWalker(dtCrowdAgentParams& params, float radius, int areaMask);

    dtCrowd* crowd_ = nullptr;
    int capacity_ = 0;
    int filterMasks_[16] = {};
    int filterCount_ = 0;
};

}  // namespace ve::detail
