/*
 * Turns the JSON of scene, template and asset files into objects, components and field values, in
 * two passes. The first walks the node tree, makes objects, attaches components, notes ids and
 * queues the fields of the components; readFields then works off that queue, so a reference may
 * name something further down the file. Field codecs get the reader itself and resolve references
 * through it, from its id tables or from the content store. The queue points into the parsed
 * document, which must therefore outlive readFields. The first error ends a read; what was made
 * until then stays in the world for the caller to remove.
 */
#include "engine/content/reader.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <utility>

#include "engine/content/content.h"
#include "engine/content/store.h"
#include "engine/world.h"
#include "platform/files.h"
#include "platform/physics.h"

namespace ve::content {

namespace {

using nlohmann::json;

std::string inQuotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

// A value shown in an error: enough to recognise it, never a whole list. Written with a budget
// instead of dump(), so a value nested thousands deep costs no more than a short one.
void writeBrief(const json& value, std::string& out, std::size_t budget) {
    // The budget applies to the whole text, since the nested calls share one output. An opening
    // bracket adds a character, so with a budget of 80 the recursion stops after 81 levels however
    // deep the value is.
    if (out.size() > budget) return;
    if (value.is_array()) {
        out += '[';
        for (std::size_t i = 0; i < value.size() && out.size() <= budget; ++i) {
            if (i > 0) out += ", ";
            writeBrief(value[i], out, budget);
        }
        out += ']';
    } else if (value.is_object()) {
        out += '{';
        bool first = true;
        for (auto it = value.begin(); it != value.end() && out.size() <= budget; ++it) {
            if (!first) out += ", ";
            first = false;
            out += json(it.key()).dump(-1, ' ', false, json::error_handler_t::replace) + ": ";
            writeBrief(it.value(), out, budget);
        }
        out += '}';
    } else if (value.is_string() && value.get_ref<const std::string&>().size() > budget) {
        // Cutting by bytes can split a UTF-8 character. The replace handler writes a substitute
        // for the broken piece, where the default handler would throw in the middle of reporting
        // an error.
        out += json(value.get_ref<const std::string&>().substr(0, budget)).dump(-1, ' ', false,
                                                                                json::error_handler_t::replace);
    } else {
        out += value.dump(-1, ' ', false, json::error_handler_t::replace);
    }
}

std::string shown(const json& value) {
    constexpr std::size_t kLongest = 80;
    std::string text;
    writeBrief(value, text, kLongest);
    // The pieces can overshoot the budget, so the final cut is made here: a plain text of 80
    // characters is 82 long with its quotes and ends up as 80 characters followed by "...".
    if (text.size() > kLongest) text = text.substr(0, kLongest) + "...";
    return text;
}

// The path of names shown in errors, made only when an error needs it: building it for every
// object would cost the depth times the length of the names.
std::string pathOf(const SceneObject* object) {
    // The names are collected from the object upwards and then joined in reverse, root first,
    // giving for example "Bus/Door/Handle".
    std::vector<const std::string*> names;
    for (const SceneObject* o = object; o; o = o->parent()) names.push_back(&o->name());
    std::string path;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (!path.empty()) path += '/';
        path += **it;
    }
    return path;
}

std::string objectWhere(const SceneObject& object) { return "object " + inQuotes(pathOf(&object)); }

// Levels below and including the object: 1 for an object without children.
std::size_t levelsOf(const SceneObject& root) {
    std::size_t most = 0;
    // An explicit stack takes the place of recursion, and an entry carries its own level. A root
    // with one child and one grandchild gives 3; sibling branches do not add up, the deepest one
    // counts.
    std::vector<std::pair<const SceneObject*, std::size_t>> open{{&root, 1}};
    while (!open.empty()) {
        auto [object, level] = open.back();
        open.pop_back();
        most = std::max(most, level);
        for (const SceneObject* child : object->children()) open.emplace_back(child, level + 1);
    }
    return most;
}

// The object itself is counted: a top-level object gives 1. Callers add 1 to get the level of its
// children.
std::size_t levelsAbove(const SceneObject& object) {
    std::size_t levels = 0;
    for (const SceneObject* o = &object; o; o = o->parent()) ++levels;
    return levels;
}

std::string tooDeep() {
    return "objects are nested more than " + std::to_string(kMostNestingLevels) +
           " levels deep (through \"children\" and template copies)";
}

// Tells whether there are keys besides the given ones, not whether the given ones are present; the
// callers have already found the first key. With an empty second name just the first is allowed.
bool hasOnly(const json& node, std::string_view first, std::string_view second = {}) {
    for (auto it = node.begin(); it != node.end(); ++it) {
        if (it.key() != first && (second.empty() || it.key() != second)) return false;
    }
    return true;
}

Result<std::string> nonEmptyText(const json& value, std::string_view what) {
    if (!value.is_string() || value.get_ref<const std::string&>().empty()) {
        return makeError(std::string(what) + " must be a non-empty text, found " + shown(value));
    }
    return value.get<std::string>();
}

}  // namespace

