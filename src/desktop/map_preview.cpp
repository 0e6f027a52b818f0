/*
 * Draws a small map of a scene straight from its JSON, without building the scene's objects.
 * sceneFile finds the file in the build list, walk flattens the object tree into rectangles on the
 * ground plane, and drawMapPreview paints them layer by layer on an off-screen surface and
 * captures the result as a texture. MapPreviews keeps one result per scene name and size. Its
 * addTo slips the pictures into a frame that has already been collected, matching cards by
 * rectangle, so it must run after collectInterface and on the same layout.
 */
#include "desktop/map_preview.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <typeindex>

#include "desktop/brush.h"
#include "desktop/frontend.h"
#include "desktop/town_painter.h"
#include "platform/layout.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/render.h"

namespace veltra_desktop {

namespace {

using nlohmann::json;
using ve::Rgba8;
using ve::Vec2;

// Channels run from 0 to 1 in the file: 0.5 gives lround(127.5) = 128. A missing fourth channel
// means opaque, and fewer than three give the fallback.
Rgba8 colourOf(const json& c, Rgba8 otherwise) {
    if (!c.is_array() || c.size() < 3) return otherwise;
    auto channel = [](const json& v) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(v.get<float>(), 0.0f, 1.0f) * 255.0f));
    };
    return {channel(c[0]), channel(c[1]), channel(c[2]), c.size() > 3 ? channel(c[3]) : std::uint8_t{255}};
}

// Drops the height: [10, 2, 30] becomes (10, 30), so the y of a plane vector is the scene's z.
Vec2 planeOf(const json& v, Vec2 otherwise) {
    if (!v.is_array() || v.size() < 3) return otherwise;
    return {v[0].get<float>(), v[2].get<float>()};
}

struct Placed {
    Vec2 position{0.0f};
    float yaw = 0.0f;  // radians
    Vec2 scale{1.0f};
};

// A flat rectangle of the scene, in the plane.
struct Piece {
    enum class Kind { Water, Field, Quay, Square, Pavement, Road, Building, Halt, Shed, Stand, Tree };
    Kind kind;
    Vec2 center;
    float yaw;
    Vec2 size;
    Rgba8 colour;
};

const json* component(const json& object, std::string_view type) {
    const auto list = object.find("components");
    if (list == object.end() || !list->is_array()) return nullptr;
    for (const json& c : *list) {
        if (c.is_object() && c.value("type", "") == type) return &c;
    }
    return nullptr;
}

struct SceneOutline {
    std::vector<Piece> pieces;
    Rgba8 ground = palette::kGround;
    std::vector<Rgba8> roofs;
    // Starts inside out, so the first min and max take a road's own bounds, and an outline that
    // found none fails the low < high test.
    Vec2 low{INFINITY};
    Vec2 high{-INFINITY};
    bool hasExtent = false;
};

