#pragma once
// Reads the objects of one content file (a scene, a template) or the fields of one asset file.
//
// Reading is two passes. The first creates every object and component of the file and notes each
// file-local id; the second reads every field, so a field may refer to an object or component
// that comes later in the file. Every error names the file, the object by its path of names, the
// component and the field.

#include <nlohmann/json.hpp>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/result.h"

namespace ve::detail {
class World;
}

namespace ve::content {

class ContentStore;

// Parses a content file; `label` names it in errors (its path inside the content folder).
Result<nlohmann::json> readJsonFile(const std::string& file, std::string_view label);

// Keys an authored JSON object may have; anything else is a typing mistake worth reporting.
Result<void> onlyKeys(const nlohmann::json& node, std::initializer_list<std::string_view> allowed);

// Objects of one file nest at most this many levels deep, template copies included: deeper
// content is an error, and everything that walks a hierarchy can do so without running out of stack.
inline constexpr std::size_t kMostNestingLevels = 100;

class FileReader final : public ContentContext {
public:
    enum class Makes { SceneObjects, Templates };

    FileReader(ve::detail::World& world, ContentStore& store, std::string label, Makes makes);

    // A template file: its root takes this name unless the file gives one, and a reference to the
    // template's own path from inside the file means the root being read.
    void setOwnTemplate(std::string path, std::string defaultRootName);

    // First pass: the objects of a list (or one object) under parent, null for the top level.
    Result<void> createObjects(const nlohmann::json& list, SceneObject* parent);
    Result<SceneObject*> createObject(const nlohmann::json& node, SceneObject* parent, std::size_t index);
    // Top-level objects made by the first pass (their descendants are reachable through them).
    const std::vector<SceneObject*>& topLevel() const { return topLevel_; }
    // Second pass: every field noted in the first.
    Result<void> readFields();
    // The fields of an asset file.
    Result<void> readAssetFields(Asset& asset, const TypeInfo& type, const nlohmann::json& fields);

    Result<SceneObject*> object(const nlohmann::json& reference) override;
    Result<Component*> component(const nlohmann::json& reference) override;
    Result<std::shared_ptr<Asset>> asset(const nlohmann::json& reference) override;
    Result<std::shared_ptr<Material>> material(const nlohmann::json& reference) override;
    Result<std::shared_ptr<Sprite>> sprite(const nlohmann::json& reference) override;

private:
    struct PendingFields {
        Component* component;
        const TypeInfo* type;
        const nlohmann::json* fields;
    };

    Error fail(std::string_view where, std::string_view message) const;
    // Objects nest through "children" levels deep, from 1 at the top; `depth` is the new object's.
    Result<void> createObjectsAt(const nlohmann::json& list, SceneObject* parent, std::size_t depth);
    Result<SceneObject*> createObjectAt(const nlohmann::json& node, SceneObject* parent, std::size_t index,
                                        std::size_t depth);
    Result<void> fillObject(const nlohmann::json& node, SceneObject& object, std::size_t depth);
    Result<SceneObject*> copyTemplate(const nlohmann::json& node, SceneObject* parent, const std::string& where,
                                      std::size_t depth);
    Result<void> readTransform(const nlohmann::json& transform, SceneObject& object);
    Result<void> createComponent(const nlohmann::json& node, SceneObject& object, std::size_t index);
    Result<void> noteId(const nlohmann::json& node, const std::function<std::string()>& where, SceneObject* object,
                        Component* component);
    Result<void> readField(void* instance, const TypeInfo& type, const std::string& name,
                           const nlohmann::json& value, const std::function<std::string()>& where);

    Result<SceneObject*> templateRoot(const nlohmann::json& path);
    Result<SceneObject*> objectWithId(const nlohmann::json& id);
    Result<Component*> componentOf(SceneObject& object, const nlohmann::json& reference, std::string_view described);

    ve::detail::World& world_;
    ContentStore& store_;
    std::string label_;
    Makes makes_;
    std::string ownTemplate_;
    std::string defaultRootName_;
    SceneObject* ownRoot_ = nullptr;
    std::unordered_map<std::string, SceneObject*> objects_;
    std::unordered_map<std::string, Component*> components_;
    std::vector<PendingFields> pending_;
    std::vector<SceneObject*> topLevel_;
};

}  // namespace ve::content
