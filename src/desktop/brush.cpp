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

// Keeps the part of a convex outline on one side of an edge (Sutherland and Hodgman).
template <typename Inside, typename Cut>
void clipAgainst(const std::vector<ve::Vec2>& in, std::vector<ve::Vec2>& out, Inside inside, Cut cut) {
    out.clear();
    for (std::size_t i = 0; i < in.size(); ++i) {
        const ve::Vec2 a = in[i];
        const ve::Vec2 b = in[(i + 1) % in.size()];
        const bool ia = inside(a);
        const bool ib = inside(b);
        if (ia) out.push_back(a);
        if (ia != ib) out.push_back(cut(a, b));
    }
}

// An outline of four corners whose sides run along the screen's axes, as the rectangle it is.
bool uprightRectangle(const ve::Vec2* p, int count, SDL_FRect& out) {
    if (count != 4) return false;
    constexpr float kSlack = 0.01f;
    auto same = [](float a, float b) { return std::abs(a - b) < kSlack; };
    const bool firstAcross = same(p[0].y, p[1].y) && same(p[1].x, p[2].x) && same(p[2].y, p[3].y) && same(p[3].x, p[0].x);
    const bool firstDown = same(p[0].x, p[1].x) && same(p[1].y, p[2].y) && same(p[2].x, p[3].x) && same(p[3].y, p[0].y);
    if (!firstAcross && !firstDown) return false;
    const float x0 = std::min(p[0].x, p[2].x);
    const float y0 = std::min(p[0].y, p[2].y);
    out = {x0, y0, std::max(p[0].x, p[2].x) - x0, std::max(p[0].y, p[2].y) - y0};
    return true;
}

}  // namespace

Brush::Brush(SDL_Renderer* renderer) : renderer_(renderer) {
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer, &width, &height);
    right_ = static_cast<float>(width) + 1.0f;
    bottom_ = static_cast<float>(height) + 1.0f;
}

void Brush::convex(const ve::Vec2* points, int count, ve::Rgba8 colour) {
    if (count < 3 || colour.a == 0) return;
    float lowX = points[0].x, highX = points[0].x, lowY = points[0].y, highY = points[0].y;
    for (int i = 1; i < count; ++i) {
        lowX = std::min(lowX, points[i].x);
        highX = std::max(highX, points[i].x);
        lowY = std::min(lowY, points[i].y);
        highY = std::max(highY, points[i].y);
    }
    if (highX < -1.0f || lowX > right_ || highY < -1.0f || lowY > bottom_) return;
    if (lowX < -1.0f || highX > right_ || lowY < -1.0f || highY > bottom_) {
        clipped_.assign(points, points + count);
        auto cutX = [](float x) {
            return [x](ve::Vec2 a, ve::Vec2 b) { return ve::Vec2(x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)); };
        };
        auto cutY = [](float y) {
            return [y](ve::Vec2 a, ve::Vec2 b) { return ve::Vec2(a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y); };
        };
        const float right = right_;
        const float bottom = bottom_;
        clipAgainst(clipped_, scratch_, [](ve::Vec2 p) { return p.x >= -1.0f; }, cutX(-1.0f));
        clipAgainst(scratch_, clipped_, [right](ve::Vec2 p) { return p.x <= right; }, cutX(right));
        clipAgainst(clipped_, scratch_, [](ve::Vec2 p) { return p.y >= -1.0f; }, cutY(-1.0f));
        clipAgainst(scratch_, clipped_, [bottom](ve::Vec2 p) { return p.y <= bottom; }, cutY(bottom));
        if (clipped_.size() < 3) return;
        points = clipped_.data();
        count = static_cast<int>(clipped_.size());
    }
    // The software renderer fills an upright rectangle ten times faster than the same two
    // triangles; with the map north-up most shapes are such rectangles.
    SDL_FRect rect;
    if (uprightRectangle(points, count, rect)) {
        flush();
        fillRects(&rect, 1, colour);
        return;
    }
    // A large slanting shape as rows of pixels: the renderer fills rows as fast as it clears,
    // while its triangles cost every pixel of their bounds.
    float top = points[0].y, low = points[0].y, left = points[0].x, right = points[0].x;
    for (int i = 1; i < count; ++i) {
        top = std::min(top, points[i].y);
        low = std::max(low, points[i].y);
        left = std::min(left, points[i].x);
        right = std::max(right, points[i].x);
    }
    constexpr float kLarge = 6000.0f;  // pixels of bounds
    if ((low - top) * (right - left) > kLarge) {
        fillRows(points, count, colour, top, low);
        return;
    }
    fan(points, count, colour);
}

void Brush::fillRows(const ve::Vec2* points, int count, ve::Rgba8 colour, float top, float low) {
    flush();
    rows_.clear();
    const int first = std::max(0, static_cast<int>(std::floor(top)));
    const int last = std::min(static_cast<int>(bottom_) - 1, static_cast<int>(std::ceil(low)));
    for (int y = first; y <= last; ++y) {
        // Where the row's middle crosses the outline; a convex outline crosses it twice at most.
        const float at = static_cast<float>(y) + 0.5f;
        float from = INFINITY;
        float to = -INFINITY;
        for (int i = 0; i < count; ++i) {
            const ve::Vec2 a = points[i];
            const ve::Vec2 b = points[(i + 1) % count];
            if ((a.y <= at) == (b.y <= at)) continue;
            const float x = a.x + (b.x - a.x) * (at - a.y) / (b.y - a.y);
            from = std::min(from, x);
            to = std::max(to, x);
        }
        if (to <= from) continue;
        const float x0 = std::round(from);
        const float x1 = std::round(to);
        if (x1 > x0) rows_.push_back({x0, static_cast<float>(y), x1 - x0, 1.0f});
    }
    if (rows_.empty()) return;
    fillRects(rows_.data(), static_cast<int>(rows_.size()), colour);
}

