/*
 * Acts as the content context that field readers ask when a JSON value refers to something else. A
 * test first registers objects, components, assets or materials under names of its choice, then
 * calls set(), which finds the field in the type table and runs its reader with this object as the
 * context. The reader calls back into the lookups below, so a name must be registered before the
 * field that uses it is set.
 */
#pragma once
// Sets authored fields of components in tests the way a content file would, through the type
// table, with references given by name.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/image.h"
#include "platform/reflect.h"

namespace test {

class Authoring final : public ve::ContentContext {
public:
    // Each kind has its own map, so an object and a component may share a key; giving a key again
    // within a kind replaces the earlier entry.
    Authoring& name(std::string key, ve::SceneObject* object) {
        objects_[std::move(key)] = object;
        return *this;
    }
    Authoring& name(std::string key, ve::Component* component) {
        components_[std::move(key)] = component;
        return *this;
    }
    Authoring& name(std::string key, std::shared_ptr<ve::Asset> asset) {
        assets_[std::move(key)] = std::move(asset);
        return *this;
    }
    Authoring& name(std::string key, std::shared_ptr<ve::Material> material) {
        materials_[std::move(key)] = std::move(material);
        return *this;
    }

    // Reads one field; references are the names given above.
    template <class C>
    void set(C& instance, const std::string& field, const nlohmann::json& value) {
        const ve::TypeInfo* type = ve::types().find<C>();
        ASSERT_NE(type, nullptr) << "type not registered";
        const ve::FieldInfo* info = type->field(field);
        ASSERT_NE(info, nullptr) << "no field " << field;
        void* self = nullptr;
        // The reader takes a void pointer, which carries no type, so the instance is first turned
        // into its Component or Asset base; that address can differ from the instance's own under
        // multiple inheritance. A type that derives from neither does not compile here.
        if constexpr (std::is_base_of_v<ve::Component, C>) {
            self = static_cast<ve::Component*>(&instance);
        } else {
            self = static_cast<ve::Asset*>(&instance);
        }
        auto read = info->read(self, value, *this);
        ASSERT_TRUE(read.ok()) << field << ": " << read.error().message;
    }

    ve::Result<ve::SceneObject*> object(const nlohmann::json& r) override {
        // JSON null is a valid reference to nothing and succeeds with a null pointer, while an
        // unregistered name is an error that set() reports as a test failure.
        if (r.is_null()) return static_cast<ve::SceneObject*>(nullptr);
        auto it = objects_.find(r.get<std::string>());
        if (it == objects_.end()) return ve::makeError("no object " + r.dump());
        return it->second;
    }
    ve::Result<ve::Component*> component(const nlohmann::json& r) override {
        if (r.is_null()) return static_cast<ve::Component*>(nullptr);
        auto it = components_.find(r.get<std::string>());
        if (it == components_.end()) return ve::makeError("no component " + r.dump());
        return it->second;
    }
    ve::Result<std::shared_ptr<ve::Asset>> asset(const nlohmann::json& r) override {
        if (r.is_null()) return std::shared_ptr<ve::Asset>();
        auto it = assets_.find(r.get<std::string>());
        if (it == assets_.end()) return ve::makeError("no asset " + r.dump());
        return it->second;
    }
    // A material named above, else none: most tests need no materials at all.
    ve::Result<std::shared_ptr<ve::Material>> material(const nlohmann::json& r) override {
        if (!r.is_string()) return std::shared_ptr<ve::Material>();
        auto it = materials_.find(r.get<std::string>());
        return it == materials_.end() ? std::shared_ptr<ve::Material>() : it->second;
    }
    ve::Result<std::shared_ptr<ve::Sprite>> sprite(const nlohmann::json&) override {
        return std::shared_ptr<ve::Sprite>();
    }

private:
    // Objects and components are held as plain pointers and must outlive their use here; assets
    // and materials are shared, so the maps keep them alive.
    std::map<std::string, ve::SceneObject*> objects_;
    std::map<std::string, ve::Component*> components_;
    std::map<std::string, std::shared_ptr<ve::Asset>> assets_;
    std::map<std::string, std::shared_ptr<ve::Material>> materials_;
};

}  // namespace test
