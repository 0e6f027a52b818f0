#pragma once
// Flat shapes and pictures in screen pixels, batched: every untextured shape drawn between two
// pictures goes to the renderer in one geometry call, so a town of a few thousand shapes costs a
// handful of calls a frame. Opaque shapes are drawn without blending: SDL's software renderer
// blends a triangle through a scratch surface the size of its bounds, many times slower than a
// plain fill, so translucency is kept for the few shapes that need it.

#include <SDL.h>

#include <vector>

#include "platform/image.h"
#include "platform/math.h"

namespace veltra_desktop {

class Brush {
public:
    explicit Brush(SDL_Renderer* renderer);
    ~Brush() { flush(); }
    Brush(const Brush&) = delete;
    Brush& operator=(const Brush&) = delete;

    // A convex outline, in order around it.
    void convex(const ve::Vec2* points, int count, ve::Rgba8 colour);
    void convex(const std::vector<ve::Vec2>& points, ve::Rgba8 colour) {
        convex(points.data(), static_cast<int>(points.size()), colour);
    }
    // A small outline every point of which is seen from the first one (a corner and an arc); drawn
    // as triangles from that point, never cut or filled by rows, which take convex outlines only.
    void fan(const ve::Vec2* points, int count, ve::Rgba8 colour);
    void quad(ve::Vec2 a, ve::Vec2 b, ve::Vec2 c, ve::Vec2 d, ve::Rgba8 colour);
    // A line of that width in pixels (at least one).
    void line(ve::Vec2 from, ve::Vec2 to, float width, ve::Rgba8 colour);
    // Round enough at its size, and no rounder.
    void disc(ve::Vec2 center, float radius, ve::Rgba8 colour);
    // An ellipse with its axes along `across` and `along` (unit vectors), of those half lengths.
    void ellipse(ve::Vec2 center, ve::Vec2 across, float halfAcross, ve::Vec2 along, float halfAlong, ve::Rgba8 colour);
    // A texture stretched over a quad: corners in the order the picture's bottom-left,
    // bottom-right, top-right, top-left land, optionally only a part of it (u0, v0, u1, v1).
    void picture(SDL_Texture* texture, const ve::Vec2 corners[4], ve::Rgba8 tint,
                 float u0 = 0.0f, float v0 = 0.0f, float u1 = 1.0f, float v1 = 1.0f);
    void flush();

private:
    void fillRows(const ve::Vec2* points, int count, ve::Rgba8 colour, float top, float low);
    void fillRects(const SDL_FRect* rects, int count, ve::Rgba8 colour);

    SDL_Renderer* renderer_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    bool translucent_ = false;
    // The renderer's output, a pixel wider each way: shapes are cut to it before they are drawn,
    // because the software renderer walks the whole of a triangle's bounds, on screen or not.
    float right_ = 0.0f;
    float bottom_ = 0.0f;
    std::vector<ve::Vec2> clipped_;
    std::vector<ve::Vec2> scratch_;
    std::vector<SDL_FRect> rows_;
};

}  // namespace veltra_desktop
