#pragma once
// The map's vector art: SVG drawings of the content's art folder (see tools/make_art.py), read
// with librsvg and rasterised with cairo into textures once for a scale, never per frame. A
// drawing is seen from above with its front at the top and is stretched over an object's outline;
// its layers are groups with an id ("body", "detail", ...), rasterised one by one.

#include <SDL.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>

#include "platform/image.h"
#include "platform/math.h"
#include "platform/result.h"

struct _RsvgHandle;

namespace veltra_desktop {

// A rectangle in fractions of a drawing (0..1 across and down).
struct ArtBox {
    float x = 0.0f;
    float y = 0.0f;
    float width = 1.0f;
    float height = 1.0f;
};

class ArtFile {
public:
    // An error names the file and what was wrong with it.
    static ve::Result<ArtFile> read(const std::string& path);
    static ve::Result<ArtFile> parse(std::string_view svg, const std::string& name);

    // The drawing's size in its own units.
    ve::Vec2 size() const { return size_; }
    bool hasLayer(std::string_view layer) const;
    // Where a layer's shapes lie, as fractions of the drawing; none when it has no such layer.
    std::optional<ArtBox> layerBox(std::string_view layer) const;
    // The layer (the whole drawing when empty) stretched over width x height pixels, as straight
    // (not premultiplied) RGBA.
    ve::Result<ve::Texture> rasterise(std::string_view layer, int width, int height) const;

private:
    std::shared_ptr<_RsvgHandle> handle_;
    ve::Vec2 size_{1.0f};
    std::string name_;
};

// The art the map draws, as SDL textures: each file read once, each layer rasterised once for a
// footprint at the current scale. A file that cannot be read is reported once and draws nothing.
class ArtLibrary {
public:
    ArtLibrary(SDL_Renderer* renderer, std::string contentDirectory);
    ~ArtLibrary();
    ArtLibrary(const ArtLibrary&) = delete;
    ArtLibrary& operator=(const ArtLibrary&) = delete;

    // Pixels per world unit the textures are made for. A change drops every texture, so each is
    // rasterised again, once, at the new scale.
    void setScale(float pixelsPerUnit);
    float scale() const { return scale_; }

    // The file, by its path under the content folder ("art/cars/Van.svg"); null when unreadable.
    const ArtFile* file(const std::string& path);
    // One layer of a file over a footprint of that size in world units; null when there is none.
    SDL_Texture* texture(const std::string& path, std::string_view layer, ve::Vec2 footprint);
    // How many textures were rasterised so far (a frame that rasterises costs more than one that
    // only draws).
    int rasterised() const { return rasterised_; }

private:
    using Key = std::tuple<std::string, std::string, int, int>;
    SDL_Renderer* renderer_;
    std::string directory_;
    float scale_ = 16.0f;
    std::map<std::string, std::optional<ArtFile>> files_;
    std::map<Key, SDL_Texture*> textures_;
    int rasterised_ = 0;
};

}  // namespace veltra_desktop