// Rectangles of colour filled at once, outside the batch (which must be flushed first), blending
// only when the colour is translucent; the renderer's blend mode is left as it was.
void Brush::fillRects(const SDL_FRect* rects, int count, ve::Rgba8 colour) {
    SDL_BlendMode before = SDL_BLENDMODE_BLEND;
    SDL_GetRenderDrawBlendMode(renderer_, &before);
    SDL_SetRenderDrawBlendMode(renderer_, colour.a < 255 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, colour.r, colour.g, colour.b, colour.a);
    SDL_RenderFillRectsF(renderer_, rects, count);
    SDL_SetRenderDrawBlendMode(renderer_, before);
}

void Brush::fan(const ve::Vec2* points, int count, ve::Rgba8 colour) {
    if (count < 3 || colour.a == 0) return;
    const bool translucent = colour.a < 255;
    if (translucent != translucent_) {
        flush();
        translucent_ = translucent;
    }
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
    // A slanting line is drawn in short pieces: the software renderer walks every pixel of a
    // triangle's bounds, which for one long thin slanting line is mostly empty.
    constexpr float kPiece = 24.0f;
    const bool upright = std::abs(d.x) < 0.01f || std::abs(d.y) < 0.01f;
    const int pieces = upright ? 1 : std::max(1, static_cast<int>(std::ceil(length / kPiece)));
    for (int i = 0; i < pieces; ++i) {
        const ve::Vec2 a = from + d * (static_cast<float>(i) / static_cast<float>(pieces));
        const ve::Vec2 b = from + d * (static_cast<float>(i + 1) / static_cast<float>(pieces));
        quad(a - side, b - side, b + side, a + side, colour);
    }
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
    // A corner and its place in the picture; the picture is cut to the screen with its shape
    // (SDL's software renderer draws a textured triangle that crosses the screen's edge as a
    // blank one).
    struct Corner {
        ve::Vec2 at;
        ve::Vec2 uv;
    };
    std::vector<Corner> polygon{{corners[0], {u0, v1}}, {corners[1], {u1, v1}}, {corners[2], {u1, v0}},
                                {corners[3], {u0, v0}}};
    std::vector<Corner> cut;
    auto clip = [&](auto inside, auto where) {
        cut.clear();
        for (std::size_t i = 0; i < polygon.size(); ++i) {
            const Corner& a = polygon[i];
            const Corner& b = polygon[(i + 1) % polygon.size()];
            const bool ia = inside(a.at);
            if (ia) cut.push_back(a);
            if (ia != inside(b.at)) {
                const float t = where(a.at, b.at);
                cut.push_back({a.at + (b.at - a.at) * t, a.uv + (b.uv - a.uv) * t});
            }
        }
        polygon.swap(cut);
    };
    const float right = right_;
    const float bottom = bottom_;
    clip([](ve::Vec2 p) { return p.x >= -1.0f; }, [](ve::Vec2 a, ve::Vec2 b) { return (-1.0f - a.x) / (b.x - a.x); });
    clip([right](ve::Vec2 p) { return p.x <= right; }, [right](ve::Vec2 a, ve::Vec2 b) { return (right - a.x) / (b.x - a.x); });
    clip([](ve::Vec2 p) { return p.y >= -1.0f; }, [](ve::Vec2 a, ve::Vec2 b) { return (-1.0f - a.y) / (b.y - a.y); });
    clip([bottom](ve::Vec2 p) { return p.y <= bottom; },
         [bottom](ve::Vec2 a, ve::Vec2 b) { return (bottom - a.y) / (b.y - a.y); });
    if (polygon.size() < 3) return;
    // Triangles round the middle, each with corners of its own. The software renderer takes two
    // triangles in a row that share an edge and have upright sides for a plain copy of a
    // rectangle: two that make an upright rectangle would lose the picture's turn, and on a
    // square standing on a corner (turned by 45, 135, 225 or 315 degrees) two pairs of its
    // quarters would fill their bounds with the tint. It finds the shared edge by vertex number,
    // so with no vertex shared it finds none.
    Corner middle{{0.0f, 0.0f}, {0.0f, 0.0f}};
    for (const Corner& c : polygon) {
        middle.at += c.at / static_cast<float>(polygon.size());
        middle.uv += c.uv / static_cast<float>(polygon.size());
    }
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    const std::size_t n = polygon.size();
    for (std::size_t i = 0; i < n; ++i) {
        for (const Corner* c : {&middle, &polygon[i], &polygon[(i + 1) % n]}) {
            indices.push_back(static_cast<int>(vertices.size()));
            vertices.push_back(vertex(c->at, tint, c->uv.x, c->uv.y));
        }
    }
    SDL_RenderGeometry(renderer_, texture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                       static_cast<int>(indices.size()));
}

void Brush::flush() {
    if (indices_.empty()) return;
    SDL_BlendMode before = SDL_BLENDMODE_BLEND;
    SDL_GetRenderDrawBlendMode(renderer_, &before);
    SDL_SetRenderDrawBlendMode(renderer_, translucent_ ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_RenderGeometry(renderer_, nullptr, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                       static_cast<int>(indices_.size()));
    SDL_SetRenderDrawBlendMode(renderer_, before);
    vertices_.clear();
    indices_.clear();
}

}  // namespace veltra_desktop
