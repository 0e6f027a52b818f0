/*
 * Turns flat road boxes into a graph of directed edges and plans drivable routes over it. Build
 * cuts every piece at its crossings and stores each stretch as two neighbouring edges, one per
 * direction; Place and PointOnStretch rely on that pairing. Plan puts start and goal on their
 * nearest stretches, searches for the cheapest chain of edges, and then lays out points with
 * LanePoint and AddCorner. AvoidNear changes edge costs, so it affects only the plans made after
 * it.
 */
#include "drive/road_graph.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>
#include <utility>

namespace Veltra {

namespace {

// Two points closer than this are one junction.
constexpr float kSamePoint = 0.5f;
// Pieces closer to parallel than this (the sine of the angle between them) never meet.
constexpr float kParallel = 0.2f;
// Turning round on the road costs as much as this many metres of driving.
constexpr float kTurnRound = 80.0f;
// A turn across the other lane takes longer than one into the near lane.
constexpr float kNearTurn = 4.0f;
constexpr float kFarTurn = 8.0f;
// How far along its lane the route first joins it, so the bus merges rather than cuts across.
constexpr float kMergeDistance = 6.0f;

// For unit vectors this is the sine of the angle from a to b: 0 when parallel, 1 or -1 at a right
// angle.
float cross(ve::Vec2 a, ve::Vec2 b) { return a.x * b.y - a.y * b.x; }

// A place where a piece is divided; t is the distance in metres from the start of the piece.
struct Cut {
    float t = 0.0f;
    ve::Vec2 at{0.0f};
    bool junction = false;
};

// Returns the first node within kSamePoint, or adds a new one. Crossings found from several pairs
// of pieces thus share a node, which is what connects their edges.
int nodeAt(std::vector<ve::Vec2>& nodes, ve::Vec2 at) {
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (glm::length(nodes[i] - at) < kSamePoint) return static_cast<int>(i);
    }
    nodes.push_back(at);
    return static_cast<int>(nodes.size()) - 1;
}

// The cuts of one piece in order along it: its junctions, and its ends unless they are stubs.
std::vector<Cut> piecesCuts(const RoadPiece& piece, std::vector<Cut> junctions) {
    const ve::Vec2 start = piece.centre - piece.along * (piece.length / 2);
    std::vector<Cut> cuts = std::move(junctions);
    std::stable_sort(cuts.begin(), cuts.end(), [](const Cut& a, const Cut& b) { return a.t < b.t; });
    // Fixed before any end is added, so a piece that meets no other keeps both ends however short
    // it is.
    const bool anyJunction = !cuts.empty();
    // An end within a road's width of the nearest junction is the overhang of a corner, not a road.
    const auto stub = [&](float distance) { return anyJunction && distance < piece.width; };
    // On a piece 8 wide, a first junction at t = 4 makes the start a stub and the road begins at
    // the junction; with the junction at t = 30 the start is kept as a dead end. A junction within
    // kSamePoint serves as the end itself.
    if (cuts.empty() || cuts.front().t > kSamePoint) {
        if (!stub(cuts.empty() ? piece.length : cuts.front().t)) cuts.insert(cuts.begin(), Cut{0.0f, start, false});
    }
    if (cuts.empty() || cuts.back().t < piece.length - kSamePoint) {
        const float last = cuts.empty() ? 0.0f : cuts.back().t;
        if (!stub(piece.length - last)) cuts.push_back(Cut{piece.length, start + piece.along * piece.length, false});
    }
    return cuts;
}

}  // namespace

// Projects the box's own right and forward axes onto the ground, so a tilted box counts only with
// its flat extent. The longer side becomes the direction of the road: an unrotated box scaled 8 by
// 100 gives length 100 and width 8, running along its forward axis.
RoadPiece RoadPieceFromBox(ve::Vec3 position, ve::Quat rotation, ve::Vec3 scale) {
    const ve::Vec2 x = Flat(rotation * ve::kRight);
    const ve::Vec2 z = Flat(rotation * ve::kForward);
    const float sx = std::abs(scale.x) * glm::length(x);
    const float sz = std::abs(scale.z) * glm::length(z);
    RoadPiece piece;
    piece.centre = Flat(position);
    const ve::Vec2 longer = sz >= sx ? z : x;
    // Normalising a vector of almost no length would give unusable numbers, so such a box gets a
    // fixed direction.
    piece.along = glm::length(longer) > 1e-4f ? glm::normalize(longer) : ve::Vec2(0.0f, 1.0f);
    piece.length = std::max(sx, sz);
    piece.width = std::min(sx, sz);
    return piece;
}