Result<nlohmann::json> readJsonFile(const std::string& file, std::string_view label) {
    const std::string prefix = std::string(label) + ": ";
    if (!files::fileExists(file)) return makeError(prefix + "the file is missing");
    auto bytes = files::readAllBytes(file);
    if (!bytes) return makeError(prefix + bytes.error().message);
    try {
        // Parsing is allowed to throw because the exception's message says where the text is
        // broken; the handler below turns it into an ordinary error. Comments in the file are
        // accepted.
        return json::parse(bytes->begin(), bytes->end(), nullptr, /*allow_exceptions=*/true,
                           /*ignore_comments=*/true);
    } catch (const json::exception& e) {
        // nlohmann starts its messages with an id like "[json.exception.parse_error.101] ".
        std::string message = e.what();
        if (const auto end = message.find("] "); message.starts_with("[json.") && end != std::string::npos) {
            message.erase(0, end + 2);
        }
        return makeError(prefix + "not valid JSON: " + message);
    }
}

// Refusing unknown keys makes a misspelt "positon" an error that lists the known keys, instead of
// a setting that silently has no effect. The node must be an object, as the iterator's key()
// throws for a list; callers check that first.
Result<void> onlyKeys(const nlohmann::json& node, std::initializer_list<std::string_view> allowed) {
    for (auto it = node.begin(); it != node.end(); ++it) {
        bool known = false;
        for (std::string_view key : allowed) known = known || it.key() == key;
        if (known) continue;
        std::string list;
        for (std::string_view key : allowed) list += (list.empty() ? "" : ", ") + std::string(key);
        return makeError("unknown key " + inQuotes(it.key()) + " (known: " + list + ")");
    }
    return {};
}

FileReader::FileReader(ve::detail::World& world, ContentStore& store, std::string label, Makes makes)
    : world_(world), store_(store), label_(std::move(label)), makes_(makes) {}

void FileReader::setOwnTemplate(std::string path, std::string defaultRootName) {
    // The path under which the file being read is known to others. With it, templateRoot can
    // answer a template's reference to itself; the default name serves a root node that has none.
    ownTemplate_ = std::move(path);
    defaultRootName_ = std::move(defaultRootName);
}

Error FileReader::fail(std::string_view where, std::string_view message) const {
    // Puts the file first, then the place, then the message, as in: scenes/a.json: object
    // "Bus/Door": unknown key. An empty place is left out.
    std::string text = label_ + ": ";
    if (!where.empty()) text += std::string(where) + ": ";
    return makeError(text + std::string(message));
}

// ---- First pass: objects and components ----

Result<void> FileReader::createObjects(const json& list, SceneObject* parent) {
    // The starting level is found by climbing once from the parent, so a parent on level 3 gets
    // children on level 4. Below that the level is passed down instead of being counted again.
    return createObjectsAt(list, parent, parent ? levelsAbove(*parent) + 1 : 1);
}

Result<SceneObject*> FileReader::createObject(const json& node, SceneObject* parent, std::size_t index) {
    return createObjectAt(node, parent, index, parent ? levelsAbove(*parent) + 1 : 1);
}

Result<void> FileReader::createObjectsAt(const json& list, SceneObject* parent, std::size_t depth) {
    if (!list.is_array()) {
        const std::string where = parent ? objectWhere(*parent) : std::string();
        return fail(where, "expected a list of objects, found " + shown(list));
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        // The first node that fails ends the list. Siblings made before it are not undone here.
        auto made = createObjectAt(list[i], parent, i, depth);
        if (!made) return made.error();
    }
    return {};
}

