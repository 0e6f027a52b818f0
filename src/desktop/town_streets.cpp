#include "desktop/town_streets.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>

#include "desktop/town_painter.h"

namespace veltra_desktop::town {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

struct Span {
    float from;
    float to;
};

// Where other roads (or zebras) cross this one, along its length (from its centre).
std::vector<Span> junctionsOn(const Box& road, const std::vector<Box>& roads, bool alongDepth) {
    const Vec2 axis = alongDepth ? road.forward : road.right;
    const Vec2 side = alongDepth ? road.right : road.forward;
    const float halfWidth = alongDepth ? road.halfWidth : road.halfDepth;
    std::vector<Span> spans;
    for (const Box& other : roads) {
        if (&other == &road) continue;
        float lo = INFINITY;
        float hi = -INFINITY;
        float sideLo = INFINITY;
        float sideHi = -INFINITY;
        for (const Vec2& c : other.corners()) {
            lo = std::min(lo, glm::dot(c - road.center, axis));
            hi = std::max(hi, glm::dot(c - road.center, axis));
            sideLo = std::min(sideLo, glm::dot(c - road.center, side));
            sideHi = std::max(sideHi, glm::dot(c - road.center, side));
        }
        // It must cross the whole width of this road, not run alongside it.
        if (sideLo > -halfWidth + 0.1f || sideHi < halfWidth - 0.1f) continue;
        spans.push_back({lo, hi});
    }
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.from < b.from; });
    return spans;
}

// Where two roads meet, the pavement's corner between them is rounded off: the road fills it up
// to an arc of this radius, and the kerbs that run up to the corner stop where the arc begins.
constexpr float kCornerRadius = 3.0f;
// A kerb lies on the road's side of the walkway's edge and reaches a little over it, so no seam of
// road shows between the two where the edge falls between pixels.
constexpr float kKerbWidth = 0.3f;
constexpr float kKerbOverlap = 0.06f;
constexpr float kKerbMiddle = (kKerbWidth - kKerbOverlap) * 0.5f;  // from the edge, outwards

struct RoundedCorner {
    Vec2 at;           // the pavement's corner
    Vec2 alongRoad;    // the two ways its kerbs run from it, into the pavement's sides
    Vec2 acrossRoad;
};

std::vector<RoundedCorner> roundedCorners(const std::vector<Box>& roads, const std::vector<Box>& walkable) {
    auto walkableAt = [&](Vec2 p) {
        return std::any_of(walkable.begin(), walkable.end(), [&](const Box& b) { return b.contains(p); });
    };
    std::vector<RoundedCorner> corners;
    for (const Box& a : roads) {
        if (a.halfDepth < a.halfWidth) continue;  // each crossing once: from its road along z
        for (const Span& s : junctionsOn(a, roads, true)) {
            for (float along : {s.from, s.to}) {
                const float out = along == s.from ? -1.0f : 1.0f;
                for (float across : {-a.halfWidth, a.halfWidth}) {
                    const float sideOut = across < 0.0f ? -1.0f : 1.0f;
                    const RoundedCorner corner{a.at(across, along), a.forward * out, a.right * sideOut};
                    if (walkableAt(corner.at + corner.alongRoad + corner.acrossRoad)) corners.push_back(corner);
                }
            }
        }
    }
    return corners;
}

// A kerb along each edge of a walkway that meets a road.
void paintKerbs(Pen& pen, const Box& walk, const std::vector<Box>& roads, const std::vector<RoundedCorner>& rounded) {
    if (!pen.visible(walk)) return;
    auto roundedAt = [&](Vec2 p) {
        return std::any_of(rounded.begin(), rounded.end(),
                           [&](const RoundedCorner& r) { return glm::length(r.at - p) < 0.05f; });
    };
    const auto c = walk.corners();
    for (int i = 0; i < 4; ++i) {
        Vec2 a = c[static_cast<std::size_t>(i)];
        Vec2 b = c[static_cast<std::size_t>((i + 1) % 4)];
        const Vec2 outward = glm::normalize((a + b) * 0.5f - walk.center);
        const Vec2 beyond = (a + b) * 0.5f + outward * 0.5f;
        if (std::none_of(roads.begin(), roads.end(), [&](const Box& r) { return r.contains(beyond); })) continue;
        const float length = glm::length(b - a);
        const Vec2 way = (b - a) / length;
        const float trimA = roundedAt(a) ? kCornerRadius : 0.0f;
        const float trimB = roundedAt(b) ? kCornerRadius : 0.0f;
        if (trimA + trimB >= length) continue;
        a += way * trimA;
        b -= way * trimB;
        pen.line(a + outward * kKerbMiddle, b + outward * kKerbMiddle, kKerbWidth + kKerbOverlap, look::kKerb);
    }
}

// The road fills each rounded corner up to an arc round a centre that stands kCornerRadius off
// both kerbs, and the kerb follows the arc, on its road side as along the straight edges.
void paintCorners(Pen& pen, const std::vector<RoundedCorner>& corners) {
    constexpr int kSteps = 8;
    for (const RoundedCorner& corner : corners) {
        const Vec2 centre = corner.at + (corner.alongRoad + corner.acrossRoad) * kCornerRadius;
        if (!pen.visible(centre, kCornerRadius * 1.5f)) continue;
        auto arc = [&](int k, float radius) {
            const float t = static_cast<float>(k) / static_cast<float>(kSteps) * kPi * 0.5f;
            return centre - corner.alongRoad * (radius * std::cos(t)) - corner.acrossRoad * (radius * std::sin(t));
        };
        std::array<Vec2, kSteps + 2> fan{};
        fan[0] = corner.at;
        for (int k = 0; k <= kSteps; ++k) fan[static_cast<std::size_t>(k + 1)] = arc(k, kCornerRadius);
        pen.fan(fan.data(), kSteps + 2, look::kAsphalt);
        // The kerb as a band of pieces that share their ends, so no notch shows where two meet.
        const float inner = kCornerRadius - kKerbOverlap;
        const float outer = kCornerRadius + kKerbWidth;
        for (int k = 0; k < kSteps; ++k) {
            pen.polygon({arc(k, inner), arc(k, outer), arc(k + 1, outer), arc(k + 1, inner)}, look::kKerb);
        }
    }
}

