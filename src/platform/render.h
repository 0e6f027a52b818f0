#pragma once
// How an object looks in the scene view: the materials it is painted with. The first material
// covers the object's outline; each further one is laid over its middle, the way a sticker sits
// on a bus's body. Materials found by path are shared, so a texture set on one (a livery) shows
// wherever it is used.

#include <memory>
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/widgets.h"

namespace ve {

class Material;  // platform/image.h

class Renderer : public Component {
public:
    const std::vector<std::shared_ptr<Material>>& materials() const { return materials_; }
    void setMaterials(std::vector<std::shared_ptr<Material>> materials) { materials_ = std::move(materials); }

    static void describe(TypeBuilder<Renderer>& t);

private:
    std::vector<std::shared_ptr<Material>> materials_;
};

// What the map view draws for an object beyond its plain outline: a vector drawing of the content's
// art folder stretched over the object's footprint (its solid collider's box, or for an object
// without one its scale in x and z), and the paint it is tinted with. Where several drawings or
// colours are given, each object keeps one of them, so a street of cars is not all one model.
// Objects without a collider (trees, boats, a halt's shelter) are scenery only.
class Look : public Component {
public:
    const std::vector<std::string>& art() const { return art_; }
    const std::vector<Color>& colors() const { return colors_; }
    void setArt(std::vector<std::string> art) { art_ = std::move(art); }

    static void describe(TypeBuilder<Look>& t);

private:
    std::vector<std::string> art_;
    std::vector<Color> colors_;
};

// Marks an interface image (the map browser's card) as the place where the front end shows a
// picture of the map whose name the `mapName` text shows, drawn from that map's own scene.
class MapPreview : public Component {
public:
    const Text* mapName() const { return mapName_.get(); }

    static void describe(TypeBuilder<MapPreview>& t);

private:
    Ref<Text> mapName_;
};

}  // namespace ve
