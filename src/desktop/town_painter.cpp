/*
 * Draws the town from above with SDL, straight from the scene objects. Each call of
 * TownPainter::paint walks the scene, sorts what it finds into lists by tag, collider and look,
 * and paints the lists in a fixed order, which decides what covers what. Variety in houses,
 * clothes and drawings comes from hashes of object names and sibling positions, so it needs no
 * stored choices. Between calls the painter keeps what one frame cannot tell, such as uploaded
 * pictures, walking strides and the last speeds of cars. DriveEffects separately turns a vehicle's
 * hits and hard braking into shake, flash and dust, and paint only reads its puffs and flash.
 */
#include "desktop/town_painter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string_view>

#include "desktop/brush.h"
#include "desktop/follow_camera.h"
#include "desktop/town_pen.h"
#include "desktop/town_streets.h"
#include "platform/navigation.h"
#include "platform/object_tags.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/vehicle.h"

namespace veltra_desktop {

namespace {

using ve::Rgba8;
using ve::Vec2;
using ve::Vec3;
using town::Box;
using town::Pen;

constexpr float kPi = std::numbers::pi_v<float>;

// ---- Small helpers ----

Rgba8 rgba(ve::Color c) {
    // Clamping comes before the conversion because a colour outside 0 to 1 would otherwise wrap in
    // eight bits. Rounding gives 0.5 as 128, since 127.5 rounds away from zero.
    auto channel = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

// Factors above 1 brighten until a channel saturates: at 1.25 a value of 200 becomes 250 and 220
// stops at 255. Alpha is kept, so a translucent colour stays as translucent as it was.
Rgba8 shade(Rgba8 c, float factor) {
    auto channel = [factor](std::uint8_t v) {
        return static_cast<std::uint8_t>(std::clamp(static_cast<float>(v) * factor, 0.0f, 255.0f));
    };
    return {channel(c.r), channel(c.g), channel(c.b), c.a};
}

// A translucent colour laid over an opaque one, as one opaque colour.
Rgba8 over(Rgba8 top, Rgba8 under) {
    // The alpha of the lower colour is ignored and the result is fully opaque. With a top alpha of
    // 51 the share is 0.2, so 255 over 100 gives 131.
    const float a = static_cast<float>(top.a) / 255.0f;
    auto channel = [a](std::uint8_t t, std::uint8_t u) {
        return static_cast<std::uint8_t>(std::lround(static_cast<float>(t) * a + static_cast<float>(u) * (1.0f - a)));
    };
    return {channel(top.r, under.r), channel(top.g, under.g), channel(top.b, under.b), 255};
}

// The factor scales the alpha the colour already has instead of replacing it: 0.5 on an alpha of
// 200 gives 100, and a factor above 1 leaves it unchanged.
Rgba8 withAlpha(Rgba8 c, float alpha) {
    c.a = static_cast<std::uint8_t>(std::clamp(alpha, 0.0f, 1.0f) * static_cast<float>(c.a));
    return c;
}

// A number that stays the same for an object from frame to frame and from run to run.
std::uint32_t stableHash(const ve::SceneObject& object) {
    // Names and sibling indexes are fed in from the object up to its root, so two objects of the
    // same name still differ by their place. Renaming an object or an ancestor, or reordering
    // siblings, therefore changes the looks that are picked from this number.
    std::uint32_t h = 2166136261u;
    auto feed = [&h](std::string_view text) {
        for (char c : text) h = (h ^ static_cast<std::uint8_t>(c)) * 16777619u;
    };
    for (const ve::SceneObject* o = &object; o; o = o->parent()) {
        feed(o->name());
        h = (h ^ static_cast<std::uint32_t>(o->siblingIndex())) * 16777619u;
    }
    // Callers take remainders and low bits of the result, so the high bits are folded down into
    // them.
    return h ^ (h >> 15);
}

// Derives a further number from a hash and a small key, so that one object can make many
// independent-looking choices: paintBlock uses it per house, paintRoofUnits per unit.
std::uint32_t mixHash(std::uint32_t h, std::uint32_t k) {
    h ^= k + 0x9e3779b9u + (h << 6) + (h >> 2);
    return h * 2654435761u;
}

// The heading on the ground in radians: 0 looks along +z and a quarter turn along +x. An object
// facing straight up or down has no such direction, so its right axis is used: turned by a yaw y,
// that axis is (cos y, 0, -sin y), which the last line solves for y.
float yawOf(ve::Quat rotation) {
    const Vec3 forward = rotation * ve::kForward;
    if (forward.x * forward.x + forward.z * forward.z > 1e-8f) return std::atan2(forward.x, forward.z);
    const Vec3 right = rotation * ve::kRight;
    return std::atan2(-right.z, right.x);
}

// The footprint of an object whose scale is its size: x across and z along its heading. The
// absolute value keeps the extents positive for a mirrored object.
Box flatBox(const ve::SceneObject& object) {
    const Vec3 scale = glm::abs(object.localScale());
    return Box::of(onPlane(object.position()), yawOf(object.rotation()), scale.x, scale.z);
}

// Multiplies the scales axis by axis up to the root. The rotations between the levels are not
// considered, so the product fits chains where no turned object sits under an unevenly scaled
// parent.
Vec3 worldScale(const ve::SceneObject& object) {
    Vec3 scale = object.localScale();
    for (const ve::SceneObject* o = object.parent(); o; o = o->parent()) scale *= o->localScale();
    return glm::abs(scale);
}

// Despite its name this finds either sort: the flag chooses between a trigger and a solid
// collider. The first enabled one in component order wins, and null means there is none.
const ve::Collider* solidCollider(const ve::SceneObject& object, bool trigger) {
    for (const auto& component : object.components()) {
        const auto* collider = dynamic_cast<const ve::Collider*>(component.get());
        if (collider && collider->enabled() && collider->isTrigger() == trigger) return collider;
    }
    return nullptr;
}

// The ground outline of a collider as a box in world units. The outline's y is its depth, so it is
// scaled by the object's z.
Box colliderBox(const ve::Collider& collider) {
    const ve::SceneObject& object = collider.object();
    const ve::Collider::Outline outline = collider.outline();
    const Vec3 scale = worldScale(object);
    const Vec2 center = onPlane(object.transformPoint(collider.center()));
    if (outline.circle) {
        // A circle becomes the square around it. The larger of the two scales is used: a radius of
        // 2 under scales 1 and 3 gives a side of 12.
        const float d = 2.0f * std::abs(outline.radius) * std::max(scale.x, scale.z);
        return Box::of(center, yawOf(object.rotation()), d, d);
    }
    return Box::of(center, yawOf(object.rotation()), std::abs(outline.boxSize.x) * scale.x,
                   std::abs(outline.boxSize.y) * scale.z);
}

// ---- What the scene holds, sorted by how it is drawn ----

struct Art {
    // Borrowed from the scene. An Art lives only as long as the Town of one paint call, so neither
    // pointer may be kept beyond it.
    const ve::SceneObject* object = nullptr;
    // Null for the entries of plainVehicles, which are never passed to drawArt.
    const ve::Look* look = nullptr;
    Box box;
};

// The sorted scene, built afresh by each paint call from the objects' present state, so moved,
// hidden or removed objects need no notice.
struct Town {
    town::Streets streets;
    std::vector<std::pair<const ve::SceneObject*, Box>> buildings;
    std::vector<Box> walls;
    std::vector<std::pair<Box, Rgba8>> waters, quays, fields, hedges, hills;
    std::vector<Box> halts;
    std::vector<Box> stands;
    std::vector<Art> scenery;   // a look without a collider, drawn under the people
    std::vector<Art> canopies;  // trees: drawn over everything on the ground
    std::vector<Art> vehicles;  // traffic and buses, drawn last
    std::vector<Art> plainVehicles;  // ones without a drawing of their own
    std::vector<const ve::SceneObject*> people;
    std::vector<const ve::SceneObject*> decorations;
    std::vector<Rgba8> roofColours;
};

// Returns the first colour of the object's look, or the given one when there is no look or its
// colour list is empty.
Rgba8 firstColour(const ve::SceneObject& object, Rgba8 otherwise) {
    if (const auto* look = object.getComponent<ve::Look>(); look && !look->colors().empty()) {
        return rgba(look->colors().front());
    }
    return otherwise;
}

// Walks the tree depth first. The groups of tests below are separate, so one object can enter
// several lists: a Road that also carries a NavMeshSurface is both a road and a pavement.
void collect(const ve::SceneObject& object, Town& town) {
    // Returning here leaves out the children as well, so hiding a parent hides its whole branch.
    if (!object.activeSelf()) return;
    const std::string& tag = object.tag();
    const auto* look = object.getComponent<ve::Look>();
    if (tag == "Road") town.streets.roads.push_back(flatBox(object));
    else if (tag == "Water") town.waters.emplace_back(flatBox(object), firstColour(object, {62, 128, 178, 255}));
    else if (tag == "Quay") town.quays.emplace_back(flatBox(object), firstColour(object, {170, 160, 140, 255}));
    else if (tag == "Field") town.fields.emplace_back(flatBox(object), firstColour(object, {150, 180, 90, 255}));
    else if (tag == "Hedge") town.hedges.emplace_back(flatBox(object), firstColour(object, {58, 112, 54, 255}));
    else if (tag == "Hill") town.hills.emplace_back(flatBox(object), firstColour(object, {0, 0, 0, 28}));
    else if (tag == "Ground" && look) {
        // The first colour of the ground's look is the ground itself, read by groundColour, so the
        // roof colours start at index 1.
        for (std::size_t i = 1; i < look->colors().size(); ++i) town.roofColours.push_back(rgba(look->colors()[i]));
    } else if (tag == "Passenger" || tag == "Pedestrian") {
        town.people.push_back(&object);
    } else if (tag == "Decoration") {
        town.decorations.push_back(&object);
    }
    // A walkable surface is sorted by its tag; one that is neither a crossing nor a square counts
    // as pavement.
    if (object.getComponent<ve::NavMeshSurface>()) {
        if (tag == "Crossing") town.streets.crossings.push_back(flatBox(object));
        else if (tag == "Square") town.streets.squares.push_back(flatBox(object));
        else town.streets.pavements.push_back(flatBox(object));
    }
    const ve::Collider* solid = solidCollider(object, false);
    if (tag == "Halt" || tag == "Stand") {
        // The bay is the trigger area. A halt or stand without an enabled trigger gets no
        // markings, though its art can still be drawn below.
        if (const ve::Collider* area = solidCollider(object, true)) {
            (tag == "Halt" ? town.halts : town.stands).push_back(colliderBox(*area));
        }
    }
    if (look && !look->art().empty()) {
        // A solid collider sizes the drawing before a trigger does, and without either the
        // object's own scale is used. Only that last group can become canopies.
        if (const ve::Collider* area = solid ? solid : solidCollider(object, true)) {
            (tag == "Vehicle" || tag == "Traffic" ? town.vehicles : town.scenery).push_back({&object, look, colliderBox(*area)});
        } else {
            // Just the first path is tested for the folder, and it settles the layer for the
            // object whichever of its drawings is later picked.
            Art art{&object, look, flatBox(object)};
            (look->art().front().find("nature/") != std::string::npos ? town.canopies : town.scenery).push_back(art);
        }
    } else if (solid && (tag == "Vehicle" || tag == "Traffic")) {
        town.plainVehicles.push_back({&object, nullptr, colliderBox(*solid)});
    } else if (solid && tag == "Building") {
        const Box box = colliderBox(*solid);
        // A building less than 3.2 units across on its shorter side is too thin for a roof and is
        // drawn as a wall. A box of 20 by 3 is a wall, one of 20 by 4 a row of houses.
        if (std::min(box.halfWidth, box.halfDepth) < 1.6f) {
            town.walls.push_back(box);
        } else {
            town.buildings.emplace_back(&object, box);
        }
    }
    for (const ve::SceneObject* child : object.children()) collect(*child, town);
}

// ---- Ground: the theme's own surfaces ----

void paintWater(Pen& pen, const Box& water, Rgba8 colour, float clock) {
    pen.box(water, colour);
    // Lines of ripples drifting slowly, lighter than the water.
    const Rgba8 ripple = over(withAlpha(shade(colour, 1.25f), 0.55f), colour);
    const float step = 7.0f;
    int row = 0;
    for (float along = -water.halfDepth + 3.0f; along < water.halfDepth - 1.0f; along += step, ++row) {
        // Rows start 3.7 units apart in phase so the ripples do not line up in columns. The shift
        // wraps at 9, the same as the spacing, so when it falls back to 0 the other ripples stay
        // in place and only the one at the edge is new.
        const float shift = std::fmod(clock * 0.6f + static_cast<float>(row) * 3.7f, 9.0f);
        // A ripple is 2.6 long, so stopping 3 short of the edge keeps it on the water.
        for (float across = -water.halfWidth + shift; across < water.halfWidth - 3.0f; across += 9.0f) {
            pen.line(water.at(across, along), water.at(across + 2.6f, along), 0.25f, ripple);
        }
    }
}

void paintQuay(Pen& pen, const Box& quay, Rgba8 colour) {
    // Laid first and slightly larger, so that only a dark rim of 0.3 shows round the quay.
    pen.box(quay.grown(0.3f), shade(colour, 0.7f));
    pen.box(quay, colour);
    // Paving joints and bollards along the water side (its front edge).
    const Rgba8 joint = shade(colour, 0.88f);
    for (float across = -quay.halfWidth + 3.0f; across < quay.halfWidth; across += 3.0f) {
        pen.line(quay.at(across, -quay.halfDepth), quay.at(across, quay.halfDepth), 0.12f, joint);
    }
    for (float across = -quay.halfWidth + 4.0f; across < quay.halfWidth - 1.0f; across += 8.0f) {
        pen.disc(quay.at(across, quay.halfDepth - 0.6f), 0.35f, {60, 60, 66, 255});
    }
}

void paintField(Pen& pen, const Box& field, Rgba8 colour) {
    pen.box(field, colour);
    const Rgba8 furrow = shade(colour, 0.9f);
    // Furrows run along the longer side and are spaced across the shorter one.
    const bool acrossRows = field.halfWidth > field.halfDepth;
    const float half = acrossRows ? field.halfDepth : field.halfWidth;
    // With a half width of 10 the furrows lie at -8.5, -6 and so on up to 9, eight in all, clear
    // of both edges.
    for (float k = -half + 1.5f; k < half - 0.5f; k += 2.5f) {
        if (acrossRows) {
            pen.line(field.at(-field.halfWidth + 0.5f, k), field.at(field.halfWidth - 0.5f, k), 0.5f, furrow);
        } else {
            pen.line(field.at(k, -field.halfDepth + 0.5f), field.at(k, field.halfDepth - 0.5f), 0.5f, furrow);
        }
    }
}

void paintHedge(Pen& pen, const Box& hedge, Rgba8 colour) {
    pen.box(hedge.grown(0.15f), shade(colour, 0.7f));
    pen.box(hedge, colour);
    // Bumps along its length so it reads as a planted row, not a wall.
    const bool long_x = hedge.halfWidth > hedge.halfDepth;
    const float length = long_x ? hedge.halfWidth : hedge.halfDepth;
    const float thick = long_x ? hedge.halfDepth : hedge.halfWidth;
    // All measures follow the half thickness. At a thickness of 1 the bumps are 1.6 apart with a
    // radius of 0.75, so neighbours just fail to touch and the row stays visible.
    for (float k = -length + thick; k < length; k += thick * 1.6f) {
        const Vec2 at = long_x ? hedge.at(k, 0.0f) : hedge.at(0.0f, k);
        // The offset is in map axes and not in the hedge's own, so each bump leans to the lit top
        // left however the hedge is turned.
        pen.disc(at + Vec2(-0.15f, 0.15f) * thick, thick * 0.75f, shade(colour, 1.18f));
    }
}

// How a point of the country is lit by the hills under it: above 1 on a light slope, below in a
// hollow. A hill's colour tells which it is (light or dark) and its alpha how strongly.
float hillLight(const std::vector<std::pair<Box, Rgba8>>& hills, Vec2 at) {
    float light = 1.0f;
    for (const auto& [box, colour] : hills) {
        // The longer half side is taken for both directions, so a hill acts as a circle.
        const float radius = std::max(box.halfWidth, box.halfDepth);
        const float reach = 1.0f - glm::length(at - box.center) / radius;
        if (reach <= 0.0f) continue;
        // Smooth falloff from 1 at the centre to 0 at the rim. A dark hill of alpha 28 has a
        // strength of about 0.24 at its centre, giving a light of 0.76, and half of that midway to
        // the rim.
        const float strength = static_cast<float>(colour.a) / 255.0f * 2.2f * reach * reach * (3.0f - 2.0f * reach);
        // Light when the three channels average above 128.
        const bool bright = colour.r + colour.g + colour.b > 3 * 128;
        light += bright ? strength : -strength;
    }
    // Overlapping hills add up; the limits keep a pile of them from turning a field black or
    // white.
    return std::clamp(light, 0.7f, 1.3f);
}

// ---- Buildings ----

struct RoofScheme {
    Rgba8 roof;
    int kind;  // 0 gabled, 1 hipped, 2 flat with roof units
};

const std::array<Rgba8, 6> kDefaultRoofs{{{178, 92, 70, 255},
                                          {120, 126, 138, 255},
                                          {196, 150, 96, 255},
                                          {150, 84, 76, 255},
                                          {210, 206, 198, 255},
                                          {96, 110, 124, 255}}};

// The light falls from the top left of the map: faces towards it are brighter.
float lightOn(Vec2 facing) { return 0.86f + 0.22f * glm::dot(glm::normalize(facing), glm::normalize(Vec2(-0.6f, 0.8f))); }

// Places one to three boxes on a flat roof. The colour passed in is that of the roof and serves
// only to darken it for the shadows.
void paintRoofUnits(Pen& pen, const Box& roof, std::uint32_t h, Rgba8 colour) {
    const int units = 1 + static_cast<int>(h % 3);
    for (int k = 0; k < units; ++k) {
        const std::uint32_t hk = mixHash(h, static_cast<std::uint32_t>(k) + 7u);
        // The last two decimal digits of the hash place the unit across and the two before them
        // along the roof. A hash ending in 4237 gives 37 and 42, so about -0.16 and -0.10 of the
        // room available.
        const float fx = (static_cast<float>(hk % 100) / 100.0f - 0.5f) * 1.2f;
        const float fy = (static_cast<float>((hk / 100) % 100) / 100.0f - 0.5f) * 1.2f;
        // The factors stay within 0.6 and the half sides are cut by 2 first, which keeps units off
        // the edge: on a half width of 7 the centre is at most 3 from the middle.
        const Vec2 at = roof.at(fx * (roof.halfWidth - 2.0f), fy * (roof.halfDepth - 2.0f));
        const Box unit{at, roof.right, roof.forward, 1.1f, 0.8f};
        Box shadow = unit;
        shadow.center += Vec2(0.35f, -0.35f);
        pen.box(shadow, shade(colour, 0.72f));
        pen.box(unit, {226, 228, 232, 255});
        pen.line(unit.at(-0.8f, 0.0f), unit.at(0.8f, 0.0f), 0.12f, {160, 166, 174, 255});
    }
    if (h & 8u) pen.disc(roof.at(roof.halfWidth * 0.55f, -roof.halfDepth * 0.55f), 0.55f, {90, 94, 102, 255});
}

void paintHouse(Pen& pen, const Box& house, const RoofScheme& scheme, std::uint32_t h) {
    // A soft shadow cast down and to the right, in two steps so its edge is not hard.
    // The shadow falls down and to the right of the map: only the strips that show past the
    // house on that side are drawn, so its area is not painted twice. Houses stand on their
    // pavements, so the shadow is the pavement's colour darkened, and need not be blended.
    constexpr float kCast = 0.9f;
    const auto c = house.corners();
    const Vec2 cast(kCast, -kCast);
    const Rgba8 shadow = over(look::kShadow, look::kPavement);
    for (int i = 0; i < 4; ++i) {
        const Vec2 a = c[static_cast<std::size_t>(i)];
        const Vec2 b = c[static_cast<std::size_t>((i + 1) % 4)];
        // Keeps the sides whose middle lies towards the cast. For a house square to the map these
        // are the right and the bottom one.
        if (glm::dot((a + b) * 0.5f - house.center, cast) <= 0.0f) continue;
        pen.polygon({a, a + cast, b + cast, b}, shadow);
    }
    const Box roof = house;
    // Drawn last over the roof surfaces on both paths, as the fills would cover the inner half of
    // the lines.
    auto eaves = [&] {
        const Rgba8 edge = shade(scheme.roof, 0.62f);
        for (int i = 0; i < 4; ++i) {
            pen.line(c[static_cast<std::size_t>(i)], c[static_cast<std::size_t>((i + 1) % 4)], 0.3f, edge);
        }
    };
    if (scheme.kind == 2) {
        pen.box(roof, shade(scheme.roof, 0.94f));
        const auto inner = roof.grown(-0.5f).corners();
        for (int i = 0; i < 4; ++i) {
            pen.line(inner[static_cast<std::size_t>(i)], inner[static_cast<std::size_t>((i + 1) % 4)], 0.25f,
                     shade(scheme.roof, 1.06f));
        }
        eaves();
        // The shadows of the units must be darkened from the shade the roof was filled with, so
        // the same factor is passed.
        paintRoofUnits(pen, roof, h, shade(scheme.roof, 0.94f));
        return;
    }
    // A ridge along the longer side; a hipped roof slopes at its ends too.
    const bool alongDepth = roof.halfDepth >= roof.halfWidth;
    // From here on the roof is described along its ridge (axis) and across it (side), which makes
    // one set of formulas serve both orientations. The length is never less than the width.
    const Vec2 axis = alongDepth ? roof.forward : roof.right;
    const Vec2 side = alongDepth ? roof.right : roof.forward;
    const float length = alongDepth ? roof.halfDepth : roof.halfWidth;
    const float width = alongDepth ? roof.halfWidth : roof.halfDepth;
    // Half the ridge. Taking the width off each end puts the hips at 45 degrees: a half length of
    // 9 and half width of 5 leave 4. A square hipped roof has a ridge of 0 and comes to a point.
    const float ridge = scheme.kind == 1 ? std::max(0.0f, length - width) : length;
    const Vec2 r0 = roof.center - axis * ridge;
    const Vec2 r1 = roof.center + axis * ridge;
    // The corners: a and b are the two eaves, 0 and 1 the two ends of the axis.
    const Vec2 a0 = roof.center - axis * length - side * width;
    const Vec2 a1 = roof.center + axis * length - side * width;
    const Vec2 b0 = roof.center - axis * length + side * width;
    const Vec2 b1 = roof.center + axis * length + side * width;
    // Each slope is lit by the way it faces. With the ridge running up the map, the left slope
    // gets a factor of about 0.99 and the right one about 0.73.
    pen.polygon({a0, a1, r1, r0}, shade(scheme.roof, lightOn(-side)));
    pen.polygon({b0, r0, r1, b1}, shade(scheme.roof, lightOn(side)));
    if (scheme.kind == 1) {
        pen.polygon({a0, r0, b0}, shade(scheme.roof, lightOn(-axis)));
        pen.polygon({a1, b1, r1}, shade(scheme.roof, lightOn(axis)));
    }
    // Tile courses, then the ridge. On a hipped roof a course ends where it meets the hips.
    const Rgba8 course = shade(scheme.roof, 0.86f);
    // Courses are spaced out from the ridge and stop short of the eaves: a half width of 5 gives
    // them at 1.2, 2.4 and 3.6 on each slope.
    for (float offset = 1.2f; offset < width - 0.3f; offset += 1.2f) {
        // As the hips run at 45 degrees, a course grows by its own distance from the ridge: with a
        // ridge of 4, the one at 2.4 reaches 6.4 each way.
        const float reach = scheme.kind == 1 ? ridge + offset : length;
        for (float s : {-1.0f, 1.0f}) {
            const Vec2 base = roof.center + side * (s * offset);
            pen.line(base - axis * reach, base + axis * reach, 0.1f, course);
        }
    }
    pen.line(r0, r1, 0.3f, shade(scheme.roof, 1.25f));
    eaves();
    if (h & 16u) {
        // A chimney.
        const Vec2 at = roof.center + axis * (ridge * 0.5f) + side * (width * 0.35f);
        pen.box(Box{at + Vec2(0.3f, -0.3f), roof.right, roof.forward, 0.55f, 0.55f}, {0, 0, 0, 60});
        pen.box(Box{at, roof.right, roof.forward, 0.5f, 0.5f}, {120, 70, 60, 255});
    }
}

// A block is a row of houses of different widths and roofs, a little apart.
void paintBlock(Pen& pen, const ve::SceneObject& object, const Box& block, const std::vector<Rgba8>& palette) {
    // Tested before anything is worked out, as one block may hold dozens of polygons. Skipping it
    // changes nothing later, since the houses depend only on the hash and the box.
    if (!pen.visible(block)) return;
    const std::uint32_t h = stableHash(object);
    const bool alongDepth = block.halfDepth >= block.halfWidth;
    const float length = 2.0f * (alongDepth ? block.halfDepth : block.halfWidth);
    const float depth = 2.0f * (alongDepth ? block.halfWidth : block.halfDepth);
    // A deep block gets two rows back to back. At a depth of 30 each row is 14.4 deep, with
    // centres at -7.8 and 7.8 and the gap of 1.2 between them.
    const int rows = depth > 26.0f ? 2 : 1;
    constexpr float kGap = 1.2f;
    for (int row = 0; row < rows; ++row) {
        const float rowDepth = (depth - kGap * static_cast<float>(rows - 1)) / static_cast<float>(rows);
        const float rowCentre = -depth * 0.5f + rowDepth * 0.5f + static_cast<float>(row) * (rowDepth + kGap);
        // Houses of 10 to 18 units along the row, the last one taking what is left.
        float at = -length * 0.5f;
        int k = 0;
        // The margin of half a unit ends the row when rounding leaves a sliver after the last
        // house.
        while (at < length * 0.5f - 0.5f) {
            // The key joins row and house number so the second row does not repeat the first.
            const std::uint32_t hk = mixHash(h, static_cast<std::uint32_t>(row * 31 + k));
            float size = 10.0f + static_cast<float>(hk % 9);
            // A rest under 8 units is too short for a house of its own and is added to this one.
            // With 23 left, a house of 16 would leave 7, so it takes all 23.
            if (length * 0.5f - (at + size) < 8.0f) size = length * 0.5f - at;
            const float centre = at + size * 0.5f;
            const float inset = (hk & 64u) ? 0.6f : 0.0f;  // some stand back from the street a little
            Box house = block;
            const Vec2 axis = alongDepth ? block.forward : block.right;
            const Vec2 side = alongDepth ? block.right : block.forward;
            house.center = block.center + axis * centre + side * rowCentre;
            // Half the gap comes off each end, which puts neighbours 1.2 apart while their slots
            // still add up to the block.
            const float halfLength = std::max(0.5f, size * 0.5f - kGap * 0.5f);
            // The inset comes off front and back alike, as the centre of the house stays in the
            // middle of its row.
            const float halfDepth = std::max(0.5f, rowDepth * 0.5f - inset);
            // A box measures its width along right and its depth along forward, so the two sizes
            // swap with the direction of the row.
            house.halfWidth = alongDepth ? halfDepth : halfLength;
            house.halfDepth = alongDepth ? halfLength : halfDepth;
            // The colour is taken from higher bits than the roof kind, so the two vary separately.
            // The palette must not be empty, because its size is the divisor; paint sees to that.
            const RoofScheme scheme{palette[(hk >> 8) % palette.size()], static_cast<int>((hk >> 4) % 3)};
            // The house's own hash goes on to decide its chimney or roof units.
            paintHouse(pen, house, scheme, hk);
            at += size;
            ++k;
        }
    }
}

// ---- People ----

constexpr std::array<Rgba8, 8> kShirts{{{214, 74, 60, 255},
                                        {58, 118, 200, 255},
                                        {240, 186, 50, 255},
                                        {86, 160, 96, 255},
                                        {150, 96, 180, 255},
                                        {236, 236, 236, 255},
                                        {60, 64, 76, 255},
                                        {232, 128, 60, 255}}};
constexpr std::array<Rgba8, 4> kHair{{{48, 34, 24, 255}, {120, 80, 40, 255}, {30, 28, 30, 255}, {210, 180, 120, 255}}};

// People are drawn larger than life, as the bus is: at the map's scale a true-sized figure is a
// speck, and they are what the player stops for.
constexpr float kFigure = 1.8f;

void paintPerson(Pen& pen, Vec2 at, float heading, float phase, std::uint32_t h, bool waiting) {
    // The heading follows yawOf: 0 is up the map. Both axes carry the figure's scale, so the
    // offsets below are in the person's own size.
    const Vec2 forward = Vec2{std::sin(heading), std::cos(heading)} * kFigure;
    const Vec2 right = Vec2{forward.y, -forward.x};
    // The phase is in radians. At 0 and pi the feet are level, at a quarter and three quarters of
    // the cycle they are furthest apart, with the other foot leading each time.
    const float swing = std::sin(phase) * 0.22f;
    const Rgba8 shirt = kShirts[h % kShirts.size()];
    // Trousers reuse the shirt colours, darkened, but take them from other bits of the hash so
    // they seldom match by rule.
    const Rgba8 legs = shade(kShirts[(h >> 5) % kShirts.size()], 0.55f);
    // Feet step in turn; arms swing against them.
    pen.disc(at + right * 0.12f + forward * swing, 0.11f * kFigure, legs);
    pen.disc(at - right * 0.12f - forward * swing, 0.11f * kFigure, legs);
    pen.disc(at + right * 0.27f - forward * (swing * 0.7f), 0.08f * kFigure, shade(shirt, 0.8f));
    pen.disc(at - right * 0.27f + forward * (swing * 0.7f), 0.08f * kFigure, shade(shirt, 0.8f));
    // The ellipse wants plain directions, so the scale is divided out of the axes and given to the
    // radii instead. This darker, larger body leaves an outline round the shirt drawn over it.
    pen.ellipse(at, right / kFigure, 0.27f * kFigure, forward / kFigure, 0.15f * kFigure, shade(shirt, 0.7f));
    pen.ellipse(at, right / kFigure, 0.24f * kFigure, forward / kFigure, 0.12f * kFigure, shirt);
    pen.disc(at + forward * 0.02f, 0.13f * kFigure, kHair[(h >> 9) % kHair.size()]);
    // Someone waiting for the bus holds up a ticket.
    if (waiting) pen.disc(at + forward * 0.24f + right * 0.2f, 0.06f * kFigure, {250, 250, 250, 255});
}

// ---- Vehicles and other drawings ----

Rgba8 paintOfRenderer(const ve::SceneObject& object, std::shared_ptr<ve::Texture>* livery,
                      std::shared_ptr<ve::Texture>* sticker) {
    const auto* renderer = object.getComponent<ve::Renderer>();
    // On this path, as for missing materials, the two output pointers are left untouched; callers
    // pass them in empty.
    if (!renderer || !renderer->enabled()) return {255, 255, 255, 255};
    const auto& materials = renderer->materials();
    Rgba8 colour{255, 255, 255, 255};
    if (!materials.empty() && materials[0]) {
        colour = rgba(materials[0]->color());
        // Paint is made opaque even when the material is translucent, so the street does not show
        // through a vehicle.
        colour.a = 255;
        *livery = materials[0]->mainTexture();
    }
    // The second material gives only its picture; its colour is not used.
    if (materials.size() > 1 && materials[1]) *sticker = materials[1]->mainTexture();
    return colour;
}

bool braking(const ve::SceneObject& object) {
    const auto* controller = object.getComponent<ve::VehicleController>();
    // Traffic has no controller and ends here as not braking; TownPainter::slowing judges it by
    // its movement.
    if (!controller) return false;
    const float speed = controller->forwardSpeed();
    const float throttle = controller->throttleInput();
    // Throttle against the motion counts as braking: a speed of 4 with a throttle of -1 gives a
    // product of -4. Below 0.3 it does not, so pulling away backwards from a standstill shows no
    // lights.
    return controller->brakeInput() > 0.05f || (std::abs(speed) > 0.3f && throttle * speed < 0.0f);
}

// A vehicle with no drawing of its own still shows its paint, any pictures on its roof, and a
// windscreen band across its front over them, so which way it faces reads at a glance.
void paintPlainVehicle(Pen& pen, const Art& item, Rgba8 paint, SDL_Texture* livery, SDL_Texture* sticker, bool isBraking) {
    const Box& b = item.box;
    pen.box(b, shade(paint, 0.7f));
    // The inner box is smaller by 8 percent of the shorter half side, leaving the darker one as a
    // rim.
    pen.box(b.grown(-std::min(b.halfWidth, b.halfDepth) * 0.08f), paint);
    // Parts are given as fractions of the box, with 0 at the front and 1 at the rear: the
    // windscreen lies at 0.02 to 0.15 and the lights at 0.95. The texture is null for a vehicle
    // without a picture.
    pen.picture(livery, b.part(0.1f, 0.17f, 0.9f, 0.94f), {255, 255, 255, 255});
    pen.picture(sticker, b.part(0.22f, 0.4f, 0.78f, 0.72f), {255, 255, 255, 255});
    pen.box(b.part(0.05f, 0.02f, 0.95f, 0.15f), look::kWindscreen);
    const Rgba8 rear = isBraking ? look::kBrakeLight : shade(look::kBrakeLight, 0.55f);
    pen.box(b.part(0.06f, 0.95f, 0.3f, 0.99f), rear);
    pen.box(b.part(0.7f, 0.95f, 0.94f, 0.99f), rear);
}

}  // namespace

// ---- DriveEffects ----

void DriveEffects::observe(const ve::SceneObject* vehicle, float dt) {
    // A long stall counts as a quarter of a second at most, so that effects do not run out unseen
    // in one step.
    dt = std::clamp(dt, 0.0f, 0.25f);
    clock_ += dt;
    shakeLeft_ = std::max(0.0f, shakeLeft_ - dt);
    flashLeft_ = std::max(0.0f, flashLeft_ - dt);
    for (Puff& puff : puffs_) {
        // Puffs move on their own from where they were left and do not follow the vehicle. They
        // age before the removal below, so those kept are younger than kPuffSeconds.
        puff.age += dt;
        puff.at += puff.drift * dt;
    }
    std::erase_if(puffs_, [](const Puff& p) { return p.age >= kPuffSeconds; });
    const auto* damage = vehicle ? vehicle->getComponent<ve::DamageHandler>() : nullptr;
    const int hits = damage ? damage->countedCollisions() : 0;
    if (vehicle != vehicle_) {
        vehicle_ = vehicle;  // a new bus (or none): its hits so far are not news
    } else if (hits > hits_) {
        // Started afresh at full length, not added to: a second hit during a shake restarts it,
        // and two hits counted in one frame make one shake.
        shakeLeft_ = kShakeSeconds;
        flashLeft_ = kFlashSeconds;
    }
    // Stored on both paths, so a new vehicle starts from its own count and a count that drops
    // simply becomes the new base.
    hits_ = hits;
    const auto* controller = vehicle ? vehicle->getComponent<ve::VehicleController>() : nullptr;
    if (!controller) return;
    const float speed = controller->forwardSpeed();
    // The throttle term means more than half throttle against the motion, whichever way the
    // vehicle goes: at a speed of 10 a throttle of -0.6 gives -6, which is below -5.
    const bool hard = std::abs(speed) > 5.0f &&
                      (controller->brakeInput() > 0.5f || controller->throttleInput() * speed < -0.5f * std::abs(speed));
    sinceLastPuff_ += dt;
    // At most one pair of puffs per call and no more than about twenty pairs a second, whatever
    // the frame rate.
    if (!hard || sinceLastPuff_ < 0.05f) return;
    sinceLastPuff_ = 0.0f;
    const ve::Collider* body = solidCollider(*vehicle, false);
    // Without a solid collider a body of 2.4 by 4.2 units is assumed.
    const Box box = body ? colliderBox(*body) : Box::of(onPlane(vehicle->position()), yawOf(vehicle->rotation()), 2.4f, 4.2f);
    // Dust comes from the trailing end: the rear when driving forwards, the front when reversing.
    const float rear = speed > 0.0f ? -box.halfDepth * 0.7f : box.halfDepth * 0.7f;
    for (float side : {-1.0f, 1.0f}) {
        // The clock supplies the irregularity, up to 0.3 to either side, and the side term keeps
        // the two puffs of a pair from moving as mirror images.
        const float wobble = std::sin(clock_ * 37.0f + side * 2.0f) * 0.3f;
        puffs_.push_back({box.at(side * box.halfWidth * 0.8f, rear), box.right * (side * 0.8f + wobble) -
                                                                         box.forward * (speed > 0.0f ? 0.6f : -0.6f), 0.0f});
    }
}

ve::Vec2 DriveEffects::shake() const {
    if (shakeLeft_ <= 0.0f) return ve::Vec2(0.0f);
    // Fades in proportion to the time left, so the view comes to rest without a jump. The two axes
    // swing at different rates, which keeps the motion from being a plain circle.
    const float strength = kShakeUnits * shakeLeft_ / kShakeSeconds;
    return {std::sin(clock_ * 71.0f) * strength, std::cos(clock_ * 53.0f) * strength};
}

// Runs from 1 at the hit down to 0, in proportion to the time left.
float DriveEffects::flash() const { return flashLeft_ > 0.0f ? flashLeft_ / kFlashSeconds : 0.0f; }

// ---- TownPainter ----

TownPainter::TownPainter(SDL_Renderer* renderer, std::string contentDirectory)
    : renderer_(renderer), art_(renderer, std::move(contentDirectory)) {}

TownPainter::~TownPainter() {
    // These textures belong to the renderer, which frees them when it is destroyed, so the painter
    // has to go first.
    for (auto& [key, cached] : pictures_) {
        if (cached.texture) SDL_DestroyTexture(cached.texture);
    }
}

// A player's picture is uploaded once and kept while it lives; one freed is dropped.
SDL_Texture* TownPainter::uploaded(const std::shared_ptr<ve::Texture>& picture) {
    // Dead entries must go before the lookup: the key is an address, and a new picture may be
    // given that of a freed one and would then be shown with the old pixels.
    std::erase_if(pictures_, [](auto& entry) {
        if (!entry.second.source.expired()) return false;
        if (entry.second.texture) SDL_DestroyTexture(entry.second.texture);
        return true;
    });
    auto [it, made] = pictures_.try_emplace(picture.get());
    // A failed creation is remembered as null and not tried again while the picture lives.
    // Likewise the pixels are read only at the first upload.
    if (!made) return it->second.texture;
    it->second.source = picture;
    it->second.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, picture->width(),
                                           picture->height());
    if (it->second.texture) {
        // The row length is four bytes per pixel, matching the RGBA32 format.
        SDL_UpdateTexture(it->second.texture, nullptr, picture->pixels().data(), picture->width() * 4);
        // Blending lets the paint beneath show through the clear parts of a picture.
        SDL_SetTextureBlendMode(it->second.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(it->second.texture, SDL_ScaleModeLinear);
    }
    return it->second.texture;
}

// Looks only at the active roots and their direct children, in order, and takes the first ground
// found. A ground nested deeper leaves the palette's colour.
Rgba8 TownPainter::groundColour(const std::vector<ve::SceneObject*>& roots) {
    for (const ve::SceneObject* root : roots) {
        if (!root->activeSelf()) continue;
        if (root->compareTag(ve::tags::kGround)) return firstColour(*root, palette::kGround);
        for (const ve::SceneObject* child : root->children()) {
            if (child->activeSelf() && child->compareTag(ve::tags::kGround)) return firstColour(*child, palette::kGround);
        }
    }
    return palette::kGround;
}

// A car driven by the traffic has no pedals to read: it brakes when it is seen losing speed, and
// its lights stay on for a moment so a stop-and-go does not flicker.
bool TownPainter::slowing(const ve::SceneObject& car, float dt) {
    // Vehicles with a controller are judged by braking instead, and get no entry here.
    if (car.getComponent<ve::VehicleController>()) return false;
    constexpr float kDeceleration = 1.5f;  // units per second per second
    constexpr float kHold = 0.4f;
    const Vec2 now = onPlane(car.position());
    auto [it, made] = motions_.try_emplace(&car);
    Motion& motion = it->second;
    // Set before the early return so that a car seen for the first time keeps its entry at the
    // next clean-up in paint.
    motion.seen = true;
    // A first sighting has no earlier position to compare with, and a zero step would divide by
    // zero.
    if (made || dt <= 0.0f) {
        motion.last = now;
        return false;
    }
    const float speed = glm::length(now - motion.last) / dt;
    motion.last = now;
    // A fall from 10 to 9.9 within a sixtieth of a second is a deceleration of 6 and lights up; to
    // 9.99 it is 0.6 and does not. A car that has come to rest no longer renews the hold, so its
    // lights go out within 0.4 seconds.
    motion.hold = (motion.speed - speed) / dt > kDeceleration && speed > 0.05f ? kHold : std::max(0.0f, motion.hold - dt);
    motion.speed = speed;
    return motion.hold > 0.0f;
}

TownPainter::Stride& TownPainter::strideOf(const ve::SceneObject& person, float dt) {
    const Vec2 now = onPlane(person.position());
    auto [it, made] = strides_.try_emplace(&person);
    Stride& stride = it->second;
    stride.seen = true;
    if (made) {
        stride.last = now;
        // Until the person moves, the object's own rotation is all there is to go by; later the
        // direction of movement takes over.
        stride.heading = yawOf(person.rotation());
        return stride;
    }
    const Vec2 moved = now - stride.last;
    const float distance = glm::length(moved);
    stride.last = now;
    // Tiny shifts count as standing, since their direction would be noise. The last heading is
    // then kept.
    if (distance > 1e-4f && dt > 0.0f) {
        stride.heading = std::atan2(moved.x, moved.y);
        constexpr float kStride = 0.7f;  // units per step
        // The phase follows the distance and not the time, so the feet match the ground at any
        // speed. Each 0.7 units add pi: after 0.35 the feet are widest apart, and after 1.4 the
        // cycle starts again.
        stride.phase = std::fmod(stride.phase + distance / kStride * kPi, 2.0f * kPi);
    } else {
        stride.phase = 0.0f;  // standing: feet together
    }
    return stride;
}

// Call once a frame with the seconds since the last one, as strides and brake lights are worked
// out from the movement between calls. The effects may be null, which leaves out dust and flash.
void TownPainter::paint(const std::vector<ve::SceneObject*>& roots, const Camera& camera, float dt,
                        const DriveEffects* effects) {
    Town town;
    for (const ve::SceneObject* root : roots) collect(*root, town);
    // Falls back to the built-in colours so that the palette handed to paintBlock is never empty.
    const std::vector<Rgba8> roofs = town.roofColours.empty() ? std::vector<Rgba8>(kDefaultRoofs.begin(), kDefaultRoofs.end())
                                                              : town.roofColours;
    // Drawings are made for the closest the camera comes, so zooming out only shrinks them.
    art_.setScale(std::ceil(std::min(camera.view().width, camera.view().height) / FollowCamera::kNearSpan));
    // Limited like the clock in DriveEffects, so the ripples do not leap after a stall.
    clock_ += std::clamp(dt, 0.0f, 0.25f);

    const Rgba8 ground = groundColour(roots);
    SDL_SetRenderDrawColor(renderer_, ground.r, ground.g, ground.b, 255);
    // The clear covers the whole target, so ground needs no shape of its own in the lists.
    SDL_RenderClear(renderer_);
    Brush brush(renderer_);
    Pen pen(brush, camera);

    // Hills shade the fields and hedges that lie on them rather than being painted over the
    // ground: the country rolls without a screenful of extra pixels.
    for (const auto& [box, colour] : town.fields) paintField(pen, box, shade(colour, hillLight(town.hills, box.center)));
    for (const auto& [box, colour] : town.waters) paintWater(pen, box, colour, clock_);
    for (const auto& [box, colour] : town.quays) paintQuay(pen, box, colour);
    for (const auto& [box, colour] : town.hedges) paintHedge(pen, box, shade(colour, hillLight(town.hills, box.center)));

    // Must come before the buildings: the shadows of the houses are mixed in advance for lying on
    // pavement and are painted over it.
    paintStreets(pen, town.streets);
    // Halt bays: a yellow box on the road where the bus pulls in; the bus stand's in green.
    for (const Box& h : town.halts) {
        // Drawn inwards, so that the thick outline stays inside the halt's area.
        const Box bay = h.grown(-0.3f);
        const auto c = bay.corners();
        for (int i = 0; i < 4; ++i) pen.line(c[static_cast<std::size_t>(i)], c[static_cast<std::size_t>((i + 1) % 4)], 0.35f, look::kHaltBay);
        // Mixed in advance with the asphalt, as a bay lies on the road; an opaque line needs no
        // blending.
        const Rgba8 cross = over(withAlpha(look::kHaltBay, 0.6f), look::kAsphalt);
        pen.line(bay.at(-bay.halfWidth, -bay.halfDepth), bay.at(bay.halfWidth, bay.halfDepth), 0.25f, cross);
        pen.line(bay.at(bay.halfWidth, -bay.halfDepth), bay.at(-bay.halfWidth, bay.halfDepth), 0.25f, cross);
    }
    for (const Box& s : town.stands) {
        pen.box(s.grown(-0.2f), over(withAlpha(look::kStandBay, 0.35f), look::kAsphalt));
        const auto c = s.grown(-0.2f).corners();
        for (int i = 0; i < 4; ++i) pen.line(c[static_cast<std::size_t>(i)], c[static_cast<std::size_t>((i + 1) % 4)], 0.35f, look::kStandBay);
    }

    for (const auto& [object, box] : town.buildings) paintBlock(pen, *object, box, roofs);
    for (const Box& w : town.walls) {
        pen.box(w, look::kWall);
        pen.box(w.grown(-0.35f), shade(look::kWall, 1.2f));
    }

    auto drawArt = [&](const Art& item, bool isBraking) {
        if (!pen.visible(item.box)) return;
        const std::uint32_t h = stableHash(*item.object);
        // Which of its drawings an object shows depends on its hash alone, so it does not change
        // between frames. collect admits only looks with at least one drawing, so the divisor is
        // not zero.
        const std::string& file = item.look->art()[h % item.look->art().size()];
        const Vec2 footprint{item.box.halfWidth * 2.0f, item.box.halfDepth * 2.0f};
        const ArtFile* art = art_.file(file);
        // A drawing that cannot be had leaves the object out for this frame.
        if (!art) return;
        std::shared_ptr<ve::Texture> livery;
        std::shared_ptr<ve::Texture> sticker;
        Rgba8 paint = paintOfRenderer(*item.object, &livery, &sticker);
        // The look's own colours override the material's paint, but livery and sticker still come
        // from the renderer. The shifted hash keeps the choice of colour apart from that of the
        // drawing.
        if (!item.look->colors().empty()) paint = rgba(item.look->colors()[(h >> 7) % item.look->colors().size()]);
        // A drawing without a body layer is one finished picture: it is shown untinted, with no
        // livery and no brake lights.
        if (!art->hasLayer("body")) {
            pen.picture(art_.texture(file, "", footprint), item.box, {255, 255, 255, 255});
            return;
        }
        // The layers go from the bottom up. Only the body takes the paint, and the detail comes
        // after the pictures so that it stays visible on top of them.
        pen.picture(art_.texture(file, "under", footprint), item.box, {255, 255, 255, 255});
        pen.picture(art_.texture(file, "body", footprint), item.box, paint);
        auto laid = [&](const std::shared_ptr<ve::Texture>& picture, std::string_view layer) {
            if (!picture || picture->empty()) return;
            // The drawing itself says where a picture belongs, as fractions of its box. Without
            // such a layer the picture is not shown.
            const auto where = art->layerBox(layer);
            if (!where) return;
            SDL_Texture* texture = uploaded(picture);
            pen.picture(texture, item.box.part(where->x, where->y, where->x + where->width, where->y + where->height),
                        {255, 255, 255, 255});
        };
        laid(livery, "livery");
        laid(sticker, "sticker");
        pen.picture(art_.texture(file, "detail", footprint), item.box, {255, 255, 255, 255});
        if (isBraking) pen.picture(art_.texture(file, "brake", footprint), item.box, {255, 255, 255, 255});
    };

    for (const Art& item : town.scenery) drawArt(item, false);
    for (const ve::SceneObject* d : town.decorations) {
        // Fountains, pinwheels and turnstiles: their outline turning and bobbing as before, in stone
        // and water colours rather than a flat mark.
        std::array<Vec2, 8> corners{};
        for (int i = 0; i < 8; ++i) {
            // The three bits of the index choose the sign of x, y and z, so corners i and 7 - i
            // lie opposite each other. The lines below use the pairs 0 and 7, 1 and 6 as
            // diagonals.
            const Vec3 local((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
            corners[static_cast<std::size_t>(i)] = onPlane(d->transformPoint(local));
        }
        const Vec2 c = onPlane(d->position());
        // Height is shown as size: at 2 units up the outline is drawn 1.24 times as large, so
        // bobbing can be seen from above.
        const float nearer = std::clamp(1.0f + 0.12f * d->position().y, 0.5f, 2.0f);
        // A test for the beginning of the name, so numbered copies match as well.
        if (d->name().rfind("Fountain", 0) == 0) {
            const float r = glm::length(corners[0] - c) * nearer;
            pen.disc(c, r + 1.6f, {160, 156, 146, 255});
            pen.disc(c, r + 1.1f, {96, 170, 210, 255});
            pen.disc(c, r * 0.5f, {230, 246, 255, 255});
            continue;
        }
        const Rgba8 colour = d->name().rfind("Turnstile", 0) == 0 ? Rgba8{96, 100, 110, 255} : Rgba8{236, 96, 120, 255};
        pen.line(c + (corners[0] - c) * nearer, c + (corners[7] - c) * nearer, 0.5f, colour);
        pen.line(c + (corners[1] - c) * nearer, c + (corners[6] - c) * nearer, 0.5f, shade(colour, 1.15f));
        pen.disc(c, 0.35f, {250, 250, 250, 255});
    }
    for (const ve::SceneObject* person : town.people) {
        // Called before the visibility test on purpose: people off screen keep walking in step,
        // and their entries are not cleared below.
        Stride& stride = strideOf(*person, dt);
        if (!pen.visible(stride.last, 1.0f)) continue;
        paintPerson(pen, stride.last, stride.heading, stride.phase, stableHash(*person), person->compareTag(ve::tags::kPassenger));
    }
    // The flags of the cars were set while drawing the previous frame, as the vehicles come
    // further down. A car that is gone therefore keeps its entry for one more frame. Entries are
    // keyed by address, so old ones must not linger.
    std::erase_if(motions_, [](const auto& entry) { return !entry.second.seen; });
    for (auto& [car, motion] : motions_) motion.seen = false;
    for (auto it = strides_.begin(); it != strides_.end();) {
        // The strides were marked just above in this same call, so someone who has left is dropped
        // at once.
        if (!it->second.seen) {
            it = strides_.erase(it);
            continue;
        }
        it->second.seen = false;
        ++it;
    }
    // The brake state is worked out before drawArt tests for visibility, so cars off screen keep
    // their speed record up to date.
    for (const Art& item : town.vehicles) drawArt(item, braking(*item.object) || slowing(*item.object, dt));
    for (const Art& item : town.plainVehicles) {
        std::shared_ptr<ve::Texture> livery;
        std::shared_ptr<ve::Texture> sticker;
        Rgba8 paint = item.object->compareTag(ve::tags::kTraffic) ? palette::kTraffic : palette::kVehicle;
        // The tag's colour holds only for objects with no renderer at all; a disabled one gives
        // white.
        if (item.object->getComponent<ve::Renderer>()) paint = paintOfRenderer(*item.object, &livery, &sticker);
        paintPlainVehicle(pen, item, paint, livery && !livery->empty() ? uploaded(livery) : nullptr,
                          sticker && !sticker->empty() ? uploaded(sticker) : nullptr, braking(*item.object));
    }
    if (effects) {
        for (const DriveEffects::Puff& puff : effects->puffs()) {
            // Over its life a puff grows from a radius of 0.4 to 1.6 while it fades out. Halfway
            // it has a radius of 1 and half its starting opacity.
            const float t = puff.age / DriveEffects::kPuffSeconds;
            pen.disc(puff.at, 0.4f + 1.2f * t, withAlpha(look::kDust, 0.55f * (1.0f - t)));
        }
    }
    for (const Art& item : town.canopies) drawArt(item, false);
    // The flash goes straight to the renderer, so what the brush still holds has to be drawn first
    // or it would land on top.
    brush.flush();
    if (effects && effects->flash() > 0.0f) {
        // At its peak the flash has 45 percent of its colour's alpha, so the town stays visible
        // through it.
        const Rgba8 flash = withAlpha(look::kFlash, 0.45f * effects->flash());
        SDL_SetRenderDrawColor(renderer_, flash.r, flash.g, flash.b, flash.a);
        SDL_RenderFillRect(renderer_, nullptr);
    }
}

}  // namespace veltra_desktop