RoadGraph RoadGraph::Build(const std::vector<RoadPiece>& pieces) {
    std::vector<std::vector<Cut>> junctions(pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        for (std::size_t j = i + 1; j < pieces.size(); ++j) {
            const RoadPiece& a = pieces[i];
            const RoadPiece& b = pieces[j];
            const float denom = cross(a.along, b.along);
            if (std::abs(denom) < kParallel) continue;
            const ve::Vec2 aStart = a.centre - a.along * (a.length / 2);
            const ve::Vec2 bStart = b.centre - b.along * (b.length / 2);
            // Solves aStart + a.along * t = bStart + b.along * s. With a starting at (0, 0) along
            // (1, 0) and b starting at (30, -20) along (0, 1), t is 30, s is 20 and they cross at
            // (30, 0).
            const float t = cross(bStart - aStart, b.along) / denom;
            const float s = cross(bStart - aStart, a.along) / denom;
            // Half a metre of slack lets pieces that just fail to touch still join; the clamps
            // below then bring t and s back onto the pieces.
            if (t < -kSamePoint || t > a.length + kSamePoint || s < -kSamePoint || s > b.length + kSamePoint) continue;
            const ve::Vec2 at = aStart + a.along * t;
            junctions[i].push_back(Cut{std::clamp(t, 0.0f, a.length), at, true});
            junctions[j].push_back(Cut{std::clamp(s, 0.0f, b.length), at, true});
        }
    }
    RoadGraph graph;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (pieces[i].length <= kSamePoint || pieces[i].width <= 0.0f) continue;
        const std::vector<Cut> cuts = piecesCuts(pieces[i], junctions[i]);
        for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
            const float length = glm::length(cuts[k + 1].at - cuts[k].at);
            if (length <= kSamePoint) continue;
            const int from = nodeAt(graph.nodes_, cuts[k].at);
            const int to = nodeAt(graph.nodes_, cuts[k + 1].at);
            if (from == to) continue;
            const ve::Vec2 direction = (graph.nodes_[to] - graph.nodes_[from]) / length;
            // The middle of one half of the road: 2 m from the centre line on a road 8 wide.
            const float lane = pieces[i].width / 4;
            // The two directions must be added together and in this order. It gives the forward
            // edge an even index with its opposite right after it.
            graph.edges_.push_back(Edge{from, to, length, lane, direction});
            graph.edges_.push_back(Edge{to, from, length, lane, -direction});
        }
    }
    graph.leaving_.assign(graph.nodes_.size(), {});
    for (std::size_t e = 0; e < graph.edges_.size(); ++e) {
        graph.leaving_[graph.edges_[e].from].push_back(static_cast<int>(e));
    }
    return graph;
}

// Looks at forward edges only, hence the step of two. The offset is positive on the right of the
// edge's direction, and Plan uses its sign to choose the side of the road. An empty graph yields a
// default Placement, so callers check for edges first.
RoadGraph::Placement RoadGraph::Place(ve::Vec2 point) const {
    Placement best;
    float nearest = std::numeric_limits<float>::infinity();
    for (std::size_t e = 0; e < edges_.size(); e += 2) {
        const Edge& edge = edges_[e];
        const ve::Vec2 start = nodes_[edge.from];
        const float along = std::clamp(glm::dot(point - start, edge.direction), 0.0f, edge.length);
        const ve::Vec2 foot = start + edge.direction * along;
        const float d = glm::length(point - foot);
        if (d < nearest) {
            nearest = d;
            best = Placement{static_cast<int>(e), along, glm::dot(point - foot, RightOf(edge.direction))};
        }
    }
    return best;
}

// The offset is to the right of the edge's own direction, so an edge and its opposite get lanes on
// different sides of the centre line.
ve::Vec2 RoadGraph::LanePoint(int edge, float along) const {
    const Edge& e = edges_[edge];
    return nodes_[e.from] + e.direction * along + RightOf(e.direction) * e.laneOffset;
}