Result<SceneObject*> FileReader::createObjectAt(const json& node, SceneObject* parent, std::size_t index,
                                                std::size_t depth) {
    const bool templateRootNode = makes_ == Makes::Templates && parent == nullptr;
    // The order of these tests matters: operator[] on a constant JSON object must not be used with
    // a missing key, so contains has to come first. A "name" of another type counts as unnamed
    // here and is refused further down.
    const bool named = node.is_object() && node.contains("name") && node["name"].is_string();
    // Where an object that could not be made would have been.
    auto where = [&] {
        std::string name = named ? node["name"].get<std::string>() : std::string();
        if (!named && templateRootNode) name = defaultRootName_;
        if (name.empty()) name = "#" + std::to_string(index);
        return "object " + inQuotes(parent ? pathOf(parent) + "/" + name : name);
    };

    // This comes before anything is made, because fillObject and this function call each other
    // once per level: the limit also bounds the recursion. An object exactly on the last permitted
    // level still passes.
    if (depth > kMostNestingLevels) return fail(where(), tooDeep());
    if (!node.is_object()) return fail(where(), "expected an object, found " + shown(node));
    if (auto keys = onlyKeys(node, {"name", "id", "tag", "active", "transform", "components", "children", "template"});
        !keys) {
        return fail(where(), keys.error().message);
    }
    if (node.contains("name") && !named) return fail(where(), "\"name\" must be a text");

    SceneObject* object = nullptr;
    if (node.contains("template")) {
        auto copy = copyTemplate(node, parent, where(), depth);
        if (!copy) return copy.error();
        object = *copy;
        // A copy keeps the name of its template unless the node gives one. The rest of the node is
        // laid over the copy by fillObject, which adds components and children to those copied.
        if (named) object->setName(node["name"].get<std::string>());
    } else {
        std::string name = named ? node["name"].get<std::string>() : std::string();
        if (!named && templateRootNode) name = defaultRootName_;
        if (name.empty()) return fail(where(), "an object needs a \"name\"");
        object = makes_ == Makes::Templates ? world_.createTemplate(std::move(name), parent)
                                            : world_.createObject(std::move(name), parent);
    }
    if (templateRootNode) ownRoot_ = object;
    // Recorded before the object is filled, so that after a failure inside it the caller still
    // finds it through topLevel and can take it apart.
    if (!parent) topLevel_.push_back(object);
    if (auto filled = fillObject(node, *object, depth); !filled) return filled.error();
    return object;
}

Result<void> FileReader::fillObject(const json& node, SceneObject& object, std::size_t depth) {
    // The place is passed as a function, not as text, so the path of names is built only if the id
    // is refused.
    if (auto id = noteId(node, [&] { return objectWhere(object); }, &object, nullptr); !id) return id;
    if (auto it = node.find("tag"); it != node.end()) {
        auto tag = nonEmptyText(*it, "\"tag\"");
        if (!tag) return fail(objectWhere(object), tag.error().message);
        object.setTag(*tag);
    }
    if (auto it = node.find("active"); it != node.end()) {
        if (!it->is_boolean()) return fail(objectWhere(object), "\"active\" must be true or false, found " + shown(*it));
        object.setActive(it->get<bool>());
    }
    if (auto it = node.find("transform"); it != node.end()) {
        if (auto moved = readTransform(*it, object); !moved) return moved;
    }
    if (auto it = node.find("components"); it != node.end()) {
        if (!it->is_array()) return fail(objectWhere(object), "\"components\" must be a list, found " + shown(*it));
        for (std::size_t i = 0; i < it->size(); ++i) {
            if (auto made = createComponent((*it)[i], object, i); !made) return made;
        }
    }
    // Children come after the object's own components, so the queue for the second pass holds a
    // parent's fields ahead of those of its children.
    if (auto it = node.find("children"); it != node.end()) return createObjectsAt(*it, &object, depth + 1);
    return {};
}