void paintMarkings(Pen& pen, const Box& road, const std::vector<Box>& roads, const std::vector<Box>& crossings) {
    const bool alongDepth = road.halfDepth >= road.halfWidth;
    const float half = alongDepth ? road.halfDepth : road.halfWidth;
    const float width = alongDepth ? road.halfWidth : road.halfDepth;
    auto at = [&](float along, float across) { return alongDepth ? road.at(across, along) : road.at(along, -across); };
    std::vector<Span> spans = junctionsOn(road, roads, alongDepth);
    const std::vector<Span> zebras = junctionsOn(road, crossings, alongDepth);
    spans.insert(spans.end(), zebras.begin(), zebras.end());
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.from < b.from; });
    constexpr float kDash = 3.0f;
    constexpr float kGap = 3.0f;
    constexpr float kLine = 0.18f;
    const float edge = width - 0.7f;
    // Edge lines and the dashed centre line, broken where another road or a zebra crosses, with a
    // give-way line across the lane coming up to it: traffic keeps to the right, and `across`
    // runs to the right of a driver heading up the road.
    float start = -half;
    auto edgeRun = [&](float from, float to) {
        if (to - from < 0.5f) return;
        pen.line(at(from, edge), at(to, edge), kLine, look::kMarking);
        pen.line(at(from, -edge), at(to, -edge), kLine, look::kMarking);
        for (float d = from + 1.5f; d + kDash < to - 1.0f; d += kDash + kGap) {
            pen.line(at(d, 0.0f), at(d + kDash, 0.0f), kLine * 1.1f, look::kMarking);
        }
    };
    for (const Span& s : spans) {
        edgeRun(start, s.from);
        if (s.from > -half + 2.0f) pen.line(at(s.from - 1.2f, 0.0f), at(s.from - 1.2f, edge), 0.4f, look::kMarking);
        if (s.to < half - 2.0f) pen.line(at(s.to + 1.2f, 0.0f), at(s.to + 1.2f, -edge), 0.4f, look::kMarking);
        start = std::max(start, s.to);
    }
    edgeRun(start, half);
}

// The part of a road that a box's long axis lies over, along that axis from the box's centre.
std::optional<Span> overRoad(const Box& box, Vec2 axis, const std::vector<Box>& roads) {
    for (const Box& road : roads) {
        if (!road.contains(box.center)) continue;
        float lo = INFINITY;
        float hi = -INFINITY;
        for (const Vec2& c : road.corners()) {
            lo = std::min(lo, glm::dot(c - box.center, axis));
            hi = std::max(hi, glm::dot(c - box.center, axis));
        }
        return Span{lo, hi};
    }
    return std::nullopt;
}

void paintCrossing(Pen& pen, const Box& crossing, const std::vector<Box>& roads) {
    // The stripes run with the traffic and stand side by side across the road, as many as fit
    // between the kerbs with room to spare, and centred between them.
    constexpr float kStripe = 0.55f;
    constexpr float kPitch = 1.1f;
    constexpr float kClear = kKerbWidth + 0.25f;  // from the road's edge to the first stripe
    const bool alongDepth = crossing.halfDepth >= crossing.halfWidth;
    const float half = alongDepth ? crossing.halfDepth : crossing.halfWidth;
    const float thick = alongDepth ? crossing.halfWidth : crossing.halfDepth;
    auto at = [&](float along, float across) {
        return alongDepth ? crossing.at(across, along) : crossing.at(along, across);
    };
    const std::optional<Span> road = overRoad(crossing, alongDepth ? crossing.forward : crossing.right, roads);
    if (!road) return;
    const float lo = std::max(road->from, -half) + kClear;
    const float hi = std::min(road->to, half) - kClear;
    const int stripes = static_cast<int>(std::floor((hi - lo + kPitch - kStripe) / kPitch));
    const float first = (lo + hi) * 0.5f - static_cast<float>(stripes - 1) * kPitch * 0.5f;
    for (int k = 0; k < stripes; ++k) {
        const float d = first + static_cast<float>(k) * kPitch;
        pen.line(at(d, -thick + 0.2f), at(d, thick - 0.2f), kStripe, look::kMarking);
    }
}

}  // namespace

void paintStreets(Pen& pen, const Streets& streets) {
    for (const Box& r : streets.roads) pen.box(r, look::kAsphalt);
    for (const Box& p : streets.pavements) pen.box(p, look::kPavement);
    for (const Box& s : streets.squares) {
        pen.box(s, look::kSquare);
        pen.box(s.grown(-4.0f), look::kLawn);
    }
    std::vector<Box> walkable = streets.pavements;
    walkable.insert(walkable.end(), streets.squares.begin(), streets.squares.end());
    const std::vector<RoundedCorner> corners = roundedCorners(streets.roads, walkable);
    for (const Box& w : walkable) paintKerbs(pen, w, streets.roads, corners);
    paintCorners(pen, corners);
    for (const Box& r : streets.roads) paintMarkings(pen, r, streets.roads, streets.crossings);
    for (const Box& c : streets.crossings) paintCrossing(pen, c, streets.roads);
}

}  // namespace veltra_desktop::town
