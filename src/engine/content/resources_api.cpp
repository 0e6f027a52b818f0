// The resource store as game code sees it (platform/resources.h), acting on the current world.

#include "engine/content/content.h"
#include "engine/content/store.h"
#include "engine/world.h"
#include "platform/log.h"
#include "platform/resources.h"

namespace ve::resources {

namespace {

content::ContentStore& currentStore() { return content::store(ve::detail::World::current()); }

// An absent file is an ordinary answer (null, silently); a broken one is logged the first time.
template <class V>
V orNull(Result<V> found) {
    if (found) return *found;
    if (currentStore().firstReport(found.error().message)) log::error(found.error().message);
    return V{};
}

}  // namespace

SceneObject* loadTemplate(std::string_view path) { return orNull(currentStore().findTemplate(path)); }

std::shared_ptr<Asset> loadAsset(std::string_view path) { return orNull(currentStore().findAsset(path)); }

std::shared_ptr<Material> loadMaterial(std::string_view path) { return orNull(currentStore().findMaterial(path)); }

std::shared_ptr<Sprite> loadSprite(std::string_view path) { return orNull(currentStore().findSprite(path)); }

std::shared_ptr<Texture> loadTexture(std::string_view path) { return orNull(currentStore().findTexture(path)); }

namespace detail {

void reportWrongAssetType(std::string_view path, const Asset& found, const TypeInfo* wanted) {
    const TypeInfo* actual = types().find(std::type_index(typeid(found)));
    log::error("The asset \"" + std::string(path) + "\" is " + (actual ? "a " + actual->name : "of another type") +
               ", not " + (wanted ? "a " + wanted->name : "the type asked for"));
}

}  // namespace detail

}  // namespace ve::resources
