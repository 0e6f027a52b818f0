#include "desktop/guide_view.h"

#include <algorithm>
#include <cmath>

namespace veltra_desktop {

namespace {

using ve::Vec2;

constexpr float kMarkHalf = 4.0f;        // a halt's square on the minimap, half its side
constexpr float kEdgeArrowLength = 9.0f;  // an arrow on the minimap's edge
constexpr float kEdgeInset = 3.0f;
constexpr float kPointerLength = 26.0f;  // the map view's pointer
constexpr float kPointerInset = 44.0f;   // how far from the view's edge the pointer stands
constexpr float kPointerTopInset = 88.0f;  // clear of the line naming the halt at the top
constexpr float kLabelWidth = 90.0f;
constexpr float kLabelHeight = 24.0f;

std::vector<Vec2> square(Vec2 at, float half) {
    return {{at.x - half, at.y - half}, {at.x + half, at.y - half}, {at.x + half, at.y + half},
            {at.x - half, at.y + half}};
}

// A triangle with its tip at `tip`, pointing along the unit `direction`.
std::vector<Vec2> arrowHead(Vec2 tip, Vec2 direction, float length) {
    const Vec2 side{-direction.y, direction.x};
    const Vec2 base = tip - direction * length;
    return {tip, base + side * (length * 0.55f), base - side * (length * 0.55f)};
}

// How far along the ray from `from` (inside the box) it leaves the box.
float exitDistance(Vec2 from, Vec2 direction, float left, float top, float right, float bottom) {
    float t = INFINITY;
    if (direction.x > 1e-6f) t = std::min(t, (right - from.x) / direction.x);
    if (direction.x < -1e-6f) t = std::min(t, (left - from.x) / direction.x);
    if (direction.y > 1e-6f) t = std::min(t, (bottom - from.y) / direction.y);
    if (direction.y < -1e-6f) t = std::min(t, (top - from.y) / direction.y);
    return std::isfinite(t) ? std::max(0.0f, t) : 0.0f;
}

bool inside(Vec2 p, float left, float top, float right, float bottom) {
    return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
}

Vec2 unit(Vec2 v) {
    const float length = std::hypot(v.x, v.y);
    return length > 1e-6f ? v / length : Vec2{0.0f, -1.0f};
}

ve::Rgba8 faded(ve::Rgba8 c, float alpha) {
    c.a = static_cast<std::uint8_t>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * static_cast<float>(c.a)));
    return c;
}

}  // namespace

std::vector<GuideShape> minimapMarkShapes(const Camera& mapCamera, const ve::UiRect& area,
                                          const std::vector<ve::MinimapMark>& marks) {
    std::vector<GuideShape> shapes;
    const Vec2 middle = area.center();
    const float left = area.x + kEdgeInset;
    const float top = area.y + kEdgeInset;
    const float right = area.right() - kEdgeInset;
    const float bottom = area.bottom() - kEdgeInset;
    // Dim ones first, so a lit halt or the shed close by is drawn over them.
    auto rank = [](const ve::MinimapMark& m) { return m.kind == ve::MinimapMark::Kind::Halt ? 0 : 1; };
    std::vector<ve::MinimapMark> ordered = marks;
    std::stable_sort(ordered.begin(), ordered.end(), [&](const auto& a, const auto& b) { return rank(a) < rank(b); });
    for (const ve::MinimapMark& mark : ordered) {
        const Vec2 at = mapCamera.toScreen(mark.position);
        const bool lit = mark.kind == ve::MinimapMark::Kind::LitHalt;
        if (inside(at, left, top, right, bottom)) {
            switch (mark.kind) {
                case ve::MinimapMark::Kind::Halt:
                    shapes.push_back({square(at, kMarkHalf), guide_palette::kHaltDim, guide_palette::kHaltDim});
                    break;
                case ve::MinimapMark::Kind::LitHalt:
                    shapes.push_back({square(at, kMarkHalf + 1.0f), guide_palette::kHaltLit, guide_palette::kHaltEdge});
                    break;
                case ve::MinimapMark::Kind::Shed:
                    shapes.push_back({square(at, kMarkHalf), guide_palette::kShed, guide_palette::kHaltEdge});
                    break;
            }
        } else if (lit) {
            const Vec2 direction = unit(at - middle);
            const Vec2 tip = middle + direction * exitDistance(middle, direction, left, top, right, bottom);
            shapes.push_back({arrowHead(tip, direction, kEdgeArrowLength), guide_palette::kHaltLit,
                              guide_palette::kHaltEdge});
        }
    }
    return shapes;
}