Result<SceneObject*> FileReader::copyTemplate(const json& node, SceneObject* parent, const std::string& where,
                                              std::size_t depth) {
    // The first node of a template file has to make a new object, which becomes the template's own
    // root; copies of other templates are welcome below it.
    if (makes_ == Makes::Templates && parent == nullptr) {
        return fail(where, "the root of a template cannot itself be a copy of a template");
    }
    auto path = nonEmptyText(node["template"], "\"template\"");
    if (!path) return fail(where, path.error().message);
    if (auto safe = checkRelativePath(*path); !safe) return fail(where, safe.error().message);
    auto found = store_.findTemplate(*path);
    // Two failures are kept apart: an error means the template exists in some form but could not
    // be read, a null result that there is none under this path.
    if (!found) return fail(where, "template " + inQuotes(*path) + " cannot be read: " + found.error().message);
    if (*found == nullptr) return fail(where, "no template " + inQuotes(*path));
    // The copy's root takes the place of this node, hence the minus 1: on level 5 a template of 3
    // levels fills levels 5, 6 and 7, and 7 is compared with the limit.
    if (depth - 1 + levelsOf(**found) > kMostNestingLevels) return fail(where, tooDeep());
    // Inside a scene's open batch the copy waits for the scene's lifecycle like every other object;
    // under a template parent it becomes part of the template.
    return world_.instantiate(**found, parent);
}

Result<void> FileReader::readTransform(const json& transform, SceneObject& object) {
    if (!transform.is_object()) {
        return fail(objectWhere(object), "\"transform\" must be an object, found " + shown(transform));
    }
    if (auto keys = onlyKeys(transform, {"position", "rotation", "scale"}); !keys) {
        return fail(objectWhere(object) + ", transform", keys.error().message);
    }
    // Positions and scales are bounded like everything physics takes: an object far out or hugely
    // scaled would make its colliders' bounds overflow.
    auto part = [&](const char* key, bool bounded, auto apply) -> Result<void> {
        auto it = transform.find(key);
        // A part that is not given is left as it is, so a template copy with only a "position"
        // keeps the rotation and scale of its template.
        if (it == transform.end()) return {};
        Vec3 value{0.0f};
        Result<void> read = FieldCodec<Vec3>::read(value, *it, *this);
        if (read && bounded) read = physics::checkLengths(value);
        if (!read) return fail(objectWhere(object) + ", transform " + inQuotes(key), read.error().message);
        apply(value);
        return {};
    };
    if (auto r = part("position", true, [&](Vec3 v) { object.setLocalPosition(v); }); !r) return r;
    if (auto r = part("rotation", false, [&](Vec3 v) { object.setLocalEulerAngles(v); }); !r) return r;
    return part("scale", true, [&](Vec3 v) { object.setLocalScale(v); });
}

Result<void> FileReader::createComponent(const json& node, SceneObject& object, std::size_t index) {
    // Names the component by its position in the list until its type is known; later errors use
    // the type name instead.
    auto numbered = [&] { return objectWhere(object) + ", component #" + std::to_string(index); };
    if (!node.is_object()) return fail(numbered(), "expected an object, found " + shown(node));
    // A missing "type" is replaced by a JSON null, so it fails the text check with the same
    // message as a value of the wrong kind.
    auto typeName = nonEmptyText(node.contains("type") ? node["type"] : json(), "\"type\"");
    if (!typeName) return fail(numbered(), typeName.error().message);
    const TypeInfo* type = types().find(*typeName);
    if (!type) return fail(objectWhere(object), "unknown component type " + inQuotes(*typeName));
    if (type->kind != TypeInfo::Kind::Component) {
        return fail(objectWhere(object), inQuotes(*typeName) + " is an asset type, not a component type");
    }
    auto where = [&] { return objectWhere(object) + ", component " + *typeName; };
    if (auto keys = onlyKeys(node, {"type", "id", "enabled", "fields"}); !keys) return fail(where(), keys.error().message);

    std::unique_ptr<Component> fresh = type->createComponent();
    if (auto it = node.find("enabled"); it != node.end()) {
        if (!it->is_boolean()) return fail(where(), "\"enabled\" must be true or false, found " + shown(*it));
        // Set while the component is still unattached, so the object receives it with its enabled
        // state already decided.
        fresh->setEnabled(it->get<bool>());
    }
    Component* component = object.attach(std::move(fresh));
    if (auto id = noteId(node, where, nullptr, component); !id) return id.error();
    if (auto it = node.find("fields"); it != node.end()) {
        if (!it->is_object()) return fail(where(), "\"fields\" must be an object, found " + shown(*it));
        // Stores the address of the node inside the document, not a copy. The fields wait for the
        // second pass because they may refer to objects and components that have not been made
        // yet.
        pending_.push_back(PendingFields{component, type, &*it});
    }
    return {};
}

