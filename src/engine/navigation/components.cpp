// The navigation surfaces and queries of platform/navigation.h, on the world's mesh; the agents
// and obstacles are in agents.cpp.

#include <cmath>

#include "engine/navigation/nav_mesh.h"
#include "engine/world.h"
#include "platform/navigation.h"

namespace ve {

using detail::NavigationWorld;
using detail::World;

namespace {

NavigationWorld& navigation() { return World::current().extension<NavigationWorld>(); }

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

void registerNavigationTypes() {
    types().add<NavMeshSurface>("ve::NavMeshSurface");
    types().add<NavMeshAgent>("ve::NavMeshAgent");
    types().add<NavMeshObstacle>("ve::NavMeshObstacle");
}

}  // namespace ve
