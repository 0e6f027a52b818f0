#pragma once
// The town painter's drawing in world units: a rectangle of the ground plane, and the pen that
// draws shapes and pictures through the camera onto a brush, passing over what the camera does
// not reach.

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>

#include "desktop/brush.h"
#include "desktop/scene_view.h"
#include "platform/math.h"

namespace veltra_desktop::town {

using ve::Rgba8;
using ve::Vec2;

// A rectangle in the plane: its centre, its own axes and half sizes.
struct Box {
    Vec2 center{0.0f};
    Vec2 right{1.0f, 0.0f};
    Vec2 forward{0.0f, 1.0f};
    float halfWidth = 0.5f;
    float halfDepth = 0.5f;

    static Box of(Vec2 center, float yaw, float width, float depth) {
        return {center, {std::cos(yaw), -std::sin(yaw)}, {std::sin(yaw), std::cos(yaw)}, width * 0.5f, depth * 0.5f};
    }
    Vec2 at(float across, float along) const { return center + right * across + forward * along; }
    // Rear-left, rear-right, front-right, front-left.
    std::array<Vec2, 4> corners() const {
        return {at(-halfWidth, -halfDepth), at(halfWidth, -halfDepth), at(halfWidth, halfDepth), at(-halfWidth, halfDepth)};
    }
    Box grown(float by) const {
        Box b = *this;
        b.halfWidth += by;
        b.halfDepth += by;
        return b;
    }
    bool contains(Vec2 p) const {
        const Vec2 d = p - center;
        return std::abs(glm::dot(d, right)) <= halfWidth && std::abs(glm::dot(d, forward)) <= halfDepth;
    }
    float radius() const { return std::sqrt(halfWidth * halfWidth + halfDepth * halfDepth); }
    // The part of the box from fractions (x0, y0) to (x1, y1) of it, y running from the front down.
    Box part(float x0, float y0, float x1, float y1) const {
        Box b = *this;
        b.center = at(((x0 + x1) * 0.5f - 0.5f) * 2.0f * halfWidth, (0.5f - (y0 + y1) * 0.5f) * 2.0f * halfDepth);
        b.halfWidth = halfWidth * (x1 - x0);
        b.halfDepth = halfDepth * (y1 - y0);
        return b;
    }
};


class Pen {
public:
    Pen(Brush& brush, const Camera& camera) : brush_(brush), camera_(camera), reach_(camera.reach()) {}

    Vec2 screen(Vec2 p) const { return camera_.toScreen(p); }
    float pixels(float units) const { return units * camera_.pixelsPerUnit(); }
    bool visible(Vec2 center, float radius) const {
        const Vec2 d = center - camera_.center();
        const float r = reach_ + radius;
        return d.x * d.x + d.y * d.y <= r * r;
    }
    bool visible(const Box& box) const { return visible(box.center, box.radius()); }

    void box(const Box& b, Rgba8 colour) {
        if (!visible(b)) return;
        const auto c = b.corners();
        brush_.quad(screen(c[0]), screen(c[1]), screen(c[2]), screen(c[3]), colour);
    }
    void polygon(std::initializer_list<Vec2> points, Rgba8 colour) {
        std::array<Vec2, 8> s{};
        int n = 0;
        for (const Vec2& p : points) s[static_cast<std::size_t>(n++)] = screen(p);
        brush_.convex(s.data(), n, colour);
    }
    // A shape every point of which is seen from the first one.
    void fan(const Vec2* points, int count, Rgba8 colour) {
        if (count < 3 || !visible(points[0], glm::length(points[count / 2] - points[0]) + 1.0f)) return;
        std::array<Vec2, 16> s{};
        count = std::min(count, 16);
        for (int i = 0; i < count; ++i) s[static_cast<std::size_t>(i)] = screen(points[i]);
        brush_.fan(s.data(), count, colour);
    }
    void disc(Vec2 center, float radius, Rgba8 colour) {
        if (!visible(center, radius)) return;
        brush_.disc(screen(center), std::max(pixels(radius), 0.8f), colour);
    }
    void ellipse(Vec2 center, Vec2 across, float halfAcross, Vec2 along, float halfAlong, Rgba8 colour) {
        if (!visible(center, std::max(halfAcross, halfAlong))) return;
        // Screen axes: the camera turns and flips z, so take the axes through it.
        const Vec2 o = screen(center);
        const Vec2 a = screen(center + across) - o;
        const Vec2 f = screen(center + along) - o;
        const float scale = camera_.pixelsPerUnit();
        brush_.ellipse(o, a / scale, std::max(halfAcross * scale, 0.6f), f / scale, std::max(halfAlong * scale, 0.6f),
                       colour);
    }
    void line(Vec2 from, Vec2 to, float width, Rgba8 colour) {
        if (!visible((from + to) * 0.5f, glm::length(to - from) * 0.5f + width)) return;
        brush_.line(screen(from), screen(to), pixels(width), colour);
    }
    void picture(SDL_Texture* texture, const Box& b, Rgba8 tint) {
        if (!texture || !visible(b)) return;
        const auto c = b.corners();
        const Vec2 corners[4] = {screen(c[0]), screen(c[1]), screen(c[2]), screen(c[3])};
        brush_.picture(texture, corners, tint);
    }
    Brush& brush() { return brush_; }

private:
    Brush& brush_;
    const Camera& camera_;
    float reach_;
};

}  // namespace veltra_desktop::town