float RoadGraph::TurnCost(int in, int out) const {
    if (out == Reverse(in)) return kTurnRound;
    const ve::Vec2 a = edges_[in].direction;
    const ve::Vec2 b = edges_[out].direction;
    // Bends of up to about 18 degrees count as straight on and cost nothing.
    if (glm::dot(a, b) > 0.95f) return 0.0f;
    return glm::dot(b, RightOf(a)) > 0.0f ? kNearTurn : kFarTurn;
}

void RoadGraph::AddCorner(std::vector<ve::Vec2>& points, int in, int out) const {
    const Edge& a = edges_[in];
    const Edge& b = edges_[out];
    const ve::Vec2 node = nodes_[a.to];
    const ve::Vec2 ra = RightOf(a.direction);
    const ve::Vec2 rb = RightOf(b.direction);
    const float lane = (a.laneOffset + b.laneOffset) / 2;
    // The cosine of the turn: 1 straight on, 0 at a right angle, -1 when turning back. Near -1 the
    // division by 1 + facing below would run off towards infinity, so that case gets its own
    // points.
    const float facing = glm::dot(ra, rb);
    if (facing < -0.95f) {
        // Round the node in a half circle from one lane to the other.
        points.push_back(node + ra * a.laneOffset);
        points.push_back(node + a.direction * (1.5f * lane));
        points.push_back(node + rb * b.laneOffset);
        return;
    }
    // Where the two lanes' lines cross.
    points.push_back(node + (ra + rb) * (lane / (1.0f + facing)));
}