void walk(const json& object, const Placed& parent, SceneOutline& out) {
    if (object.contains("template") || !object.value("active", true)) return;
    const json transform = object.value("transform", json::object());
    const Vec2 local = planeOf(transform.value("position", json()), Vec2(0.0f));
    const float localYaw = transform.contains("rotation") && transform["rotation"].is_array() && transform["rotation"].size() > 1
                               ? transform["rotation"][1].get<float>() * 3.14159265f / 180.0f
                               : 0.0f;
    const Vec2 localScale = glm::abs(planeOf(transform.value("scale", json()), Vec2(1.0f)));
    const Vec2 scaled = local * parent.scale;
    const float c = std::cos(parent.yaw);
    const float s = std::sin(parent.yaw);
    // Scaled first, then turned by the parent's yaw, then moved: a child at (0, 1) under an
    // unscaled parent turned 90 degrees lies at (1, 0) from it. Yaws add up and scales multiply on
    // the way down.
    Placed here{parent.position + Vec2(scaled.x * c + scaled.y * s, -scaled.x * s + scaled.y * c), parent.yaw + localYaw,
                parent.scale * localScale};

    const std::string tag = object.value("tag", "");
    const json* look = component(object, "ve::Look");
    const json colours = look ? look->value("fields", json::object()).value("colors", json::array()) : json::array();
    // With no colours listed, a piece painted in this colour is fully transparent and is left out
    // when painting.
    const Rgba8 first = colours.empty() ? Rgba8{0, 0, 0, 0} : colourOf(colours[0], {});
    // Takes the object's own scale as the footprint; the colliders below use their box size times
    // that scale.
    auto flat = [&](Piece::Kind kind, Rgba8 colour) { out.pieces.push_back({kind, here.position, here.yaw, here.scale, colour}); };
    if (tag == "Ground" && !colours.empty()) {
        out.ground = first;
        for (std::size_t i = 1; i < colours.size(); ++i) out.roofs.push_back(colourOf(colours[i], {}));
    }
    if (tag == "Road") flat(Piece::Kind::Road, look::kAsphalt);
    if (tag == "Water") flat(Piece::Kind::Water, first);
    if (tag == "Field") flat(Piece::Kind::Field, first);
    if (tag == "Quay") flat(Piece::Kind::Quay, first);
    if (tag == "Tree") flat(Piece::Kind::Tree, {62, 128, 58, 255});
    if (component(object, "ve::NavMeshSurface")) {
        flat(tag == "Square" ? Piece::Kind::Square : Piece::Kind::Pavement, tag == "Square" ? look::kLawn : look::kPavement);
    }
    if (const json* box = component(object, "ve::BoxCollider")) {
        const json fields = box->value("fields", json::object());
        // A box of [2, 3, 4] at plane scale (5, 5) covers 10 by 20.
        const Vec2 size = glm::abs(planeOf(fields.value("size", json()), Vec2(1.0f))) * here.scale;
        const bool trigger = fields.value("isTrigger", false);
        auto area = [&](Piece::Kind kind, Rgba8 colour) { out.pieces.push_back({kind, here.position, here.yaw, size, colour}); };
        // A building counts by its solid box, the halt, shed and stand by their trigger box; a box
        // of the other sort adds nothing.
        if (tag == "Building" && !trigger) area(Piece::Kind::Building, {0, 0, 0, 0});
        if (tag == "Halt" && trigger) area(Piece::Kind::Halt, look::kHaltBay);
        if (tag == "Shed" && trigger) area(Piece::Kind::Shed, {245, 146, 28, 255});
        if (tag == "Stand" && trigger) area(Piece::Kind::Stand, look::kStandBay);
    }
    if (const json* minimap = component(object, "ve::Minimap")) {
        const json fields = minimap->value("fields", json::object());
        // A bound the fields lack keeps its previous value; if that is still infinite,
        // drawMapPreview reports nothing to show.
        out.low = planeOf(fields.value("worldMin", json()), out.low);
        out.high = planeOf(fields.value("worldMax", json()), out.high);
        out.hasExtent = true;
    }
    if (const auto children = object.find("children"); children != object.end() && children->is_array()) {
        for (const json& child : *children) {
            if (child.is_object()) walk(child, here, out);
        }
    }
}

ve::Result<std::string> sceneFile(const std::string& directory, const std::string& sceneName) {
    std::ifstream in(directory + "/build.json");
    // Parsing does not throw: a missing or malformed file comes back as a discarded value and
    // turns into the error below.
    const json list = json::parse(in, nullptr, /*allow_exceptions=*/false, /*ignore_comments=*/true);
    if (list.is_discarded()) return ve::makeError("the build list cannot be read");
    for (const json& scene : list.value("scenes", json::array())) {
        if (scene.value("name", "") == sceneName) return scene.value("file", "");
    }
    return ve::makeError("no scene \"" + sceneName + "\" in the build list");
}

// The roof colour depends on position alone, so a building looks the same in pictures of different
// sizes.
std::uint32_t hashOf(Vec2 p) {
    // Rounded to tenths, so 12.34 gives 123. Going through a signed integer makes negative
    // coordinates wrap to large unsigned ones.
    const auto x = static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(p.x * 10.0f)));
    const auto z = static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(p.y * 10.0f)));
    std::uint32_t h = x * 2654435761u ^ (z + 0x9e3779b9u + (x << 6));
    return h ^ (h >> 13);
}

