#pragma once
// The resource store: templates, assets, materials, sprites and textures found by path.
//
// A path such as "Modal Windows/SimpleModalWindow" names the file
// <content>/resources/Modal Windows/SimpleModalWindow.json (textures name their file with its
// extension, "textures/bus.png"). Paths are "/"-separated and relative; a path with a ".." or "."
// part, an empty part, a leading "/", a backslash or a NUL is refused, so no path leaves the
// resources folder.
//
// Everything found is kept for the life of the world, so a second lookup returns the same object.
// A path whose file is absent gives null and logs nothing (a later lookup looks again); a file
// that is there but cannot be read (bad JSON, an unknown field, a dangling reference) logs one
// error naming the file and gives null from then on.

#include <memory>
#include <string_view>

#include "platform/object.h"
#include "platform/reflect.h"

namespace ve {
class Material;  // platform/image.h
class Sprite;
class Texture;
}  // namespace ve

namespace ve::resources {

// The root of a template: an object hierarchy that is never part of a scene and never runs, but
// whose components' fields can be read. Copy it with ve::instantiate.
SceneObject* loadTemplate(std::string_view path);

// The component of type T on the root of a template, or null.
template <class T>
T* loadTemplateComponent(std::string_view path) {
    SceneObject* root = loadTemplate(path);
    return root ? root->getComponent<T>() : nullptr;
}

std::shared_ptr<Asset> loadAsset(std::string_view path);

namespace detail {
void reportWrongAssetType(std::string_view path, const Asset& found, const TypeInfo* wanted);
}

// The asset, when it is a T; an asset of another type logs an error and gives null.
template <class T>
std::shared_ptr<T> loadAsset(std::string_view path) {
    std::shared_ptr<Asset> found = loadAsset(path);
    if (!found) return nullptr;
    std::shared_ptr<T> typed = std::dynamic_pointer_cast<T>(found);
    if (!typed) detail::reportWrongAssetType(path, *found, types().find<T>());
    return typed;
}

std::shared_ptr<Material> loadMaterial(std::string_view path);
std::shared_ptr<Sprite> loadSprite(std::string_view path);
// A PNG file under the resources folder, its path with the extension.
std::shared_ptr<Texture> loadTexture(std::string_view path);

}  // namespace ve::resources
