/*
 * Turns SVG drawings into SDL textures, whole or a layer at a time. ArtFile parses a drawing with
 * librsvg, measures its layers and renders them through cairo into straight RGBA pixels.
 * ArtLibrary keeps parsed files by path and textures by path, layer and pixel size, so reading,
 * rendering and uploading happen only on the first request. A change of scale drops the textures
 * but keeps the drawings.
 */
#include "desktop/art.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>

#include "platform/files.h"
#include "platform/log.h"

namespace veltra_desktop {

namespace {

constexpr int kMaxSide = 2048;

// librsvg names an element by its id with a leading "#".
std::string layerId(std::string_view layer) { return "#" + std::string(layer); }

struct GErrorText {
    GError* error = nullptr;
    ~GErrorText() {
        if (error) g_error_free(error);
    }
    std::string text() const { return error && error->message ? error->message : "unknown error"; }
};

// cairo keeps premultiplied alpha in native-endian words; SDL and the rest of the game take
// straight RGBA bytes.
void unpremultiply(const unsigned char* data, int stride, ve::Texture& out) {
    for (int y = 0; y < out.height(); ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < out.width(); ++x) {
            const std::uint32_t p = row[x];
            const unsigned a = p >> 24;
            ve::Rgba8& o = out.at(x, y);
            // No colour can be recovered at zero alpha, and the division below would be by zero.
            if (a == 0) {
                o = {0, 0, 0, 0};
                continue;
            }
            // Divides the alpha back out, rounded to nearest: 64 at alpha 128 gives (64 * 255 +
            // 64) / 128 = 128. The cap is for a colour above its alpha, whose result would not fit
            // a byte.
            auto straight = [a](unsigned c) { return static_cast<std::uint8_t>(std::min(255u, (c * 255u + a / 2) / a)); };
            o = {straight((p >> 16) & 0xff), straight((p >> 8) & 0xff), straight(p & 0xff), static_cast<std::uint8_t>(a)};
        }
    }
}

}  // namespace

ve::Result<ArtFile> ArtFile::read(const std::string& path) {
    auto text = ve::files::readAllText(path);
    if (!text) return ve::makeError("the art file \"" + path + "\" cannot be read: " + text.error().message);
    return parse(*text, path);
}

ve::Result<ArtFile> ArtFile::parse(std::string_view svg, const std::string& name) {
    GErrorText error;
    RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error.error);
    if (!handle) return ve::makeError("the art file \"" + name + "\" is not a drawing: " + error.text());
    ArtFile art;
    // From here the shared pointer owns the handle, so the early return below releases it, and
    // copies of an ArtFile share one parsed drawing.
    art.handle_ = std::shared_ptr<_RsvgHandle>(handle, [](RsvgHandle* h) { g_object_unref(h); });
    art.name_ = name;
    gboolean hasWidth = FALSE;
    gboolean hasHeight = FALSE;
    gboolean hasViewBox = FALSE;
    RsvgLength width{};
    RsvgLength height{};
    RsvgRectangle viewBox{};
    rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &width, &hasHeight, &height, &hasViewBox, &viewBox);
    // layerBox divides by this size, so an empty viewBox has to be refused here.
    if (!hasViewBox || viewBox.width <= 0.0 || viewBox.height <= 0.0) {
        return ve::makeError("the art file \"" + name + "\" has no viewBox to size it by");
    }
    art.size_ = {static_cast<float>(viewBox.width), static_cast<float>(viewBox.height)};
    return art;
}

bool ArtFile::hasLayer(std::string_view layer) const {
    return handle_ && rsvg_handle_has_sub(handle_.get(), layerId(layer).c_str());
}

std::optional<ArtBox> ArtFile::layerBox(std::string_view layer) const {
    if (!hasLayer(layer)) return std::nullopt;
    // A viewport of the drawing's own size keeps the result in drawing units, and dividing by that
    // size gives fractions: a layer from 50 to 150 in a drawing 200 wide gets x 0.25 and width
    // 0.5.
    const RsvgRectangle viewport{0.0, 0.0, static_cast<double>(size_.x), static_cast<double>(size_.y)};
    RsvgRectangle ink{};
    RsvgRectangle logical{};
    GErrorText error;
    if (!rsvg_handle_get_geometry_for_layer(handle_.get(), layerId(layer).c_str(), &viewport, &ink, &logical,
                                            &error.error)) {
        return std::nullopt;
    }
    return ArtBox{static_cast<float>(logical.x / size_.x), static_cast<float>(logical.y / size_.y),
                  static_cast<float>(logical.width / size_.x), static_cast<float>(logical.height / size_.y)};
}

