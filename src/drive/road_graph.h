#pragma once
// The roads of a map as a graph a driver can plan on: the straight road pieces the map is laid
// out with meet at junctions (nodes), and each stretch of road between two nodes is driven in
// either direction on its own lane, on the right-hand side. A route runs from wherever the bus
// stands to a point beside a road (a halt, the fuel shed), arriving on the side of the road
// where that point is, so the bus stops with the halt beside its door.
//
// Everything here works in the ground plane: a Vec2 is (x, z) of the world.

#include <cstddef>
#include <optional>
#include <vector>

#include "platform/math.h"

namespace Veltra {

// One straight piece of road: its middle, the unit direction of its length, its length and width.
struct RoadPiece {
    ve::Vec2 centre{0.0f};
    ve::Vec2 along{0.0f, 1.0f};
    float length = 0.0f;
    float width = 0.0f;
};

// A flat road object (its scale is its size) as a piece: the longer side is its length.
RoadPiece RoadPieceFromBox(ve::Vec3 position, ve::Quat rotation, ve::Vec3 scale);

// The right-hand side of a direction, with yaw turning +z toward +x.
inline ve::Vec2 RightOf(ve::Vec2 direction) { return {direction.y, -direction.x}; }
inline ve::Vec2 Flat(ve::Vec3 v) { return {v.x, v.z}; }

class RoadGraph {
public:
    struct Route {
        // From the start position along the lanes to the goal's lane point, corners included.
        std::vector<ve::Vec2> points;
        float length = 0.0f;
        // The length with what turning costs added: what routes are compared by.
        float cost = 0.0f;
    };

    // Junctions where two pieces' middle lines cross; the short stubs a piece reaches past its
    // last junction (shorter than the road is wide) are left out.
    static RoadGraph Build(const std::vector<RoadPiece>& pieces);

    bool Empty() const { return edges_.empty(); }
    std::size_t NodeCount() const { return nodes_.size(); }
    // Stretches of road between two nodes (each driven both ways).
    std::size_t StretchCount() const { return edges_.size() / 2; }

    // The way from `from` (facing `heading`) to the lane point beside `goal`; none when the
    // graph is empty or no road leads there. Turning round costs as much as a long detour, so a
    // route turns only where going on would be longer still.
    std::optional<Route> Plan(ve::Vec2 from, ve::Vec2 heading, ve::Vec2 goal) const;

    // Driving past `point` closer than `radius` (a place that ends the run, say) costs as much as
    // `cost` metres more: routes go round it when the way round is shorter than that.
    void AvoidNear(ve::Vec2 point, float radius, float cost);

    // A point on the middle line of stretch `stretch` (taken modulo the count) at share `t` of
    // its length, and the stretch's direction: a start point for sweeps over the roads.
    std::pair<ve::Vec2, ve::Vec2> PointOnStretch(std::size_t stretch, float t) const;

private:
    struct Edge {
        int from = 0;
        int to = 0;
        float length = 0.0f;
        float laneOffset = 0.0f;
        ve::Vec2 direction{0.0f};
        float extraCost = 0.0f;  // on top of the length, for what it passes
    };
    // Where a point lies on the network: the nearest stretch (its forward edge) and how far along.
    struct Placement {
        int edge = -1;
        float along = 0.0f;
        float offset = 0.0f;  // signed, positive on the forward edge's right
    };

    Placement Place(ve::Vec2 point) const;
    int Reverse(int edge) const { return edge ^ 1; }
    ve::Vec2 LanePoint(int edge, float along) const;
    // The lane corner between arriving on `in` and leaving on `out` at their shared node.
    void AddCorner(std::vector<ve::Vec2>& points, int in, int out) const;
    float TurnCost(int in, int out) const;

    std::vector<ve::Vec2> nodes_;
    std::vector<Edge> edges_;               // edge 2k and 2k+1 are the two ways of stretch k
    std::vector<std::vector<int>> leaving_;  // per node, the edges that start there
};

}  // namespace Veltra
