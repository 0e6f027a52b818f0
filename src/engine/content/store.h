#pragma once
// The resource store of one world: templates, assets, materials, sprites and textures read from
// <content>/resources and kept for the life of the world. Game code reaches it through
// platform/resources.h; the content loader resolves references with it.
//
// Every lookup gives one of three answers: the thing; null, when its file is absent (nothing is
// remembered, so a file that appears later is found); or an error, when the file is there but
// cannot be read. Errors are remembered: a broken file is read and reported once, and a template
// that failed halfway does not leave a new half-built tree behind on every lookup.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/result.h"

namespace ve {
class Material;  // platform/image.h
class Sprite;
class Texture;
}  // namespace ve

namespace ve::detail {
class World;
}

namespace ve::content {

class ContentStore {
public:
    explicit ContentStore(ve::detail::World& world) : world_(world) {}
    ContentStore(const ContentStore&) = delete;
    ContentStore& operator=(const ContentStore&) = delete;

    // The content folder. Changing it forgets everything found so far.
    void setDirectory(std::string directory);
    const std::string& directory() const { return directory_; }

    Result<SceneObject*> findTemplate(std::string_view path);
    Result<std::shared_ptr<Asset>> findAsset(std::string_view path);
    Result<std::shared_ptr<Material>> findMaterial(std::string_view path);
    Result<std::shared_ptr<Sprite>> findSprite(std::string_view path);
    Result<std::shared_ptr<Texture>> findTexture(std::string_view path);

    // True the first time a message is passed: the game's lookups log a broken file once, not on
    // every lookup that meets it again.
    bool firstReport(const std::string& message) { return reported_.insert(message).second; }

private:
    template <class V>
    struct Shelf {
        std::map<std::string, V, std::less<>> found;
        std::map<std::string, Error, std::less<>> broken;
        std::set<std::string, std::less<>> loading;
    };

    template <class V, class Load>
    Result<V> lookup(Shelf<V>& shelf, std::string_view kind, std::string_view path, std::string_view extension,
                     Load load);

    std::string fileOf(std::string_view path, std::string_view extension) const;

    Result<SceneObject*> readTemplate(const std::string& path);
    Result<std::shared_ptr<Asset>> readAsset(const std::string& path);
    Result<std::shared_ptr<Material>> readMaterial(const std::string& path);
    Result<std::shared_ptr<Sprite>> readSprite(const std::string& path);
    Result<std::shared_ptr<Texture>> readTexture(const std::string& path);

    ve::detail::World& world_;
    std::string directory_;
    Shelf<SceneObject*> templates_;
    Shelf<std::shared_ptr<Asset>> assets_;
    Shelf<std::shared_ptr<Material>> materials_;
    Shelf<std::shared_ptr<Sprite>> sprites_;
    Shelf<std::shared_ptr<Texture>> textures_;
    std::set<std::string, std::less<>> reported_;
};

}  // namespace ve::content
