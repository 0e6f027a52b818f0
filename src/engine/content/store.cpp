/*
 * Turns resource paths into shared objects, reading a file when it is first asked for and
 * answering later requests from memory. Every find goes through one lookup, which checks the path,
 * consults the shelf of that kind and only then calls the matching read. Materials and sprites
 * call back into the texture lookup, so those naming the same path share one texture. A result has
 * three outcomes that callers must keep apart: a value, null for an absent file, and an error for
 * a refused or broken one.
 */
#include "engine/content/store.h"

#include <algorithm>
#include <optional>

#include "engine/content/content.h"
#include "engine/content/reader.h"
#include "engine/world.h"
#include "platform/files.h"
#include "platform/image.h"

namespace ve::content {

namespace {

using nlohmann::json;

std::string inQuotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

// "ui/button" gives "button"; a path without a slash is returned whole.
std::string lastPart(std::string_view path) {
    const auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string labelOf(std::string_view path, std::string_view extension) {
    return "resources/" + std::string(path) + std::string(extension);
}

// The one key a material or sprite file has, holding an object.
Result<const json*> body(const json& doc, const char* key, const std::string& label) {
    // The order matters: indexing a const object with a missing key is undefined, so the key is
    // looked for first. One entry plus a match on the key also rules out any other key.
    if (!doc.is_object() || doc.size() != 1 || !doc.contains(key) || !doc[key].is_object()) {
        return makeError(label + ": expected {\"" + key + "\": {...}}");
    }
    // Points into the caller's document, which must outlive every use of the result.
    return &doc[key];
}

}  // namespace

// Forgets failures as well as values, so a path that was broken in the old folder is read afresh
// from the new one. Shared resources the game still holds stay alive through their own pointers.
void ContentStore::setDirectory(std::string directory) {
    directory_ = std::move(directory);
    templates_ = {};
    assets_ = {};
    materials_ = {};
    sprites_ = {};
    textures_ = {};
}

// Does no checking of its own; the path must already have passed the check at the top of lookup.
std::string ContentStore::fileOf(std::string_view path, std::string_view extension) const {
    return files::join(files::join(directory_, "resources"), std::string(path) + std::string(extension));
}

// The value handed out is a copy of the pointer on the shelf, so repeated requests for a path
// yield the same object. A refused path returns before any shelf is touched and is not remembered.
template <class V, class Load>
Result<V> ContentStore::lookup(Shelf<V>& shelf, std::string_view kind, std::string_view path,
                               std::string_view extension, Load load) {
    if (auto safe = checkRelativePath(path); !safe) return safe.error();
    if (auto it = shelf.found.find(path); it != shelf.found.end()) return it->second;
    if (auto it = shelf.broken.find(path); it != shelf.broken.end()) return it->second;
    // The load may come back here for the path it is reading. The mark turns that second request
    // into an error instead of endless recursion. Each kind has its own shelf, so a sprite and a
    // texture of the same path do not block each other.
    if (shelf.loading.contains(path)) {
        return makeError(std::string(kind) + " " + inQuotes(path) + " is needed while it is being read itself: " +
                         "the files refer to each other in a loop");
    }
    // Absent is not remembered: the file may still appear (a download, a tool writing it).
    if (directory_.empty() || !files::fileExists(fileOf(path, extension))) return V{};
    const std::string key(path);
    shelf.loading.insert(key);
    Result<V> made = load(key);
    shelf.loading.erase(key);
    if (made) {
        shelf.found.emplace(key, *made);
    } else {
        // Remembered until the directory is set again. That includes a material that failed
        // because its texture was absent: the texture may appear later, but the material keeps its
        // error.
        shelf.broken.emplace(key, made.error());
    }
    return made;
}

Result<SceneObject*> ContentStore::findTemplate(std::string_view path) {
    return lookup(templates_, "template", path, ".json", [this](const std::string& p) { return readTemplate(p); });
}

Result<std::shared_ptr<Asset>> ContentStore::findAsset(std::string_view path) {
    return lookup(assets_, "asset", path, ".json", [this](const std::string& p) { return readAsset(p); });
}

Result<std::shared_ptr<Material>> ContentStore::findMaterial(std::string_view path) {
    return lookup(materials_, "material", path, ".json", [this](const std::string& p) { return readMaterial(p); });
}

Result<std::shared_ptr<Sprite>> ContentStore::findSprite(std::string_view path) {
    return lookup(sprites_, "sprite", path, ".json", [this](const std::string& p) { return readSprite(p); });
}

// A texture path carries its own file ending, as in "ui/ok.png", so none is added.
Result<std::shared_ptr<Texture>> ContentStore::findTexture(std::string_view path) {
    return lookup(textures_, "texture", path, "", [this](const std::string& p) { return readTexture(p); });
}

// A template that fails halfway leaves its partial tree in the world: template objects cannot be
// removed. It is unreachable, and the failure is remembered, so it happens once per broken file.
Result<SceneObject*> ContentStore::readTemplate(const std::string& path) {
    const std::string label = labelOf(path, ".json");
    auto doc = readJsonFile(fileOf(path, ".json"), label);
    if (!doc) return doc.error();
    FileReader reader(world_, *this, label, FileReader::Makes::Templates);
    // Has to come before the root is created, because that is when the root needs its default
    // name: "button" for "ui/button".
    reader.setOwnTemplate(path, lastPart(path));
    auto root = reader.createObject(*doc, nullptr, 0);
    if (!root) return root.error();
    if (auto fields = reader.readFields(); !fields) return fields.error();
    return *root;
}

Result<std::shared_ptr<Asset>> ContentStore::readAsset(const std::string& path) {
    const std::string label = labelOf(path, ".json");
    auto doc = readJsonFile(fileOf(path, ".json"), label);
    if (!doc) return doc.error();
    if (!doc->is_object()) return makeError(label + ": expected {\"type\": <asset type>, \"fields\": {...}}");
    if (auto keys = onlyKeys(*doc, {"type", "fields"}); !keys) return makeError(label + ": " + keys.error().message);
    const auto typeName = doc->find("type");
    if (typeName == doc->end() || !typeName->is_string()) return makeError(label + ": an asset needs a \"type\"");
    const TypeInfo* type = types().find(typeName->get<std::string>());
    if (!type) return makeError(label + ": unknown asset type " + inQuotes(typeName->get<std::string>()));
    // Components and assets share one type registry, so a known name is not enough; the kind is
    // checked before createAsset is used.
    if (type->kind != TypeInfo::Kind::Asset) {
        return makeError(label + ": " + inQuotes(type->name) + " is a component type, not an asset type");
    }
    std::shared_ptr<Asset> asset = type->createAsset();
    asset->setAssetPath(path);
    // This reader creates no objects; it supplies the store for references and the label for
    // errors.
    FileReader reader(world_, *this, label, FileReader::Makes::Templates);
    // Without "fields" the asset stays as its type created it.
    if (auto fields = doc->find("fields"); fields != doc->end()) {
        if (auto read = reader.readAssetFields(*asset, *type, *fields); !read) return read.error();
    }
    return asset;
}

// Both keys are optional: an empty "material" object gives a material that has only its path.
Result<std::shared_ptr<Material>> ContentStore::readMaterial(const std::string& path) {
    const std::string label = labelOf(path, ".json");
    auto doc = readJsonFile(fileOf(path, ".json"), label);
    if (!doc) return doc.error();
    auto entry = body(*doc, "material", label);
    if (!entry) return entry.error();
    // The first star opens the Result, the second follows the pointer into doc.
    const json& m = **entry;
    if (auto keys = onlyKeys(m, {"color", "textures"}); !keys) return makeError(label + ": " + keys.error().message);

    auto material = std::make_shared<Material>(path);
    if (auto color = m.find("color"); color != m.end()) {
        FileReader context(world_, *this, label, FileReader::Makes::Templates);
        Color value;
        if (auto read = FieldCodec<Color>::read(value, *color, context); !read) {
            return makeError(label + ": \"color\": " + read.error().message);
        }
        material->setColor(value);
    }
    if (auto slots = m.find("textures"); slots != m.end()) {
        if (!slots->is_object()) return makeError(label + ": \"textures\" must map slot names to texture paths");
        for (auto it = slots->begin(); it != slots->end(); ++it) {
            const std::string where = label + ": texture slot " + inQuotes(it.key()) + ": ";
            if (!it->is_string()) return makeError(where + "expected a texture path");
            const std::string texturePath = it->get<std::string>();
            auto texture = findTexture(texturePath);
            if (!texture) return makeError(where + texture.error().message);
            // Absence is an ordinary answer to game code, but a file that names a texture depends
            // on it, so null becomes an error here.
            if (!*texture) return makeError(where + "no texture " + inQuotes(texturePath));
            material->setTexture(it.key(), *texture);
        }
    }
    return material;
}

Result<std::shared_ptr<Sprite>> ContentStore::readSprite(const std::string& path) {
    const std::string label = labelOf(path, ".json");
    auto doc = readJsonFile(fileOf(path, ".json"), label);
    if (!doc) return doc.error();
    auto entry = body(*doc, "sprite", label);
    if (!entry) return entry.error();
    const json& s = **entry;
    if (auto keys = onlyKeys(s, {"texture", "rect"}); !keys) return makeError(label + ": " + keys.error().message);

    const auto textureField = s.find("texture");
    if (textureField == s.end() || !textureField->is_string()) return makeError(label + ": a sprite needs a \"texture\"");
    const std::string texturePath = textureField->get<std::string>();
    auto texture = findTexture(texturePath);
    if (!texture) return makeError(label + ": " + texture.error().message);
    if (!*texture) return makeError(label + ": no texture " + inQuotes(texturePath));

    // Stays empty when the file gives no "rect"; the sprite is then made without one.
    std::optional<PixelRect> rect;
    if (auto r = s.find("rect"); r != s.end()) {
        // Only integers pass: 16 is accepted, 16.0 is not.
        const bool shaped = r->is_array() && r->size() == 4 &&
                            std::all_of(r->begin(), r->end(), [](const json& n) { return n.is_number_integer(); });
        if (!shaped) return makeError(label + ": \"rect\" must be [x, y, width, height] in whole pixels");
        int corner[4] = {};
        for (std::size_t i = 0; i < 4; ++i) {
            // The shape test shows that the values are integers, not that they fit an int, so the
            // conversion can still fail.
            auto n = wholeNumber<int>((*r)[i]);
            if (!n) return makeError(label + ": \"rect\": " + n.error().message);
            corner[i] = *n;
        }
        const PixelRect p{corner[0], corner[1], corner[2], corner[3]};
        const Texture& t = **texture;
        // Subtracting x from the texture width avoids the overflow that x + width could cause with
        // a huge width. In a texture 64 wide, x = 48 leaves 16: a width of 16 passes and 17 fails.
        // The sign tests come first, so a negative x never reaches the subtraction.
        const bool inside = p.x >= 0 && p.y >= 0 && p.width > 0 && p.height > 0 && p.width <= t.width() - p.x &&
                            p.height <= t.height() - p.y;
        if (!inside) {
            return makeError(label + ": \"rect\" " + r->dump() + " is not inside the " + std::to_string(t.width()) +
                             " x " + std::to_string(t.height()) + " texture");
        }
        rect = p;
    }
    return std::make_shared<Sprite>(path, *texture, rect);
}

// The bytes decide, not the file ending: whatever the path is called, its content must decode as
// PNG.
Result<std::shared_ptr<Texture>> ContentStore::readTexture(const std::string& path) {
    const std::string label = labelOf(path, "");
    auto bytes = files::readAllBytes(fileOf(path, ""));
    if (!bytes) return makeError(label + ": " + bytes.error().message);
    auto decoded = decodePng(*bytes);
    if (!decoded) return makeError(label + ": " + decoded.error().message);
    return std::make_shared<Texture>(std::move(*decoded));
}

}  // namespace ve::content
