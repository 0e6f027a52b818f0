/*
 * Sets up and tears down what the front end draws with: the fonts, a software surface and the
 * textures a Frontend caches. A Frontend is the world's drawer from its constructor to its
 * destructor. renderFrame shows the whole path: it makes a surface, ties a Frontend to the world,
 * runs one frame, in which the world calls back to draw, and reads the pixels with capture. Font
 * trouble is only logged and leaves texts out, while a missing surface or unreadable pixels come
 * back as an error.
 */
#include "desktop/frontend.h"

#include <algorithm>

#include "platform/log.h"

namespace veltra_desktop {

namespace {

using ve::Rgba8;

constexpr int kMinFontPixels = 6;
constexpr int kMaxFontPixels = 160;

}  // namespace

// ---- Fonts ----

Fonts::Fonts(std::string regularPath, std::string boldPath)
    : regularPath_(std::move(regularPath)), boldPath_(std::move(boldPath)) {
    if (TTF_Init() != 0) {
        ve::log::warning(std::string("The text renderer could not start: ") + TTF_GetError());
        return;
    }
    ttfStarted_ = true;
}

Fonts::~Fonts() {
    // Fonts are closed before TTF_Quit, which ends the library they belong to.
    for (auto& [key, font] : open_) {
        if (font) TTF_CloseFont(font);
    }
    if (ttfStarted_) TTF_Quit();
}

TTF_Font* Fonts::get(int pixels, bool bold) {
    if (!ttfStarted_) return nullptr;
    pixels = std::clamp(pixels, kMinFontPixels, kMaxFontPixels);
    // A failed open stays in the map as null, so that size is not tried again. The clamp comes
    // first, so sizes 200 and 160 share one entry.
    auto [it, made] = open_.try_emplace({pixels, bold}, nullptr);
    if (!made) return it->second;
    const std::string& path = bold ? boldPath_ : regularPath_;
    it->second = TTF_OpenFont(path.c_str(), pixels);
    if (!it->second && !reported_[bold]) {
        reported_[bold] = true;
        ve::log::warning("The interface font \"" + path + "\" could not be opened: " + TTF_GetError());
    }
    return it->second;
}

// ---- SurfaceTarget ----

SurfaceTarget::SurfaceTarget(int width, int height) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
}

SurfaceTarget::~SurfaceTarget() {
    // The renderer draws into the surface's pixels, so it goes first.
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

ve::Result<ve::Texture> capture(SDL_Renderer* renderer) {
    int width = 0;
    int height = 0;
    if (SDL_GetRendererOutputSize(renderer, &width, &height) != 0 || width <= 0 || height <= 0) {
        return ve::makeError(std::string("the picture has no size: ") + SDL_GetError());
    }
    ve::Texture picture(width, height);
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, picture.pixels().data(), width * 4) != 0) {
        return ve::makeError(std::string("the picture could not be read: ") + SDL_GetError());
    }
    for (Rgba8& pixel : picture.pixels()) pixel.a = 255;
    return picture;
}

ve::Result<ve::Texture> renderFrame(ve::Engine& world, int width, int height, Fonts* fonts) {
    SurfaceTarget target(width, height);
    if (!target.renderer()) return ve::makeError(std::string("no surface to draw on: ") + SDL_GetError());
    // Declared after the target, so it is destroyed before it and frees its textures while their
    // renderer still exists.
    Frontend frontend(world, target.renderer(), fonts);
    world.frame(kFrameTime);
    return capture(target.renderer());
}

// ---- Frontend ----

Frontend::Frontend(ve::Engine& world, SDL_Renderer* renderer, Fonts* fonts)
    : world_(world), renderer_(renderer), fonts_(fonts) {
    world_.setDrawer(this);
}

Frontend::~Frontend() {
    world_.setDrawer(nullptr);
    for (auto& [key, cached] : texts_) {
        if (cached.texture) SDL_DestroyTexture(cached.texture);
    }
    for (auto& [key, cached] : pictures_) {
        if (cached.texture) SDL_DestroyTexture(cached.texture);
    }
}

}  // namespace veltra_desktop
