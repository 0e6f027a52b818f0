// The navigation components and queries of platform/navigation.h, on the world's mesh.

#include <cmath>

#include "engine/navigation/nav_mesh.h"
#include "engine/world.h"
#include "platform/navigation.h"
#include "platform/time.h"

namespace ve {

using detail::NavigationWorld;
using detail::World;

namespace {

NavigationWorld& navigation() { return World::current().extension<NavigationWorld>(); }

// An agent put back by less than this has not been moved by anyone else.
constexpr float kMovedByOthers = 1e-3f;

}  // namespace

namespace nav {

SampleHit samplePosition(Vec3 source, float maxDistance, int areaMask) {
    SampleHit miss;
    miss.position = source;
    const detail::NavMesh* mesh = navigation().mesh();
    if (!mesh || !(maxDistance >= 0.0f) || !std::isfinite(maxDistance) || areaMask == 0) return miss;
    const auto found = mesh->nearest(source, Vec3(maxDistance), areaMask);
    if (!found) return miss;
    // The search is a box; the reach is a sphere.
    const float d = distance(found->position, source);
    if (d > maxDistance) return miss;
    return SampleHit{true, found->position, d, found->area};
}

}  // namespace nav

// ---- Surfaces ----

void NavMeshSurface::onEnable() { navigation().addSurface(*this); }

void NavMeshSurface::onDisable() { navigation().removeSurface(*this); }

void NavMeshSurface::describe(TypeBuilder<NavMeshSurface>& t) { t.field("area", &NavMeshSurface::area_); }

// ---- Agents ----

bool NavMeshAgent::setDestination(Vec3 target) {
    destination_ = target;
    hasDestination_ = true;
    plan(object().position());
    return status_ != NavMeshPathStatus::PathInvalid;
}

void NavMeshAgent::resetPath() {
    hasDestination_ = false;
    corners_.clear();
    next_ = 0;
}

void NavMeshAgent::plan(Vec3 from) {
    const detail::NavMesh* mesh = navigation().mesh();
    detail::NavPath path;
    if (mesh) path = mesh->findPath(from, destination_, areaMask_);
    status_ = path.status;
    corners_ = std::move(path.corners);
    // The first corner is where the agent stands.
    next_ = corners_.empty() ? 0 : 1;
    placed_ = from;
}

float NavMeshAgent::remainingDistance() const {
    float total = 0.0f;
    Vec3 at = object().position();
    for (std::size_t i = next_; i < corners_.size(); ++i) {
        total += distance(at, corners_[i]);
        at = corners_[i];
    }
    return total;
}

void NavMeshAgent::update() {
    if (hasDestination_ && hasPath() && distance(object().position(), placed_) > kMovedByOthers) {
        plan(object().position());
    }
    walk(speed_ * static_cast<float>(time::deltaTime()));
}

void NavMeshAgent::walk(float budget) {
    if (!hasPath() || !(budget > 0.0f)) return;
    Vec3 at = object().position();
    Vec3 heading(0.0f);
    while (budget > 0.0f && hasPath()) {
        const Vec3 toCorner = corners_[next_] - at;
        const float length = glm::length(toCorner);
        if (length > 1e-6f) heading = toCorner / length;
        if (length <= budget) {
            at = corners_[next_++];
            budget -= length;
        } else {
            at += heading * budget;
            budget = 0.0f;
        }
    }
    if (heading.x != 0.0f || heading.z != 0.0f) {
        object().setPositionAndRotation(at, quatFromEuler({0.0f, glm::degrees(std::atan2(heading.x, heading.z)), 0.0f}));
    } else {
        object().setPosition(at);
    }
    placed_ = at;
}

void NavMeshAgent::describe(TypeBuilder<NavMeshAgent>& t) {
    t.field("speed", &NavMeshAgent::speed_).field("areaMask", &NavMeshAgent::areaMask_);
}

void registerNavigationTypes() {
    types().add<NavMeshSurface>("ve::NavMeshSurface");
    types().add<NavMeshAgent>("ve::NavMeshAgent");
}

}  // namespace ve
