#pragma once
// The navigation mesh behind platform/navigation.h: Recast builds it from the walkable surfaces,
// Detour answers the queries on it.

#include <memory>
#include <optional>
#include <vector>

#include "platform/math.h"
#include "platform/navigation.h"
#include "platform/ref.h"
#include "platform/result.h"

class dtNavMesh;
class dtNavMeshQuery;

namespace ve::detail {

class World;

// One walkable rectangle, its corners in order around it.
struct NavQuad {
    Vec3 corners[4];
    int area = 0;
};

struct NavPath {
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
    std::vector<Vec3> corners;  // from the start, turning points, to the end
};

class NavMesh {
public:
    // Settings of the build, in world units.
    struct Settings {
        float cellSize = 0.5f;
        float cellHeight = 0.2f;
        float agentRadius = 0.3f;
        float agentHeight = 1.8f;
        float agentClimb = 0.4f;
    };

    static Result<std::unique_ptr<NavMesh>> build(const std::vector<NavQuad>& quads, const Settings& settings);
    static Result<std::unique_ptr<NavMesh>> build(const std::vector<NavQuad>& quads) { return build(quads, Settings{}); }
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // The nearest point of the mesh in a box around center, in the areas of the mask.
    struct Nearest {
        Vec3 position{0.0f};
        int area = 0;
    };
    std::optional<Nearest> nearest(Vec3 center, Vec3 halfExtents, int areaMask) const;
    NavPath findPath(Vec3 from, Vec3 to, int areaMask) const;
    int polygonCount() const { return polygons_; }

private:
    NavMesh() = default;

    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    int polygons_ = 0;
};

// The world's navigation: its surfaces and the mesh built from them.
class NavigationWorld {
public:
    explicit NavigationWorld(World& world);

    void addSurface(NavMeshSurface& surface);
    void removeSurface(NavMeshSurface& surface);
    // The mesh of the surfaces now, built first when they changed; null when there are none or
    // the build failed (logged once per change).
    const NavMesh* mesh();
    // Builds again even when nothing changed.
    void rebuild();
    std::size_t surfaceCount() const { return surfaces_.size(); }

private:
    std::vector<Ref<NavMeshSurface>> surfaces_;
    bool dirty_ = false;
    std::unique_ptr<NavMesh> mesh_;
};

// The corners of a surface's top face.
NavQuad quadOf(const NavMeshSurface& surface);

}  // namespace ve::detail