// Compares driving straight along the goal's lane with every way of arriving there through the
// graph. Gives nothing when the graph is empty or no chain of edges leads to the goal.
std::optional<RoadGraph::Route> RoadGraph::Plan(ve::Vec2 from, ve::Vec2 heading, ve::Vec2 goal) const {
    if (edges_.empty()) return std::nullopt;
    const Placement start = Place(from);
    const Placement end = Place(goal);
    const float goalLength = edges_[end.edge].length;
    // The goal is reached on the lane of its own side of the road.
    const int goalEdge = end.offset >= 0.0f ? end.edge : Reverse(end.edge);
    // Distances on the opposite edge run from its own start: a goal 30 along a 100 m stretch is at
    // 70 on the other lane.
    const float goalAlong = goalEdge == end.edge ? end.along : goalLength - end.along;

    // Setting off against the heading is charged as a turn; a heading of no length favours neither
    // direction.
    const auto headingCost = [&](int edge) {
        return glm::length(heading) > 1e-4f && glm::dot(heading, edges_[edge].direction) < 0.0f ? kTurnRound : 0.0f;
    };
    struct Option {
        int edge;
        float along;
    };
    const float startLength = edges_[start.edge].length;
    const Option options[2] = {{start.edge, start.along}, {Reverse(start.edge), startLength - start.along}};

    // Best so far: the cost and how the route goes (edges driven in full after the start edge).
    float bestCost = std::numeric_limits<float>::infinity();
    std::vector<int> bestEdges;
    int bestStart = -1;
    float bestStartAlong = 0.0f;

    for (const Option& option : options) {
        // Applies only when the goal lies ahead on the same lane, or at most kSamePoint behind.
        // From 20 to 50 costs 30; from 50 to 20 is left to the search, which has to come round
        // again.
        if (option.edge == goalEdge && option.along <= goalAlong + kSamePoint) {
            const float cost = headingCost(option.edge) + (goalAlong - option.along);
            if (cost < bestCost) {
                bestCost = cost;
                bestEdges.clear();
                bestStart = option.edge;
                bestStartAlong = option.along;
            }
        }
    }

    // Dijkstra over edges driven in full: cost[e] is the cheapest way to have just driven e.
    const std::size_t n = edges_.size();
    std::vector<float> cost(n, std::numeric_limits<float>::infinity());
    std::vector<int> previous(n, -1);
    std::vector<int> startOf(n, -1);
    using Entry = std::pair<float, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    for (const Option& option : options) {
        // Only the rest of the start edge is driven: 20 along a 100 m edge leaves 80, or 160 if
        // the vehicle faces the other way.
        const float c = headingCost(option.edge) + (edges_[option.edge].length - option.along) +
                        edges_[option.edge].extraCost;
        if (c < cost[option.edge]) {
            cost[option.edge] = c;
            startOf[option.edge] = option.edge;
            previous[option.edge] = -1;
            open.push({c, option.edge});
        }
    }
    while (!open.empty()) {
        const auto [c, e] = open.top();
        open.pop();
        // An edge is queued again whenever a cheaper way is found, so older, dearer entries are
        // skipped here.
        if (c > cost[e]) continue;
        for (int next : leaving_[edges_[e].to]) {
            // The turn depends on the edge driven in on, which is why costs are kept per edge and
            // not per node. A cost of 80, a near turn and a 50 m edge make 134.
            const float through = c + TurnCost(e, next) + edges_[next].length + edges_[next].extraCost;
            if (through < cost[next]) {
                cost[next] = through;
                previous[next] = e;
                startOf[next] = startOf[e];
                open.push({through, next});
            }
        }
    }
    for (int e = 0; e < static_cast<int>(n); ++e) {
        if (edges_[e].to != edges_[goalEdge].from || !std::isfinite(cost[e])) continue;
        // The goal edge is driven only as far as the goal, so goalAlong is added instead of its
        // full length.
        const float total = cost[e] + TurnCost(e, goalEdge) + goalAlong;
        if (total >= bestCost) continue;
        bestCost = total;
        bestEdges.clear();
        // Follows previous back to the start edge, marked by -1, then puts the chain in driving
        // order. The goal edge is appended last, after the start has been read from the front.
        for (int at = e; at != -1; at = previous[at]) bestEdges.push_back(at);
        std::reverse(bestEdges.begin(), bestEdges.end());
        bestStart = bestEdges.front();
        bestStartAlong = bestStart == options[0].edge ? options[0].along : options[1].along;
        bestEdges.push_back(goalEdge);
    }
    if (bestStart < 0) return std::nullopt;

    Route route;
    route.points.push_back(from);
    if (bestEdges.empty()) {
        // On the goal's own lane already, short of it.
        const float merge = std::min(bestStartAlong + kMergeDistance, goalAlong);
        // Left out when it would fall on the goal point added below: from 20, a goal at 50 gets a
        // merge point at 26, a goal at 24 none.
        if (merge < goalAlong - kSamePoint) route.points.push_back(LanePoint(bestStart, merge));
    } else {
        const float startLane = edges_[bestStart].length;
        const float merge = bestStartAlong + kMergeDistance;
        // Skipped near the end of the edge so that it does not crowd the corner: on 100 m,
        // starting at 20 gives a point at 26, starting at 90 gives none.
        if (merge < startLane - kMergeDistance) route.points.push_back(LanePoint(bestStart, merge));
        for (std::size_t k = 0; k + 1 < bestEdges.size(); ++k) AddCorner(route.points, bestEdges[k], bestEdges[k + 1]);
    }
    route.points.push_back(LanePoint(goalEdge, goalAlong));
    // Measured along the points themselves, so it differs from cost, which also holds turns and
    // extra charges.
    for (std::size_t k = 1; k < route.points.size(); ++k) {
        route.length += glm::length(route.points[k] - route.points[k - 1]);
    }
    route.cost = bestCost;
    return route;
}

// Measures to the lane, not the centre line, so one direction can be charged alone: on a road 8
// wide, a point 3 m right of the centre with radius 2 touches only the right lane. Repeated calls
// add up, and the search in Plan relies on costs that are not negative.
void RoadGraph::AvoidNear(ve::Vec2 point, float radius, float cost) {
    for (std::size_t e = 0; e < edges_.size(); ++e) {
        Edge& edge = edges_[e];
        const ve::Vec2 start = LanePoint(static_cast<int>(e), 0.0f);
        const float along = std::clamp(glm::dot(point - start, edge.direction), 0.0f, edge.length);
        if (glm::length(point - (start + edge.direction * along)) < radius) edge.extraCost += cost;
    }
}

// The stretch number wraps round and t is held between 0 and 1, so neither can run off the graph.
// Doubling the number picks the forward edge of the pair; the point is on the centre line, not in
// a lane.
std::pair<ve::Vec2, ve::Vec2> RoadGraph::PointOnStretch(std::size_t stretch, float t) const {
    if (edges_.empty()) return {ve::Vec2(0.0f), ve::Vec2(0.0f, 1.0f)};
    const Edge& e = edges_[2 * (stretch % StretchCount())];
    return {nodes_[e.from] + e.direction * (e.length * std::clamp(t, 0.0f, 1.0f)), e.direction};
}

}  // namespace Veltra
