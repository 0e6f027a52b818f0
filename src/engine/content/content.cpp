#include "engine/content/content.h"

#include <unordered_map>
#include <vector>

#include "engine/content/reader.h"
#include "engine/content/store.h"
#include "engine/world.h"
#include "platform/files.h"

namespace ve::content {

namespace {

using nlohmann::json;

std::string inQuotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

// A refused path may hold a NUL; show it without cutting the message short.
std::string printable(std::string_view path) {
    std::string out;
    for (char c : path) {
        if (c == '\0') {
            out += "\\0";
        } else {
            out += c;
        }
    }
    return inQuotes(out);
}

struct BuildList {
    std::vector<std::string> names;
    std::unordered_map<std::string, std::string> files;
};

Result<BuildList> readBuildList(const std::string& contentDir) {
    const std::string label = files::join(contentDir, "build.json");
    auto doc = readJsonFile(label, label);
    if (!doc) return doc.error();
    const auto scenes = doc->is_object() ? doc->find("scenes") : doc->end();
    if (!doc->is_object() || scenes == doc->end() || !scenes->is_array()) {
        return makeError(label + ": expected {\"scenes\": [{\"name\": ..., \"file\": ...}, ...]}");
    }
    if (auto keys = onlyKeys(*doc, {"scenes"}); !keys) return makeError(label + ": " + keys.error().message);
    BuildList list;
    for (std::size_t i = 0; i < scenes->size(); ++i) {
        const json& entry = (*scenes)[i];
        const std::string where = label + ": scene #" + std::to_string(i) + ": ";
        if (!entry.is_object()) return makeError(where + "expected {\"name\": ..., \"file\": ...}");
        if (auto keys = onlyKeys(entry, {"name", "file"}); !keys) return makeError(where + keys.error().message);
        const auto name = entry.find("name");
        const auto file = entry.find("file");
        if (name == entry.end() || !name->is_string() || name->get_ref<const std::string&>().empty()) {
            return makeError(where + "a scene needs a \"name\"");
        }
        if (file == entry.end() || !file->is_string()) return makeError(where + "a scene needs a \"file\"");
        const std::string sceneName = name->get<std::string>();
        if (list.files.contains(sceneName)) return makeError(where + "the scene " + inQuotes(sceneName) + " is listed twice");
        if (auto safe = checkRelativePath(file->get<std::string>()); !safe) return makeError(where + safe.error().message);
        list.names.push_back(sceneName);
        list.files.emplace(sceneName, file->get<std::string>());
    }
    return list;
}

void collectDescendants(SceneObject* object, std::vector<SceneObject*>& out) {
    for (SceneObject* child : object->children()) {
        out.push_back(child);
        collectDescendants(child, out);
    }
}

// The world takes a failed scene's objects off its batch list one by one, removing each parentless
// one with its subtree, while the children are still further down that list. Leaving every object
// of a failed read on its own makes each of those removals take exactly one object.
void detachAll(const std::vector<SceneObject*>& topLevel) {
    std::vector<SceneObject*> descendants;
    for (SceneObject* top : topLevel) collectDescendants(top, descendants);
    // Deepest and last first, so each detach takes the last child of its parent.
    for (auto it = descendants.rbegin(); it != descendants.rend(); ++it) (*it)->setParent(nullptr, false);
}

nlohmann::json vec3(Vec3 v) { return json::array({v.x, v.y, v.z}); }

}  // namespace

Result<void> checkRelativePath(std::string_view path) {
    auto refuse = [&](std::string_view why) { return makeError("the path " + printable(path) + " is refused: " + std::string(why)); };
    if (path.empty()) return refuse("it is empty");
    if (path.find('\0') != std::string_view::npos) return refuse("it contains a NUL character");
    if (path.find('\\') != std::string_view::npos) return refuse("it contains a backslash");
    if (path.front() == '/') return refuse("it is absolute");
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        const std::string_view part = path.substr(start, slash - start);
        if (part.empty()) return refuse("it has an empty part");
        if (part == "..") return refuse("it contains \"..\"");
        if (part == ".") return refuse("it contains \".\"");
        start = slash + 1;
    }
    return {};
}

ContentStore& store(ve::detail::World& world) { return world.extension<ContentStore>(); }

Result<void> install(ve::detail::World& world, std::string contentDir) {
    auto list = readBuildList(contentDir);
    if (!list) return list.error();
    world.setBuildList(list->names);
    world.setSceneBuilder([dir = contentDir, files = std::move(list->files)](ve::detail::World& w,
                                                                             std::string_view name) -> Result<void> {
        // The name is only ever a key of the build list; the file is what the list says.
        auto found = files.find(std::string(name));
        if (found == files.end()) return makeError("the scene " + inQuotes(name) + " is not in the build list");
        return readSceneFile(w, dir, found->second);
    });
    store(world).setDirectory(std::move(contentDir));
    return {};
}

Result<void> readSceneFile(ve::detail::World& world, const std::string& contentDir, const std::string& file) {
    if (auto safe = checkRelativePath(file); !safe) return safe.error();
    auto doc = readJsonFile(files::join(contentDir, file), file);
    if (!doc) return doc.error();
    if (!doc->is_object()) return makeError(file + ": expected {\"objects\": [...]}");
    if (auto keys = onlyKeys(*doc, {"objects"}); !keys) return makeError(file + ": " + keys.error().message);

    // Inside a scene change the world's batch is already open and this one nests in it; the world
    // then runs the lifecycle, or removes the objects if reading failed. Read on its own, the file
    // gets the same treatment here.
    world.beginBatch();
    FileReader reader(world, store(world), file, FileReader::Makes::SceneObjects);
    Result<void> read;
    if (auto objects = doc->find("objects"); objects != doc->end()) read = reader.createObjects(*objects, nullptr);
    if (read) read = reader.readFields();
    // Detached while the batch is open: a child of an inactive parent must not come alive on its own.
    if (!read) detachAll(reader.topLevel());
    const std::vector<SceneObject*> batch = world.endBatch();
    if (!read) {
        for (SceneObject* o : batch) {
            if (o->alive() && !o->parent()) world.destroy(o, 0.0);
        }
        return read;
    }
    world.runLifecycle(batch);
    return {};
}

nlohmann::json inspect(const SceneObject& object) {
    json components = json::array();
    for (const auto& c : object.components()) {
        json fields = json::object();
        if (const TypeInfo* type = c->type()) {
            const void* instance = static_cast<const Component*>(c.get());
            for (const FieldInfo& f : type->fields) fields[f.name] = f.inspect(instance);
        }
        components.push_back({{"type", std::string(c->typeName())}, {"enabled", c->enabled()}, {"fields", fields}});
    }
    json children = json::array();
    for (const SceneObject* child : object.children()) children.push_back(inspect(*child));
    return {
        {"name", object.name()},
        {"tag", object.tag()},
        {"active", object.activeSelf()},
        {"template", object.isTemplate()},
        {"transform",
         {{"position", vec3(object.localPosition())},
          {"rotation", vec3(object.localEulerAngles())},
          {"scale", vec3(object.localScale())}}},
        {"components", components},
        {"children", children},
    };
}

}  // namespace ve::content