std::optional<WaypointPointer> waypointPointer(const Camera& camera, Vec2 vehicle, Vec2 waypoint) {
    const ViewRect& view = camera.view();
    const Vec2 from = camera.toScreen(vehicle);
    const Vec2 to = camera.toScreen(waypoint);
    if (std::hypot(to.x - from.x, to.y - from.y) < 1.0f) return std::nullopt;
    const float left = view.x + kPointerInset;
    const float top = view.y + kPointerTopInset;
    const float right = view.x + view.width - kPointerInset;
    const float bottom = view.y + view.height - kPointerInset;
    WaypointPointer pointer;
    if (inside(to, left, top, right, bottom)) {
        // Over the halt, pointing down at it.
        pointer.inView = true;
        const Vec2 tip{to.x, to.y - 14.0f};
        pointer.arrow = {arrowHead(tip, {0.0f, 1.0f}, kPointerLength), guide_palette::kPointer,
                         guide_palette::kPointerEdge};
        pointer.label = {tip.x - kLabelWidth / 2.0f, tip.y - kPointerLength - kLabelHeight - 2.0f, kLabelWidth,
                         kLabelHeight};
        return pointer;
    }
    const Vec2 start{std::clamp(from.x, left, right), std::clamp(from.y, top, bottom)};
    const Vec2 direction = unit(to - start);
    const Vec2 tip = start + direction * exitDistance(start, direction, left, top, right, bottom);
    pointer.arrow = {arrowHead(tip, direction, kPointerLength), guide_palette::kPointer, guide_palette::kPointerEdge};
    // The distance sits just inside the arrow, towards the middle of the view.
    const Vec2 labelMiddle = tip - direction * (kPointerLength + kLabelHeight);
    pointer.label = {labelMiddle.x - kLabelWidth / 2.0f, labelMiddle.y - kLabelHeight / 2.0f, kLabelWidth,
                     kLabelHeight};
    return pointer;
}

void drawGuideShape(SDL_Renderer* renderer, const GuideShape& shape, float alpha) {
    if (shape.points.size() < 3) return;
    const ve::Rgba8 fill = faded(shape.fill, alpha);
    std::vector<SDL_Vertex> vertices;
    vertices.reserve(shape.points.size());
    for (const Vec2& p : shape.points) vertices.push_back({{p.x, p.y}, {fill.r, fill.g, fill.b, fill.a}, {0.0f, 0.0f}});
    std::vector<int> indices;
    for (int i = 1; i + 1 < static_cast<int>(shape.points.size()); ++i) indices.insert(indices.end(), {0, i, i + 1});
    SDL_RenderGeometry(renderer, nullptr, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                       static_cast<int>(indices.size()));
    if (shape.edge == shape.fill) return;
    const ve::Rgba8 edge = faded(shape.edge, alpha);
    std::vector<SDL_FPoint> outline;
    for (const Vec2& p : shape.points) outline.push_back({p.x, p.y});
    outline.push_back(outline.front());
    SDL_SetRenderDrawColor(renderer, edge.r, edge.g, edge.b, edge.a);
    SDL_RenderDrawLinesF(renderer, outline.data(), static_cast<int>(outline.size()));
}

}  // namespace veltra_desktop
