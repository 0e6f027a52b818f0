#include "engine/navigation/nav_mesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/navigation/crowd.h"
#include "engine/world.h"
#include "platform/log.h"

namespace ve::detail {

namespace {

constexpr int kMaxVertsPerPoly = 6;
constexpr int kMaxPathPolys = 1024;
constexpr int kMaxCorners = 256;
constexpr int kQueryNodes = 4096;
// How far above or below the mesh a position may be and still count as standing on it.
constexpr float kStandingHeight = 2.0f;

// Recast's area 0 is "not walkable", so navigation area k is Recast area k + 1; a polygon's
// Detour flags carry bit k for the query filters' area masks.
unsigned char recastArea(int area) { return static_cast<unsigned char>(area + 1); }
unsigned short areaFlag(unsigned char recast) { return static_cast<unsigned short>(1u << (recast - 1)); }

template <class T, void (*Free)(T*)>
struct Freed {
    void operator()(T* p) const { Free(p); }
};
using Heightfield = std::unique_ptr<rcHeightfield, Freed<rcHeightfield, rcFreeHeightField>>;
using Compact = std::unique_ptr<rcCompactHeightfield, Freed<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using Contours = std::unique_ptr<rcContourSet, Freed<rcContourSet, rcFreeContourSet>>;
using PolyMesh = std::unique_ptr<rcPolyMesh, Freed<rcPolyMesh, rcFreePolyMesh>>;
using Detail = std::unique_ptr<rcPolyMeshDetail, Freed<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

dtQueryFilter filterFor(int areaMask) {
    dtQueryFilter filter;
    filter.setIncludeFlags(static_cast<unsigned short>(static_cast<unsigned>(areaMask) & 0xffffu));
    filter.setExcludeFlags(0);
    return filter;
}

bool usable(int area) { return area >= 0 && area < nav::kAreaCount; }

}  // namespace

// ---- Building ----

Result<std::unique_ptr<NavMesh>> NavMesh::build(const std::vector<NavQuad>& quads, const Settings& s) {
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    for (const NavQuad& q : quads) {
        if (!usable(q.area)) continue;
        const int base = static_cast<int>(verts.size() / 3);
        for (const Vec3& c : q.corners) {
            if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.z)) return makeError("a surface is not finite");
            verts.insert(verts.end(), {c.x, c.y, c.z});
        }
        tris.insert(tris.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        areas.insert(areas.end(), 2, recastArea(q.area));
    }
    if (tris.empty()) return makeError("there are no walkable surfaces");

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = 45.0f;
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = kMaxVertsPerPoly;
    cfg.detailSampleDist = 6.0f * cfg.cs;
    cfg.detailSampleMaxError = cfg.ch;
    const int vertCount = static_cast<int>(verts.size() / 3);
    const int triCount = static_cast<int>(tris.size() / 3);
    rcCalcBounds(verts.data(), vertCount, cfg.bmin, cfg.bmax);
    // Recast puts a surface on the top of the cell it falls in. With the floor of the grid a hair
    // under one cell below the lowest surface, that top is the surface itself, not up to a cell
    // above it, and points on the mesh keep the surfaces' own heights.
    cfg.bmin[1] -= cfg.ch * (1.0f - 1e-3f);
    cfg.bmax[1] += s.agentHeight + 1.0f;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // A single tile: Detour's polygon indices are 16 bits, and a map is a few hundred units wide.
    if (cfg.width > 4096 || cfg.height > 4096) return makeError("the walkable surfaces span too wide an area");

    rcContext ctx(false);
    Heightfield solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch) ||
        !rcRasterizeTriangles(&ctx, verts.data(), vertCount, tris.data(), areas.data(), triCount, *solid,
                              cfg.walkableClimb)) {
        return makeError("the surfaces could not be rasterised");
    }
    // Only the walkable surfaces are rasterised, nothing stands on them and they lie flat, so
    // Recast's filters for obstacles, ledges and low ceilings would find nothing (and the ledge
    // filter costs a tenth of the build); the erosion below keeps pedestrians off the edges.

    Compact compact(rcAllocCompactHeightfield());
    if (!compact || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *compact) ||
        !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *compact) ||
        // Monotone regions build in half the time of watershed ones on a map; their polygons are
        // longer and thinner, which the straight paths through them do not show.
        !rcBuildRegionsMonotone(&ctx, *compact, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        return makeError("the walkable regions could not be found");
    }
    solid.reset();
    Contours contours(rcAllocContourSet());
    PolyMesh polys(rcAllocPolyMesh());
    Detail detail(rcAllocPolyMeshDetail());
    if (!contours || !polys || !detail ||
        !rcBuildContours(&ctx, *compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours) ||
        !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *polys) ||
        !rcBuildPolyMeshDetail(&ctx, *polys, *compact, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail)) {
        return makeError("the polygons could not be built");
    }
    if (polys->npolys == 0) return makeError("the walkable surfaces are too narrow for a pedestrian");
    // Every query filter includes polygons by their flags; left at 0 they would match none.
    for (int i = 0; i < polys->npolys; ++i) {
        if (polys->areas[i] != RC_NULL_AREA) polys->flags[i] = areaFlag(polys->areas[i]);
    }

    dtNavMeshCreateParams params{};
    params.verts = polys->verts;
    params.vertCount = polys->nverts;
    params.polys = polys->polys;
    params.polyAreas = polys->areas;
    params.polyFlags = polys->flags;
    params.polyCount = polys->npolys;
    params.nvp = polys->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentClimb;
    rcVcopy(params.bmin, polys->bmin);
    rcVcopy(params.bmax, polys->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) return makeError("the navigation data could not be made");

    std::unique_ptr<NavMesh> out(new NavMesh());
    out->polygons_ = polys->npolys;
    out->mesh_ = dtAllocNavMesh();
    if (!out->mesh_ || dtStatusFailed(out->mesh_->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);  // the mesh takes the data only when its init succeeds
        return makeError("the navigation mesh could not be set up");
    }
    out->query_ = dtAllocNavMeshQuery();
    if (!out->query_ || dtStatusFailed(out->query_->init(out->mesh_, kQueryNodes))) {
        return makeError("the navigation queries could not be set up");
    }
    return out;
}