void drawPiece(Brush& brush, const Camera& camera, const Piece& piece, Rgba8 colour) {
    const Vec2 right{std::cos(piece.yaw), -std::sin(piece.yaw)};
    const Vec2 forward{std::sin(piece.yaw), std::cos(piece.yaw)};
    const Vec2 r = right * (piece.size.x * 0.5f);
    const Vec2 f = forward * (piece.size.y * 0.5f);
    if (piece.kind == Piece::Kind::Tree) {
        // At least 1.2 pixels in radius, so trees do not vanish at a small scale.
        brush.disc(camera.toScreen(piece.center), std::max(1.2f, piece.size.x * 0.5f * camera.pixelsPerUnit()), colour);
        return;
    }
    // The corners go round the outline in order; swapping two would cross the quad over itself.
    brush.quad(camera.toScreen(piece.center - r - f), camera.toScreen(piece.center + r - f),
               camera.toScreen(piece.center + r + f), camera.toScreen(piece.center - r + f), colour);
}

}  // namespace

ve::Result<ve::Texture> drawMapPreview(const std::string& directory, const std::string& sceneName, int width, int height) {
    auto file = sceneFile(directory, sceneName);
    if (!file) return file.error();
    std::ifstream in(directory + "/" + *file);
    const json scene = json::parse(in, nullptr, /*allow_exceptions=*/false, /*ignore_comments=*/true);
    if (scene.is_discarded()) return ve::makeError("the scene \"" + *file + "\" cannot be read");
    SceneOutline outline;
    if (const auto objects = scene.find("objects"); scene.is_object() && objects != scene.end() && objects->is_array()) {
        for (const json& object : *objects) {
            if (object.is_object()) walk(object, Placed{}, outline);
        }
    }
    // Without a minimap's bounds the roads set the frame, so wide water or fields do not widen it.
    if (!outline.hasExtent) {
        for (const Piece& p : outline.pieces) {
            if (p.kind != Piece::Kind::Road) continue;
            outline.low = glm::min(outline.low, p.center - p.size * 0.5f);
            outline.high = glm::max(outline.high, p.center + p.size * 0.5f);
        }
    }
    // Also guards the division by span below, and written as a negation it rejects NaN too.
    if (!(outline.low.x < outline.high.x && outline.low.y < outline.high.y)) {
        return ve::makeError("the scene \"" + *file + "\" has nothing to show");
    }
    SurfaceTarget target(width, height);
    if (!target.renderer()) return ve::makeError(std::string("no surface to draw on: ") + SDL_GetError());
    // For a span of 200 by 100 on a 400 by 160 card, the scale is min(2, 1.6) * 0.96 = 1.536
    // pixels per unit; the smaller ratio keeps both directions in view.
    const Vec2 span = outline.high - outline.low;
    const ViewRect view{0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)};
    // The whole town across the card's height, and the country or the sea round it beside.
    const Camera camera((outline.low + outline.high) * 0.5f, std::min(view.width / span.x, view.height / span.y) * 0.96f,
                        view);
    SDL_SetRenderDrawColor(target.renderer(), outline.ground.r, outline.ground.g, outline.ground.b, 255);
    SDL_RenderClear(target.renderer());
    {
        Brush brush(target.renderer());
        // One fallback colour keeps the list non-empty, as the remainder by its size below needs.
        const std::vector<Rgba8> roofs = outline.roofs.empty() ? std::vector<Rgba8>{{150, 84, 76, 255}} : outline.roofs;
        // Drawn in layers, whatever order the scene lists them in.
        for (const Piece::Kind kind : {Piece::Kind::Water, Piece::Kind::Field, Piece::Kind::Quay, Piece::Kind::Square,
                                       Piece::Kind::Pavement, Piece::Kind::Road, Piece::Kind::Building, Piece::Kind::Tree,
                                       Piece::Kind::Halt, Piece::Kind::Shed, Piece::Kind::Stand}) {
            for (const Piece& piece : outline.pieces) {
                if (piece.kind != kind) continue;
                Rgba8 colour = piece.colour;
                if (kind == Piece::Kind::Building) {
                    // A building under 3.2 in either direction, say 12 by 2, is painted as a wall;
                    // others pick a roof by position.
                    colour = piece.size.x < 3.2f || piece.size.y < 3.2f ? look::kWall : roofs[hashOf(piece.center) % roofs.size()];
                }
                if (colour.a == 0) continue;
                drawPiece(brush, camera, piece, colour);
            }
        }
    }
    return capture(target.renderer());
}