ve::Result<ve::Texture> ArtFile::rasterise(std::string_view layer, int width, int height) const {
    if (!handle_) return ve::makeError("no drawing");
    // A larger request is cut to 2048 a side, so the picture can be smaller than the caller asked
    // for.
    width = std::clamp(width, 1, kMaxSide);
    height = std::clamp(height, 1, kMaxSide);
    if (!layer.empty() && !hasLayer(layer)) {
        return ve::makeError("the art file \"" + name_ + "\" has no layer \"" + std::string(layer) + "\"");
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    // On failure cairo returns an error surface, never null, and that too has to be destroyed.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return ve::makeError("no room to draw \"" + name_ + "\"");
    }
    cairo_t* cr = cairo_create(surface);
    // The viewport is the whole picture even for a single layer, so the layer keeps its place in
    // the drawing and layers made at one size can be stacked.
    const RsvgRectangle viewport{0.0, 0.0, static_cast<double>(width), static_cast<double>(height)};
    GErrorText error;
    const gboolean drawn = layer.empty()
                               ? rsvg_handle_render_document(handle_.get(), cr, &viewport, &error.error)
                               : rsvg_handle_render_layer(handle_.get(), cr, layerId(layer).c_str(), &viewport,
                                                          &error.error);
    cairo_destroy(cr);
    // cairo may still hold drawing back, so the flush has to come before the pixels are read
    // directly.
    cairo_surface_flush(surface);
    ve::Result<ve::Texture> out = ve::makeError("the art file \"" + name_ + "\" cannot be drawn: " + error.text());
    if (drawn) {
        ve::Texture picture(width, height);
        unpremultiply(cairo_image_surface_get_data(surface), cairo_image_surface_get_stride(surface), picture);
        out = std::move(picture);
    }
    cairo_surface_destroy(surface);
    return out;
}

// ---- ArtLibrary ----

ArtLibrary::ArtLibrary(SDL_Renderer* renderer, std::string contentDirectory)
    : renderer_(renderer), directory_(std::move(contentDirectory)) {}

// The renderer must outlive the library: SDL_DestroyRenderer frees its textures too, and they
// would be destroyed twice.
ArtLibrary::~ArtLibrary() {
    for (auto& [key, texture] : textures_) {
        if (texture) SDL_DestroyTexture(texture);
    }
}

void ArtLibrary::setScale(float pixelsPerUnit) {
    if (pixelsPerUnit == scale_) return;
    scale_ = pixelsPerUnit;
    // Pointers that texture has handed out dangle after this, so callers have to ask for them
    // again.
    for (auto& [key, texture] : textures_) {
        if (texture) SDL_DestroyTexture(texture);
    }
    textures_.clear();
}

const ArtFile* ArtLibrary::file(const std::string& path) {
    // A file that fails keeps its empty entry, so it is read and logged once and not on every
    // request.
    auto [it, made] = files_.try_emplace(path);
    if (made) {
        auto read = ArtFile::read(directory_.empty() ? path : directory_ + "/" + path);
        if (read) {
            it->second = std::move(*read);
        } else {
            ve::log::warning(read.error().message);
        }
    }
    return it->second ? &*it->second : nullptr;
}

SDL_Texture* ArtLibrary::texture(const std::string& path, std::string_view layer, ve::Vec2 footprint) {
    // A negative footprint counts by its size and a zero one gets a pixel: 1.5 by 0.5 units at
    // scale 100 make 150 by 50. The limit has to match the one in rasterise, because the pitch
    // passed below assumes a picture exactly this wide.
    const int width = std::clamp(static_cast<int>(std::ceil(std::abs(footprint.x) * scale_)), 1, kMaxSide);
    const int height = std::clamp(static_cast<int>(std::ceil(std::abs(footprint.y) * scale_)), 1, kMaxSide);
    // The entry goes in as null before any work, so each early return below leaves a failure that
    // is not tried again until setScale clears the map.
    auto [it, made] = textures_.try_emplace(Key{path, std::string(layer), width, height}, nullptr);
    if (!made) return it->second;
    const ArtFile* art = file(path);
    if (!art || (!layer.empty() && !art->hasLayer(layer))) return nullptr;
    auto picture = art->rasterise(layer, width, height);
    if (!picture) {
        ve::log::warning(picture.error().message);
        return nullptr;
    }
    ++rasterised_;
    SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!texture) return nullptr;
    SDL_UpdateTexture(texture, nullptr, picture->pixels().data(), width * 4);
    // This mode multiplies the colour by alpha itself, so it needs the straight alpha that
    // unpremultiply produces.
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    it->second = texture;
    return texture;
}

}  // namespace veltra_desktop
