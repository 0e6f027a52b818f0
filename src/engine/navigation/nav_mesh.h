#pragma once
// The navigation mesh behind platform/navigation.h: Recast builds it from the walkable surfaces,
// Detour answers the queries on it.

#include <cstdint>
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
    // Whether the straight line from `from` to `to` stays on the mesh, in the areas of the mask;
    // true when `from` is not on the mesh (there is nothing to tell).
    bool clearLine(Vec3 from, Vec3 to, int areaMask) const;
    int polygonCount() const { return polygons_; }
    dtNavMesh* detourMesh() const { return mesh_; }

private:
    NavMesh() = default;

    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    int polygons_ = 0;
};

class Crowd;
struct ObstacleDisc;

// An obstacle's box in the world: its middle on its floor, and its half sides (the box's own x
// and z, turned and scaled) and height.
struct ObstacleBox {
    Vec3 floor{0.0f};
    Vec3 halfX{0.0f};
    Vec3 halfZ{0.0f};
    float height = 0.0f;
};

// The world's navigation: its surfaces and the mesh built from them, its agents and obstacles
// and the crowd that keeps them apart.
class NavigationWorld {
public:
    explicit NavigationWorld(World& world);
    ~NavigationWorld();

    void addSurface(NavMeshSurface& surface);
    void removeSurface(NavMeshSurface& surface);
    // The mesh of the surfaces now, built first when they changed; null when there are none or
    // the build failed (logged once per change).
    const NavMesh* mesh();
    // Builds again even when nothing changed.
    void rebuild();
    std::size_t surfaceCount() const { return surfaces_.size(); }

    void addAgent(NavMeshAgent& agent);
    void removeAgent(NavMeshAgent& agent);
    void addObstacle(NavMeshObstacle& obstacle);
    void removeObstacle(NavMeshObstacle& obstacle);
    // Moves every agent one frame along its path, keeping them clear of each other and of the
    // obstacles; the first call of a frame does it, later ones in the same frame do nothing.
    void stepAgents();

private:
    void prepare(NavMeshAgent& agent, float walkTime, float dt);
    std::vector<Vec3> playerVehiclePositions() const;
    void sortNearAndFar(const std::vector<Vec3>& vehicles, float dt);
    bool hasCompany(std::size_t index) const;
    void finish(NavMeshAgent& agent);
    void trackObstacle(NavMeshObstacle& obstacle, float dt, bool lastFrameStepped);
    Crowd* placeDiscs();
    bool mindedInCrowd(std::size_t obstacle) const;
    void placeDiscs(NavMeshObstacle& obstacle, const std::vector<ObstacleDisc>& discs);
    void goRoundStandingObstacles(NavMeshAgent& agent);
    void leaveCrowd(NavMeshAgent& agent);
    void leaveCrowd(NavMeshObstacle& obstacle);
    // The crowd for the mesh now, made again (everyone rejoining) when the mesh was rebuilt or
    // the crowd has no room for every agent and the obstacles' discs.
    Crowd* crowd(std::size_t discCount);

    World& world_;
    std::vector<Ref<NavMeshSurface>> surfaces_;
    bool dirty_ = false;
    std::unique_ptr<NavMesh> mesh_;
    std::uint64_t meshBuilds_ = 0;

    std::vector<Ref<NavMeshAgent>> agents_;
    std::vector<Ref<NavMeshObstacle>> obstacles_;
    std::unique_ptr<Crowd> crowd_;
    std::uint64_t crowdFailedBuild_ = 0;  // the mesh build for which no crowd could be made
    std::uint64_t steppedFrame_ = 0;
    std::uint64_t placedFrame_ = 0;  // the last frame the obstacles were placed in
    std::vector<Vec3> positions_;    // of the agents, in this frame's step
    struct Reach {
        Vec3 middle{0.0f};
        float extent = 0.0f;  // no point of the obstacle is farther from its middle
    };
    std::vector<Reach> obstacleReach_;  // of the obstacles, in this frame's step
    std::vector<std::optional<ObstacleBox>> boxes_;  // of each obstacle in turn, in this frame's step
};

// Null when the box is not finite.
std::optional<ObstacleBox> boxOf(const NavMeshObstacle& obstacle);

// The discs standing in for an obstacle's box in the crowd: the box cut into squares of at most
// 2.4 units, each in the disc round it, so no part of the box is outside them.
struct ObstacleDisc {
    Vec3 center{0.0f};  // on the box's floor
    float radius = 0.0f;
    float height = 0.0f;
};
std::vector<ObstacleDisc> discsOf(const NavMeshObstacle& obstacle);

// The corners of a surface's top face.
NavQuad quadOf(const NavMeshSurface& surface);

}  // namespace ve::detail