std::shared_ptr<ve::Texture> MapPreviews::preview(const std::string& sceneName, int width, int height) {
    // The entry goes in as null before drawing, so a failed map stays null: the warning appears
    // once per size and the scene is not read again.
    auto [it, made] = made_.try_emplace(Key{sceneName, width, height});
    if (!made) return it->second;
    auto picture = drawMapPreview(directory_, sceneName, width, height);
    if (!picture) {
        ve::log::warning("The map \"" + sceneName + "\" cannot be shown in the map browser: " + picture.error().message);
        return nullptr;
    }
    it->second = std::make_shared<ve::Texture>(std::move(*picture));
    return it->second;
}

namespace {

// A map entry of the catalogue, read through the type table by its authored fields: the front end
// sees no game folder, so it knows the entry only by the names the content gives it.
struct MapEntry {
    std::string name;
    std::string codeName;
};

std::optional<MapEntry> mapEntryOf(const ve::Component& component) {
    const ve::TypeInfo* type = ve::types().find(std::type_index(typeid(component)));
    if (!type || type->name != "Veltra::MapData") return std::nullopt;
    const ve::FieldInfo* name = type->field("MapName");
    const ve::FieldInfo* codeName = type->field("MapCodeName");
    if (!name || !codeName) return std::nullopt;
    const nlohmann::json shownName = name->inspect(&component);
    const nlohmann::json shownCode = codeName->inspect(&component);
    if (!shownName.is_string() || !shownCode.is_string()) return std::nullopt;
    return MapEntry{shownName.get<std::string>(), shownCode.get<std::string>()};
}

}  // namespace

void MapPreviews::addTo(const std::vector<ve::SceneObject*>& roots, UiFrame& frame) {
    std::vector<const ve::MapPreview*> cards;
    std::vector<MapEntry> maps;
    // Map entries are catalogue objects: they count whether active or not.
    auto find = [&](auto& self, const ve::SceneObject& o) -> void {
        if (const auto* card = o.getComponent<ve::MapPreview>(); card && card->enabled() && o.activeInHierarchy()) {
            cards.push_back(card);
        }
        for (const auto& component : o.components()) {
            if (auto entry = mapEntryOf(*component)) maps.push_back(std::move(*entry));
        }
        for (const ve::SceneObject* child : o.children()) self(self, *child);
    };
    for (const ve::SceneObject* root : roots) find(find, *root);
    for (const ve::MapPreview* card : cards) {
        const ve::Text* name = card->mapName();
        if (!name) continue;
        // A card knows its map by the shown name; the first entry with that name wins, and its
        // code name serves as the scene name.
        const auto map = std::find_if(maps.begin(), maps.end(), [&](const MapEntry& m) { return m.name == name->text(); });
        if (map == maps.end()) continue;
        // Exact comparison works because the collector stored the same ve::rectOf result for this
        // object.
        const ve::UiRect rect = ve::rectOf(card->object());

        // The card's own face: the last box drawn at its rectangle (a backdrop may share it).
        const auto face = std::find_if(frame.draws.rbegin(), frame.draws.rend(),
                                       [&](const UiDraw& d) { return d.kind == UiDraw::Kind::Fill && d.rect == rect; });
        // No face means the card was not drawn as a plain box in this frame, for instance because
        // it has faded out.
        if (face == frame.draws.rend()) continue;
        // The base of a reverse iterator is one past its element, so stepping back gives the face
        // itself.
        const auto under = std::prev(face.base());
        constexpr float kBorder = 6.0f;
        UiDraw picture;
        picture.kind = UiDraw::Kind::Picture;
        // A 200 by 120 card gets a 188 by 108 picture, and the rounded size is part of the cache
        // key.
        picture.rect = {rect.x + kBorder, rect.y + kBorder, rect.width - 2 * kBorder, rect.height - 2 * kBorder};
        picture.colour = {1.0f, 1.0f, 1.0f, under->colour.a};
        picture.texture = preview(map->codeName, static_cast<int>(std::lround(picture.rect.width)),
                                  static_cast<int>(std::lround(picture.rect.height)));
        if (!picture.texture) continue;
        // Right after the face, so the card's captions, drawn later, stay on top. Inserting
        // invalidates iterators, hence the fresh search for each card.
        frame.draws.insert(under + 1, std::move(picture));
    }
}

}  // namespace veltra_desktop