NavMesh::~NavMesh() {
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
}

// ---- Queries ----

std::optional<NavMesh::Nearest> NavMesh::nearest(Vec3 center, Vec3 halfExtents, int areaMask) const {
    const dtQueryFilter filter = filterFor(areaMask);
    dtPolyRef ref = 0;
    Vec3 point = center;
    if (dtStatusFailed(query_->findNearestPoly(&center.x, &halfExtents.x, &filter, &ref, &point.x)) || ref == 0) {
        return std::nullopt;
    }
    unsigned char area = 0;
    mesh_->getPolyArea(ref, &area);
    return Nearest{point, area - 1};
}

NavPath NavMesh::findPath(Vec3 from, Vec3 to, int areaMask) const {
    NavPath out;
    const dtQueryFilter filter = filterFor(areaMask);
    const Vec3 reach(kStandingHeight);
    dtPolyRef startRef = 0;
    dtPolyRef endRef = 0;
    Vec3 start = from;
    Vec3 end = to;
    query_->findNearestPoly(&from.x, &reach.x, &filter, &startRef, &start.x);
    query_->findNearestPoly(&to.x, &reach.x, &filter, &endRef, &end.x);
    if (startRef == 0 || endRef == 0) return out;

    dtPolyRef polys[kMaxPathPolys];
    int polyCount = 0;
    const dtStatus found = query_->findPath(startRef, endRef, &start.x, &end.x, &filter, polys, &polyCount, kMaxPathPolys);
    if (dtStatusFailed(found) || polyCount == 0) return out;
    const bool partial = dtStatusDetail(found, DT_PARTIAL_RESULT) || polys[polyCount - 1] != endRef;
    if (partial) {
        // Walk to the reachable point nearest the destination.
        query_->closestPointOnPoly(polys[polyCount - 1], &to.x, &end.x, nullptr);
    }
    float corners[kMaxCorners * 3];
    int cornerCount = 0;
    if (dtStatusFailed(query_->findStraightPath(&start.x, &end.x, polys, polyCount, corners, nullptr, nullptr,
                                                &cornerCount, kMaxCorners))) {
        return out;
    }
    out.corners.reserve(static_cast<std::size_t>(cornerCount));
    for (int i = 0; i < cornerCount; ++i) out.corners.emplace_back(corners[3 * i], corners[3 * i + 1], corners[3 * i + 2]);
    out.status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
    return out;
}

bool NavMesh::clearLine(Vec3 from, Vec3 to, int areaMask) const {
    const dtQueryFilter filter = filterFor(areaMask);
    const Vec3 reach(kStandingHeight);
    dtPolyRef startRef = 0;
    Vec3 start = from;
    if (dtStatusFailed(query_->findNearestPoly(&from.x, &reach.x, &filter, &startRef, &start.x)) || startRef == 0) {
        return true;
    }
    float t = 0.0f;
    Vec3 normal(0.0f);
    dtPolyRef crossed[64];
    int crossedCount = 0;
    if (dtStatusFailed(query_->raycast(startRef, &start.x, &to.x, &filter, &t, &normal.x, crossed, &crossedCount, 64))) {
        return true;
    }
    return t >= 1.0f;  // Detour's "reached the end" is the largest float
}

// ---- The world's navigation ----

NavigationWorld::NavigationWorld(World& world) : world_(world) {}

void NavigationWorld::addSurface(NavMeshSurface& surface) {
    surfaces_.emplace_back(&surface);
    dirty_ = true;
}

void NavigationWorld::removeSurface(NavMeshSurface& surface) {
    std::erase_if(surfaces_, [&](const Ref<NavMeshSurface>& s) { return s.get() == &surface || !s; });
    dirty_ = true;
}

const NavMesh* NavigationWorld::mesh() {
    if (dirty_) rebuild();
    return mesh_.get();
}

void NavigationWorld::rebuild() {
    dirty_ = false;
    ++meshBuilds_;
    crowd_.reset();  // it walks on the old mesh
    mesh_.reset();
    std::vector<NavQuad> quads;
    for (const auto& s : surfaces_) {
        if (const NavMeshSurface* surface = s.get()) quads.push_back(quadOf(*surface));
    }
    if (quads.empty()) return;
    auto built = NavMesh::build(quads);
    if (!built) {
        log::error("The navigation mesh could not be built: " + built.error().message);
        return;
    }
    mesh_ = std::move(*built);
}

NavQuad quadOf(const NavMeshSurface& surface) {
    const SceneObject& o = surface.object();
    NavQuad q;
    q.area = surface.area();
    q.corners[0] = o.transformPoint({-0.5f, 0.0f, -0.5f});
    q.corners[1] = o.transformPoint({-0.5f, 0.0f, 0.5f});
    q.corners[2] = o.transformPoint({0.5f, 0.0f, 0.5f});
    q.corners[3] = o.transformPoint({0.5f, 0.0f, -0.5f});
    return q;
}

}  // namespace ve::detail