Result<void> FileReader::noteId(const json& node, const std::function<std::string()>& where, SceneObject* object,
                                Component* component) {
    auto it = node.find("id");
    if (it == node.end()) return {};
    auto id = nonEmptyText(*it, "\"id\"");
    if (!id) return fail(where(), id.error().message);
    // Objects and components share one set of ids although they are kept in two tables: an object
    // "door" and a component "door" clash. Ids inside a template that is copied in are not entered
    // here, so references in this file cannot reach them.
    if (objects_.contains(*id) || components_.contains(*id)) {
        return fail(where(), "the id " + inQuotes(*id) + " is used twice in this file");
    }
    if (object) objects_.emplace(*id, object);
    if (component) components_.emplace(*id, component);
    return {};
}

// ---- Second pass: fields ----

Result<void> FileReader::readFields() {
    for (const PendingFields& p : pending_) {
        auto where = [&p] { return objectWhere(p.component->object()) + ", component " + p.type->name; };
        // nlohmann::json keeps its keys sorted, so fields are set in the order of their names and
        // not as written in the file. Capitals sort first: "TankEmptyCanves" is set before
        // "fuelSlider". A field's reading must not depend on another having been set.
        for (auto it = p.fields->begin(); it != p.fields->end(); ++it) {
            if (auto read = readField(static_cast<void*>(p.component), *p.type, it.key(), it.value(), where); !read) {
                return read;
            }
        }
    }
    pending_.clear();
    return {};
}

Result<void> FileReader::readAssetFields(Asset& asset, const TypeInfo& type, const json& fields) {
    auto where = [&type] { return "asset " + type.name; };
    if (!fields.is_object()) return fail(where(), "\"fields\" must be an object, found " + shown(fields));
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        // The untyped pointer is made from the Asset base, just as readFields makes it from the
        // Component base. A void pointer carries no type, so the address has to be that of the
        // base the field reader expects.
        if (auto read = readField(static_cast<void*>(&asset), type, it.key(), it.value(), where); !read) return read;
    }
    return {};
}

Result<void> FileReader::readField(void* instance, const TypeInfo& type, const std::string& name, const json& value,
                                   const std::function<std::string()>& where) {
    const FieldInfo* field = type.field(name);
    // A name the type does not describe is an error. Fields set before it keep their new values,
    // as nothing is rolled back here.
    if (!field) return fail(where(), "unknown field " + inQuotes(name));
    Result<void> read;
    try {
        read = field->read(instance, value, *this);
    } catch (const std::exception& e) {
        // A codec that indexes JSON of the wrong shape throws; the file is at fault, not the game.
        read = makeError(e.what());
    }
    if (!read) return fail(where() + ", field " + inQuotes(name), read.error().message);
    return {};
}

// ---- References ----

Result<SceneObject*> FileReader::templateRoot(const json& pathValue) {
    // The errors of this and the following lookups name no place; readField puts the file,
    // component or asset, and field in front of them.
    auto path = nonEmptyText(pathValue, "a template path");
    if (!path) return path.error();
    // A template's reference to its own path is answered with the root being built, without asking
    // the store for the file that is just being read. The result is the template itself; making
    // copies is left to copyTemplate.
    if (makes_ == Makes::Templates && *path == ownTemplate_ && ownRoot_) return ownRoot_;
    if (auto safe = checkRelativePath(*path); !safe) return safe.error();
    auto found = store_.findTemplate(*path);
    if (!found) return makeError("template " + inQuotes(*path) + " cannot be read: " + found.error().message);
    if (*found == nullptr) return makeError("no template " + inQuotes(*path));
    return *found;
}

Result<SceneObject*> FileReader::objectWithId(const json& idValue) {
    auto id = nonEmptyText(idValue, "an object id");
    if (!id) return id.error();
    // Lookups belong to the second pass, when the ids of the whole file are known; during the
    // first, an id further down would be reported as missing.
    auto found = objects_.find(*id);
    if (found == objects_.end()) return makeError("no object with id " + inQuotes(*id));
    return found->second;
}

Result<SceneObject*> FileReader::object(const json& reference) {
    // Null is a valid reference and succeeds with a null pointer, so callers have to tell it apart
    // from an error.
    if (reference.is_null()) return static_cast<SceneObject*>(nullptr);
    // Exactly one key is accepted, so a reference that gives both an object and a template is
    // refused rather than one of them being picked.
    if (reference.is_object() && reference.size() == 1) {
        if (auto it = reference.find("object"); it != reference.end()) return objectWithId(*it);
        if (auto it = reference.find("template"); it != reference.end()) return templateRoot(*it);
    }
    return makeError("expected {\"object\": <id>}, {\"template\": <path>} or null, found " + shown(reference));
}

