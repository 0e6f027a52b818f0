#pragma once
// The map's guidance as shapes on screen: the halts and the shed on the minimap (an arrow on its
// edge for a lit halt beyond it), and on the map view a pointer to the halt the player is guided
// to, with its distance. Worked out apart from SDL so where each piece lands can be tested; the
// front end fills the shapes and sets the label as it does any text.

#include <optional>
#include <string>
#include <vector>

#include <SDL.h>

#include "desktop/scene_view.h"
#include "platform/image.h"
#include "platform/layout.h"
#include "platform/minimap.h"

namespace veltra_desktop {

namespace guide_palette {
inline constexpr ve::Rgba8 kHaltDim{110, 140, 190, 170};
inline constexpr ve::Rgba8 kHaltLit{70, 150, 255, 255};
inline constexpr ve::Rgba8 kHaltEdge{245, 248, 255, 255};
inline constexpr ve::Rgba8 kShed{245, 146, 28, 255};
inline constexpr ve::Rgba8 kPointer{70, 150, 255, 255};
inline constexpr ve::Rgba8 kPointerEdge{12, 20, 40, 255};
}  // namespace guide_palette

// A filled convex outline in screen pixels, with an edge colour (the fill's when the same).
struct GuideShape {
    std::vector<ve::Vec2> points;
    ve::Rgba8 fill;
    ve::Rgba8 edge;
    friend bool operator==(const GuideShape&, const GuideShape&) = default;
};

// The marks inside the minimap's area, drawn with its camera: a square per halt (dim or lit) and
// for the shed; a lit halt outside the area as an arrow on the area's edge, pointing to it.
std::vector<GuideShape> minimapMarkShapes(const Camera& mapCamera, const ve::UiRect& area,
                                          const std::vector<ve::MinimapMark>& marks);

// The pointer on the map view from the vehicle to the waypoint: over the halt when it is in
// view, else an arrow at the edge of the view on the line from the vehicle towards it.
struct WaypointPointer {
    GuideShape arrow;
    ve::UiRect label;  // where the distance goes, beside the arrow
    bool inView = false;
};
std::optional<WaypointPointer> waypointPointer(const Camera& camera, ve::Vec2 vehicle, ve::Vec2 waypoint);

// Fills and edges the shape on the renderer.
void drawGuideShape(SDL_Renderer* renderer, const GuideShape& shape, float alpha = 1.0f);

}  // namespace veltra_desktop
