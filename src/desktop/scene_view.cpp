/*
 * Flattens a scene into coloured outlines on the ground plane and works out the camera that maps
 * them to pixels. collectShapes walks the active objects, and each one can add shapes for its tag,
 * its colliders and its walkable surfaces; a stable sort by layer then gives the drawing order. A
 * collider's kind comes from the nearest known tag above it and sets its layer and its colours,
 * which a renderer's materials may replace on solid bodies. The vehicle search and the camera
 * functions keep no state between calls.
 */
#include "desktop/scene_view.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "platform/navigation.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/vehicle.h"

namespace veltra_desktop {

namespace {

using ve::Vec2;
using ve::Vec3;

// Used for everyone on foot: waiting, alighted and pedestrian alike.
constexpr float kPassengerRadius = 0.45f;
// A share of the span added on each side, so fitting widens the span by twice this.
constexpr float kFitMargin = 0.05f;

enum class Kind { Other, Building, Halt, Shed, Stand, Vehicle, Traffic };

Kind kindOfTag(std::string_view tag) {
    static constexpr std::array<std::pair<std::string_view, Kind>, 6> kTags{{
        {"Building", Kind::Building},
        {"Halt", Kind::Halt},
        {"Shed", Kind::Shed},
        {"Stand", Kind::Stand},
        {"Vehicle", Kind::Vehicle},
        {"Traffic", Kind::Traffic},
    }};
    for (const auto& [name, kind] : kTags) {
        if (tag == name) return kind;
    }
    // Tags outside the table, such as Road, also end here, so kindOf climbs past them to the
    // parent.
    return Kind::Other;
}

// A collider on an untagged part (a vehicle's bumper, say) belongs to the nearest tagged ancestor.
Kind kindOf(const ve::SceneObject& object) {
    for (const ve::SceneObject* o = &object; o; o = o->parent()) {
        if (const Kind kind = kindOfTag(o->tag()); kind != Kind::Other) return kind;
    }
    return Kind::Other;
}

ve::Rgba8 withAlpha(ve::Rgba8 colour, std::uint8_t alpha) {
    colour.a = alpha;
    return colour;
}

Shape::Layer layerOf(Kind kind, bool trigger) {
    // Tested before the kind, so a trigger on a vehicle is an area in the Trigger layer and not
    // part of the body.
    if (trigger) return Shape::Layer::Trigger;
    if (kind == Kind::Vehicle) return Shape::Layer::Vehicle;
    if (kind == Kind::Traffic) return Shape::Layer::Traffic;
    return Shape::Layer::Solid;
}

ve::Rgba8 colourOf(Kind kind, bool trigger) {
    if (trigger) {
        // Only the three stopping places have a trigger colour of their own; a trigger on a
        // building or a vehicle gets the neutral one.
        switch (kind) {
            case Kind::Halt: return palette::kHalt;
            case Kind::Shed: return palette::kShed;
            case Kind::Stand: return palette::kStand;
            default: return palette::kTrigger;
        }
    }
    switch (kind) {
        case Kind::Building: return palette::kBuilding;
        case Kind::Vehicle: return palette::kVehicle;
        case Kind::Traffic: return palette::kTraffic;
        default: return palette::kSolid;
    }
}

// The same scale and yaw the physics world gives a collider, so the outline matches the body.
Vec3 worldScale(const ve::SceneObject& object) {
    // Scales multiply up the parents axis by axis, and the sign is dropped so a mirrored object
    // still has a positive size: (2, 1, 3) under (-1, 1, 2) gives (2, 1, 6).
    Vec3 scale = object.localScale();
    for (const ve::SceneObject* o = object.parent(); o; o = o->parent()) scale *= o->localScale();
    return glm::abs(scale);
}

float yawOf(ve::Quat rotation) {
    const Vec3 forward = rotation * ve::kForward;
    // An object pointing straight up or down has no heading in its forward axis, and atan2 of two
    // near-zero values would be noise. Its right axis still lies in the plane then, and a turn by
    // yaw puts it at (cos, -sin), hence the minus sign below.
    if (forward.x * forward.x + forward.z * forward.z > 1e-8f) return std::atan2(forward.x, forward.z);
    const Vec3 right = rotation * ve::kRight;
    return std::atan2(-right.z, right.x);
}

// The object's own axes in the plane after a turn by yaw.
struct PlaneAxes {
    Vec2 right;
    Vec2 forward;
};

// At yaw 0 right is (1, 0) and forward is (0, 1); after a quarter turn right is (0, -1) and
// forward is (1, 0).
PlaneAxes axesOf(float yaw) { return {{std::cos(yaw), -std::sin(yaw)}, {std::sin(yaw), std::cos(yaw)}}; }

std::vector<Vec2> box(Vec2 center, float halfWidth, float halfDepth, const PlaneAxes& axes) {
    const Vec2 r = axes.right * halfWidth;
    const Vec2 f = axes.forward * halfDepth;
    // Back left, back right, front right, front left: the corners must follow each other around
    // the outline, or the shape would cross itself.
    return {center - r - f, center + r - f, center + r + f, center - r + f};
}

// A flat object whose scale is its size: a road, or a walkable surface.
Shape flatShape(const ve::SceneObject& object, Shape::Layer layer, ve::Rgba8 colour) {
    const Vec3 scale = object.localScale();
    Shape flat;
    flat.layer = layer;
    // Half the size goes to each side of the position, so a scale of 10 reaches 5 units either
    // way. The sign is dropped because one negative half would reverse the order of the corners.
    flat.points = box(onPlane(object.position()), std::abs(scale.x) * 0.5f, std::abs(scale.z) * 0.5f,
                      axesOf(yawOf(object.rotation())));
    flat.fill = flat.outline = colour;
    return flat;
}

Shape roadShape(const ve::SceneObject& object) { return flatShape(object, Shape::Layer::Road, palette::kRoad); }

Shape walkwayShape(const ve::SceneObject& object) {
    // The tag only picks the layer and colour: a crossing has to lie over the road, while pavement
    // lies under it.
    if (object.compareTag("Crossing")) return flatShape(object, Shape::Layer::Crossing, palette::kCrossing);
    return flatShape(object, Shape::Layer::Pavement, palette::kPavement);
}

Shape personShape(const ve::SceneObject& object, Shape::Layer layer, ve::Rgba8 colour) {
    Shape person;
    person.layer = layer;
    person.circle = true;
    person.center = onPlane(object.position());
    person.radius = kPassengerRadius;
    person.fill = person.outline = colour;
    return person;
}

// Convex hull (counter-clockwise) of a few points, by Andrew's monotone chain.
std::vector<Vec2> hullOf(std::vector<Vec2> points) {
    // The chain needs the points from left to right, with ties in x settled by y. points must not
    // be empty, since size() - 1 below would wrap; the one caller passes eight corners.
    std::sort(points.begin(), points.end(), [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    auto cross = [](Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
    // Room for both passes; k counts the points kept so far.
    std::vector<Vec2> hull(2 * points.size());
    std::size_t k = 0;
    // Lower side, left to right. A point that makes no left turn is dropped, which also removes
    // duplicates and points along a straight edge.
    for (std::size_t i = 0; i < points.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], points[i]) <= 0.0f) --k;
        hull[k++] = points[i];
    }
    // Upper side, right to left. The rightmost point is already kept, so the first one visited is
    // the one before it, and low stops this pass from removing anything of the lower side.
    for (std::size_t i = points.size() - 1, low = k + 1; i-- > 0;) {
        while (k >= low && cross(hull[k - 2], hull[k - 1], points[i]) <= 0.0f) --k;
        hull[k++] = points[i];
    }
    // The second pass ends on the starting point again, so that repeat is cut off.
    hull.resize(k > 1 ? k - 1 : k);
    return hull;
}

// A decoration is seen from above as the outline of its unit box under its full rotation, so a
// spin about any axis shows; it looks a little larger the higher it is, so a bob shows too.
Shape decorationShape(const ve::SceneObject& object) {
    std::vector<Vec2> corners;
    for (int i = 0; i < 8; ++i) {
        // Each bit of i picks the side on one axis: i = 5 sets bits 0 and 2, giving (0.5, -0.5,
        // 0.5).
        const Vec3 local((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
        corners.push_back(onPlane(object.transformPoint(local)));
    }
    const Vec2 center = onPlane(object.position());
    // At height 2 the outline grows to 1.24 times its size; the limits keep very high or very low
    // objects between half and double.
    const float nearer = std::clamp(1.0f + 0.12f * object.position().y, 0.5f, 2.0f);
    Shape decoration;
    decoration.layer = Shape::Layer::Decoration;
    for (const Vec2& p : hullOf(corners)) decoration.points.push_back(center + (p - center) * nearer);
    decoration.fill = decoration.outline = palette::kDecoration;
    return decoration;
}

// A small arrow head inside the front of a vehicle's outline, pointing where it drives.
Shape noseMark(Vec2 center, float halfWidth, float halfDepth, const PlaneAxes& axes) {
    Shape nose;
    nose.layer = Shape::Layer::Mark;
    // Longer than it is wide, so it reads as pointing forward and not sideways.
    const Vec2 tip = center + axes.forward * (halfDepth * 0.92f);
    // With half sizes of 1.25 by 5 the tip lies 4.6 ahead of the centre and the base 1 ahead, 0.5
    // to each side, so the mark stays inside the box.
    const Vec2 base = center + axes.forward * (halfDepth * 0.2f);
    const Vec2 side = axes.right * (halfWidth * 0.4f);
    nose.points = {base - side, tip, base + side};
    nose.fill = nose.outline = palette::kNose;
    return nose;
}

ve::Rgba8 paintOf(const ve::Material& material) {
    const ve::Color c = material.color();
    // Clamped before the cast, since a channel above 1 would not fit in a byte; 0.5 becomes 128.
    auto channel = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

// The renderer's first material paints the whole shape, the rest are laid over its middle. A
// material with a texture shows the texture (a livery), one without it shows its colour.
void paint(Shape& shape, const ve::Renderer& renderer) {
    const auto& materials = renderer.materials();
    for (std::size_t i = 0; i < materials.size(); ++i) {
        // An empty slot still counts: if the first is empty, the shape keeps the colour of its
        // kind and later textures still go on as overlays.
        if (!materials[i]) continue;
        const ve::Material& material = *materials[i];
        // The colour is the paint of a bus without a livery; a player's picture shows as picked.
        constexpr ve::Rgba8 kUntinted{255, 255, 255, 255};
        if (i == 0) {
            shape.texture = material.mainTexture();
            shape.fill = shape.texture ? kUntinted : paintOf(material);
        } else if (material.mainTexture()) {
            // A sticker with no picture of its own is only a colour: it would hide the body.
            shape.overlays.push_back({kUntinted, material.mainTexture()});
        }
    }
}

void addCollider(const ve::Collider& collider, std::vector<Shape>& out) {
    const ve::SceneObject& object = collider.object();
    const Kind kind = kindOf(object);
    const bool trigger = collider.isTrigger();
    const ve::Collider::Outline outline = collider.outline();
    const Vec3 scale = worldScale(object);
    const PlaneAxes axes = axesOf(yawOf(object.rotation()));
    // The collider's own offset is carried through the object's transform, so an off-centre
    // collider is drawn where it really lies.
    const Vec2 center = onPlane(object.transformPoint(collider.center()));

    Shape shape;
    shape.layer = layerOf(kind, trigger);
    shape.outline = colourOf(kind, trigger);
    // Only a trigger's fill is translucent; its outline keeps the full colour, so the edge stays
    // readable.
    shape.fill = trigger ? withAlpha(shape.outline, palette::kTriggerAlpha) : shape.outline;
    float halfWidth = 0.0f;
    float halfDepth = 0.0f;
    if (outline.circle) {
        shape.circle = true;
        shape.center = center;
        // A circle cannot stretch, so the larger of the two plane scales counts: radius 1 under a
        // scale of (2, 1, 3) gives 3.
        shape.radius = std::abs(outline.radius) * std::max(scale.x, scale.z);
        halfWidth = halfDepth = shape.radius;
    } else {
        halfWidth = std::abs(outline.boxSize.x) * scale.x * 0.5f;
        // The outline is two-dimensional, so its y is the depth and goes with the z scale.
        halfDepth = std::abs(outline.boxSize.y) * scale.z * 0.5f;
        shape.points = box(center, halfWidth, halfDepth, axes);
    }
    // Triggers skip the materials, which would replace the translucent fill. With no enabled
    // renderer a solid body keeps its palette colour.
    if (!trigger) {
        if (const auto* renderer = object.getComponent<ve::Renderer>(); renderer && renderer->enabled()) {
            paint(shape, *renderer);
        }
    }
    out.push_back(std::move(shape));
    // shape has been moved from by now, so the nose is built from the centre and half sizes kept
    // in locals.
    if (kind == Kind::Vehicle && !trigger) out.push_back(noseMark(center, halfWidth, halfDepth, axes));
}

void collect(const ve::SceneObject& object, std::vector<Shape>& out) {
    // Returns before the children, so one inactive object hides everything below it.
    if (!object.activeSelf()) return;
    if (object.compareTag("Road")) out.push_back(roadShape(object));
    if (object.compareTag("Passenger")) {
        out.push_back(personShape(object, Shape::Layer::Passenger, palette::kPassenger));
    }
    if (object.compareTag("Alighted")) {
        out.push_back(personShape(object, Shape::Layer::Passenger, palette::kAlighted));
    }
    if (object.compareTag("Pedestrian")) {
        out.push_back(personShape(object, Shape::Layer::Pedestrian, palette::kPedestrian));
    }
    if (object.compareTag("Decoration")) out.push_back(decorationShape(object));
    // Tags and components add up: an object with a tag shape and two enabled colliders gives three
    // shapes.
    for (const auto& component : object.components()) {
        const auto* collider = dynamic_cast<const ve::Collider*>(component.get());
        if (collider && collider->enabled()) addCollider(*collider, out);
        const auto* walkway = dynamic_cast<const ve::NavMeshSurface*>(component.get());
        if (walkway && walkway->enabled()) out.push_back(walkwayShape(object));
    }
    for (const ve::SceneObject* child : object.children()) collect(*child, out);
}

// Depth-first, active objects only; the first vehicle whose controller is enabled wins, else the
// first one seen.
void searchVehicle(ve::SceneObject& object, ve::SceneObject*& enabled, ve::SceneObject*& any) {
    if (enabled || !object.activeSelf()) return;
    if (object.compareTag("Vehicle")) {
        if (const auto* controller = object.getComponent<ve::VehicleController>()) {
            if (controller->enabled()) {
                enabled = &object;
                return;
            }
            // Only a fallback: the search goes on, because an enabled controller further down
            // still wins.
            if (!any) any = &object;
        }
    }
    for (ve::SceneObject* child : object.children()) searchVehicle(*child, enabled, any);
}

}  // namespace

std::vector<Shape> collectShapes(const std::vector<ve::SceneObject*>& roots) {
    std::vector<Shape> shapes;
    for (const ve::SceneObject* root : roots) collect(*root, shapes);
    // Has to be stable: shapes in one layer keep their hierarchy order, so overlapping ones are
    // not swapped by the sort.
    std::stable_sort(shapes.begin(), shapes.end(),
                     [](const Shape& a, const Shape& b) { return a.layer < b.layer; });
    return shapes;
}

ve::SceneObject* findPlayerVehicle(const std::vector<ve::SceneObject*>& roots) {
    ve::SceneObject* enabled = nullptr;
    ve::SceneObject* any = nullptr;
    // Both results carry over from root to root, so an enabled vehicle under a later root beats a
    // disabled one found earlier.
    for (ve::SceneObject* root : roots) searchVehicle(*root, enabled, any);
    return enabled ? enabled : any;
}

Camera Camera::following(Vec2 target, ViewRect view) {
    // A view of 1400 by 700 gives 700 / 70 = 10 pixels per unit.
    return Camera(target, std::min(view.width, view.height) / kFollowSpan, view);
}

Camera Camera::fitting(const std::vector<Shape>& shapes, ViewRect view) {
    if (shapes.empty()) return following(Vec2(0.0f), view);
    // Starting from the infinities lets the first point set both corners.
    Vec2 low(INFINITY);
    Vec2 high(-INFINITY);
    auto include = [&](Vec2 p) {
        low = glm::min(low, p);
        high = glm::max(high, p);
    };
    for (const Shape& shape : shapes) {
        if (shape.circle) {
            include(shape.center - Vec2(shape.radius));
            include(shape.center + Vec2(shape.radius));
        }
        for (const Vec2& p : shape.points) include(p);
    }
    // At least one unit each way, so a single point does not lead to a division by zero. The
    // margin turns a span of 100 into 110.
    const Vec2 span = glm::max(high - low, Vec2(1.0f)) * (1.0f + 2.0f * kFitMargin);
    // The smaller zoom wins so both directions fit: a span of 110 by 55 in a view of 1100 by 1100
    // allows 10 and 20, and 10 is used.
    return Camera((low + high) * 0.5f, std::min(view.width / span.x, view.height / span.y), view);
}

Vec2 Camera::toScreen(Vec2 plane) const {
    // The centre lands in the middle of the view, and z is subtracted because pixel rows grow
    // downward. In an 800 by 600 view at the origin, centred on (10, 20) with 4 pixels per unit,
    // the point (15, 30) lands at (420, 260).
    return {view_.x + view_.width * 0.5f + (plane.x - center_.x) * pixelsPerUnit_,
            view_.y + view_.height * 0.5f - (plane.y - center_.y) * pixelsPerUnit_};
}

}  // namespace veltra_desktop
