#pragma once
// What the map view shows of a scene, seen from above: the ground plane with x to the right and z
// up the screen. Plain shapes in world units and a camera that maps them to pixels, so the choice
// of what to draw is kept apart from SDL.

#include <memory>
#include <optional>
#include <vector>

#include "platform/image.h"
#include "platform/math.h"
#include "platform/object.h"

namespace veltra_desktop {

// The colours of the map view, by what a shape stands for.
namespace palette {
inline constexpr ve::Rgba8 kGround{86, 122, 70, 255};
inline constexpr ve::Rgba8 kRoad{118, 118, 118, 255};
inline constexpr ve::Rgba8 kBuilding{44, 44, 52, 255};
inline constexpr ve::Rgba8 kSolid{150, 150, 140, 255};  // a solid collider with no known tag
inline constexpr ve::Rgba8 kVehicle{242, 206, 28, 255};
inline constexpr ve::Rgba8 kNose{60, 40, 10, 255};
inline constexpr ve::Rgba8 kTraffic{206, 40, 36, 255};
inline constexpr ve::Rgba8 kPassenger{250, 250, 250, 255};
// Passengers who got off and walk away: not white, so they do not read as waiting.
inline constexpr ve::Rgba8 kAlighted{120, 200, 140, 255};
inline constexpr ve::Rgba8 kPavement{168, 166, 154, 255};
inline constexpr ve::Rgba8 kCrossing{222, 222, 214, 255};
inline constexpr ve::Rgba8 kPedestrian{240, 150, 70, 255};
inline constexpr ve::Rgba8 kDecoration{200, 84, 170, 255};
// Triggers are areas, not things: drawn translucent so what lies under them still shows.
inline constexpr std::uint8_t kTriggerAlpha = 96;
inline constexpr ve::Rgba8 kHalt{40, 110, 235, 255};
inline constexpr ve::Rgba8 kShed{245, 146, 28, 255};
inline constexpr ve::Rgba8 kStand{48, 200, 84, 255};
inline constexpr ve::Rgba8 kTrigger{230, 230, 230, 255};  // a trigger with no known tag
}  // namespace palette

struct Shape {
    // Later layers are drawn over earlier ones.
    enum class Layer { Pavement, Road, Crossing, Solid, Trigger, Decoration, Passenger, Pedestrian, Traffic, Vehicle, Mark };

    Layer layer = Layer::Solid;
    bool circle = false;
    // A convex outline in the plane (x, z), in order around it; empty for a circle.
    std::vector<ve::Vec2> points;
    ve::Vec2 center{0.0f};
    float radius = 0.0f;
    ve::Rgba8 fill;
    ve::Rgba8 outline;
    // Painted over the fill when set (a vehicle's body livery), stretched over the whole outline.
    std::shared_ptr<ve::Texture> texture;
    // Further layers over the middle of the outline (a sticker), each with its own tint.
    struct Overlay {
        ve::Rgba8 tint;
        std::shared_ptr<ve::Texture> texture;
        friend bool operator==(const Overlay&, const Overlay&) = default;
    };
    std::vector<Overlay> overlays;
    friend bool operator==(const Shape&, const Shape&) = default;
};

// Every shape of the active objects under the roots, in drawing order: walkable surfaces, roads,
// crossings (walkable surfaces tagged "Crossing", over the road), colliders (solid first, then triggers), decorations, passengers, pedestrians, traffic, vehicles,
// and each vehicle's nose mark.
std::vector<Shape> collectShapes(const std::vector<ve::SceneObject*>& roots);

// The player's vehicle: the first active object tagged "Vehicle" that carries a VehicleController,
// preferring one whose controller is enabled (a display copy may carry a disabled one); or null.
ve::SceneObject* findPlayerVehicle(const std::vector<ve::SceneObject*>& roots);

// A world position on the ground plane.
inline ve::Vec2 onPlane(ve::Vec3 p) { return {p.x, p.z}; }

struct ViewRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 1.0f;
    float height = 1.0f;
    friend bool operator==(const ViewRect&, const ViewRect&) = default;
};

class Camera {
public:
    // How many world units the shorter side of the view spans while following a vehicle.
    static constexpr float kFollowSpan = 70.0f;

    Camera() = default;
    Camera(ve::Vec2 center, float pixelsPerUnit, ViewRect view)
        : center_(center), pixelsPerUnit_(pixelsPerUnit), view_(view) {}

    // Centred on the target at the follow zoom.
    static Camera following(ve::Vec2 target, ViewRect view);
    // The whole of the shapes in view with a small margin; a plain default view when there are none.
    static Camera fitting(const std::vector<Shape>& shapes, ViewRect view);

    // Pixels, with z growing up the screen.
    ve::Vec2 toScreen(ve::Vec2 plane) const;
    ve::Vec2 toScreen(ve::Vec3 world) const { return toScreen(onPlane(world)); }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    ve::Vec2 center() const { return center_; }
    const ViewRect& view() const { return view_; }
    friend bool operator==(const Camera&, const Camera&) = default;

private:
    ve::Vec2 center_{0.0f};
    float pixelsPerUnit_ = 4.0f;
    ViewRect view_;
};

}  // namespace veltra_desktop