Result<Component*> FileReader::componentOf(SceneObject& object, const json& reference, std::string_view described) {
    auto typeField = reference.find("type");
    if (typeField == reference.end()) {
        // Without a "type" the component must be unambiguous: one is taken, while none or two are
        // an error that states the number.
        if (object.components().size() == 1) return object.components().front().get();
        return makeError(std::string(described) + " has " + std::to_string(object.components().size()) +
                         " components; name the one meant with \"type\"");
    }
    auto typeName = nonEmptyText(*typeField, "a component type");
    if (!typeName) return typeName.error();
    const TypeInfo* type = types().find(*typeName);
    if (!type) return makeError("unknown component type " + inQuotes(*typeName));
    for (const auto& c : object.components()) {
        // The type must match exactly, and the first match wins. To mean the second of two
        // components of one type, a file has to give it an id and use the "component" form.
        if (c->type() == type) return c.get();
    }
    return makeError(std::string(described) + " has no component " + *typeName);
}

Result<Component*> FileReader::component(const json& reference) {
    if (reference.is_null()) return static_cast<Component*>(nullptr);
    if (reference.is_object()) {
        // An id already settles which component is meant, so this form allows no "type" beside it;
        // with one, the reference drops through to the error at the end.
        if (auto it = reference.find("component"); it != reference.end() && reference.size() == 1) {
            auto id = nonEmptyText(*it, "a component id");
            if (!id) return id.error();
            auto found = components_.find(*id);
            if (found == components_.end()) return makeError("no component with id " + inQuotes(*id));
            return found->second;
        }
        if (auto it = reference.find("object"); it != reference.end() && hasOnly(reference, "object", "type")) {
            auto target = objectWithId(*it);
            if (!target) return target.error();
            return componentOf(**target, reference, "object " + shown(*it));
        }
        if (auto it = reference.find("template"); it != reference.end() && hasOnly(reference, "template", "type")) {
            auto root = templateRoot(*it);
            if (!root) return root.error();
            return componentOf(**root, reference, "template " + shown(*it));
        }
    }
    return makeError(
        "expected {\"component\": <id>}, {\"object\": <id>, \"type\": <type>}, {\"template\": <path>, \"type\": "
        "<type>} or null, found " +
        shown(reference));
}

namespace {

// Asset, material and sprite references share one shape: {"<key>": "<path>"} or null.
template <class T, class Find>
Result<std::shared_ptr<T>> sharedReference(const json& reference, const char* key, Find find) {
    if (reference.is_null()) return std::shared_ptr<T>();
    // The key is confirmed before it is read below, since operator[] on a constant object requires
    // it to exist.
    if (!reference.is_object() || reference.size() != 1 || !reference.contains(key)) {
        return makeError(std::string("expected {\"") + key + "\": <path>} or null, found " + shown(reference));
    }
    auto path = nonEmptyText(reference[key], (std::string("a ") + key + " path").c_str());
    if (!path) return path.error();
    if (auto safe = checkRelativePath(*path); !safe) return safe.error();
    Result<std::shared_ptr<T>> found = find(*path);
    if (!found) return makeError(std::string(key) + " " + inQuotes(*path) + " cannot be read: " + found.error().message);
    // An empty pointer from the store is turned into an error, so a successful empty result can
    // come from a written null and from nothing else.
    if (!*found) return makeError(std::string("no ") + key + " " + inQuotes(*path));
    return found;
}

}  // namespace

Result<std::shared_ptr<Asset>> FileReader::asset(const json& reference) {
    // An asset that refers to itself, or to an asset that refers back, is refused by the store's
    // loop check: shared assets pointing at each other would never be freed.
    return sharedReference<Asset>(reference, "asset", [this](const std::string& path) { return store_.findAsset(path); });
}

Result<std::shared_ptr<Material>> FileReader::material(const json& reference) {
    return sharedReference<Material>(reference, "material",
                                     [this](const std::string& path) { return store_.findMaterial(path); });
}

Result<std::shared_ptr<Sprite>> FileReader::sprite(const json& reference) {
    return sharedReference<Sprite>(reference, "sprite",
                                   [this](const std::string& path) { return store_.findSprite(path); });
}

}  // namespace ve::content
