#include "desktop/brush.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace veltra_desktop {

namespace {

SDL_Vertex vertex(ve::Vec2 p, ve::Rgba8 c, float u = 0.0f, float v = 0.0f) {
    return {{p.x, p.y}, {c.r, c.g, c.b, c.a}, {u, v}};
}

int segmentsFor(float radius) { return std::clamp(static_cast<int>(radius * 0.8f), 6, 40); }

}  // namespace

void Brush::convex(const ve::Vec2* points, int count, ve::Rgba8 colour) {
    if (count < 3 || colour.a == 0) return;
    const int first = static_cast<int>(vertices_.size());
    for (int i = 0; i < count; ++i) vertices_.push_back(vertex(points[i], colour));
    for (int i = 1; i + 1 < count; ++i) indices_.insert(indices_.end(), {first, first + i, first + i + 1});
}

void Brush::quad(ve::Vec2 a, ve::Vec2 b, ve::Vec2 c, ve::Vec2 d, ve::Rgba8 colour) {
    const ve::Vec2 points[4] = {a, b, c, d};
    convex(points, 4, colour);
}

void Brush::line(ve::Vec2 from, ve::Vec2 to, float width, ve::Rgba8 colour) {
    const ve::Vec2 d = to - from;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    if (length < 1e-4f) return;
    const ve::Vec2 side = ve::Vec2(-d.y, d.x) * (std::max(width, 1.0f) * 0.5f / length);
    quad(from - side, to - side, to + side, from + side, colour);
}

void Brush::disc(ve::Vec2 center, float radius, ve::Rgba8 colour) {
    ellipse(center, {1.0f, 0.0f}, radius, {0.0f, 1.0f}, radius, colour);
}

void Brush::ellipse(ve::Vec2 center, ve::Vec2 across, float halfAcross, ve::Vec2 along, float halfAlong,
                    ve::Rgba8 colour) {
    if (halfAcross <= 0.0f || halfAlong <= 0.0f || colour.a == 0) return;
    const int segments = segmentsFor(std::max(halfAcross, halfAlong));
    ve::Vec2 points[40];
    for (int i = 0; i < segments; ++i) {
        const float angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(segments);
        points[i] = center + across * (halfAcross * std::cos(angle)) + along * (halfAlong * std::sin(angle));
    }
    convex(points, segments, colour);
}

void Brush::picture(SDL_Texture* texture, const ve::Vec2 corners[4], ve::Rgba8 tint, float u0, float v0, float u1,
                    float v1) {
    if (!texture) return;
    flush();
    // Four triangles round the middle rather than two: SDL's software renderer takes two triangles
    // that make an upright rectangle for a plain copy and then ignores how the picture is turned.
    const ve::Vec2 middle = (corners[0] + corners[1] + corners[2] + corners[3]) * 0.25f;
    const SDL_Vertex vertices[5] = {vertex(corners[0], tint, u0, v1), vertex(corners[1], tint, u1, v1),
                                    vertex(corners[2], tint, u1, v0), vertex(corners[3], tint, u0, v0),
                                    vertex(middle, tint, (u0 + u1) * 0.5f, (v0 + v1) * 0.5f)};
    static constexpr int kIndices[12] = {4, 0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0};
    SDL_RenderGeometry(renderer_, texture, vertices, 5, kIndices, 12);
}

void Brush::flush() {
    if (indices_.empty()) return;
    SDL_RenderGeometry(renderer_, nullptr, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                       static_cast<int>(indices_.size()));
    vertices_.clear();
    indices_.clear();
}

}  // namespace veltra_desktop
