#pragma once
// The desktop front end's view of one world: it draws the map and the interface panel in the
// world's drawing phase, and turns SDL events into the world's input (keys, button presses, the
// application pausing). It draws into any SDL renderer: a window's, or a software one on a surface.

#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "desktop/panel.h"
#include "desktop/scene_view.h"
#include "engine/world.h"
#include "platform/image.h"
#include "platform/result.h"

namespace veltra_desktop {

inline constexpr const char* kInterfaceFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr int kInterfaceFontSize = 14;
// The front end runs the world at a fixed 60 frames a second.
inline constexpr double kFrameTime = 1.0 / 60.0;

// SDL_ttf and the interface font for as long as it lives. A font that cannot be opened is logged
// once and leaves the texts undrawn; the game goes on.
class Fonts {
public:
    explicit Fonts(const std::string& path = kInterfaceFontPath, int size = kInterfaceFontSize);
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    TTF_Font* interface() const { return font_; }

private:
    bool ttfStarted_ = false;
    TTF_Font* font_ = nullptr;
};

// A software renderer drawing onto a surface of its own: pixels that do not depend on a display or
// a graphics driver, for screenshots and tests.
class SurfaceTarget {
public:
    SurfaceTarget(int width, int height);
    ~SurfaceTarget();
    SurfaceTarget(const SurfaceTarget&) = delete;
    SurfaceTarget& operator=(const SurfaceTarget&) = delete;

    // Null when the surface or the renderer could not be made (SDL_GetError says why).
    SDL_Renderer* renderer() const { return renderer_; }

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

// What the renderer shows now, as opaque RGBA pixels.
ve::Result<ve::Texture> capture(SDL_Renderer* renderer);

class Frontend final : public ve::detail::FrameDrawer {
public:
    // Installs itself as the world's drawer until it is destroyed. Neither the renderer nor
    // the font is owned; a null font draws no text.
    Frontend(ve::Engine& world, SDL_Renderer* renderer, TTF_Font* font);
    ~Frontend() override;
    Frontend(const Frontend&) = delete;
    Frontend& operator=(const Frontend&) = delete;

    // The drawing phase: the map, then the panel. The world calls it inside frame().
    void draw();
    void drawFrame() override { draw(); }
    // Keys go to the world as key changes, a click on a panel button as a press queued for the
    // next frame's input phase, minimising and restoring the window as the application pausing.
    void handleEvent(const SDL_Event& event);

    // As of the last draw.
    const Camera& camera() const { return camera_; }
    const std::vector<PanelItem>& panel() const { return panel_; }

private:
    struct CachedText {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        bool used = false;
    };
    using TextKey = std::pair<std::string, int>;  // the text and its wrap width

    void drawMap(const ViewRect& view);
    void drawShape(const Shape& shape);
    void drawPanel(const PanelBox& area);
    void drawPanelItem(const PanelItem& item);
    void drawText(const std::string& text, int x, int y, int wrapWidth, ve::Rgba8 colour);
    // Renders a text once and keeps it while it is drawn every frame.
    const CachedText* text(const std::string& text, int wrapWidth);
    int textHeight(const std::string& text, int wrapWidth);
    // Frees the texts no frame drew since the last call, so a changing gauge does not pile up textures.
    void dropUnusedTexts();
    void click(int x, int y, bool down);
    void setPaused(bool paused);

    ve::Engine& world_;
    SDL_Renderer* renderer_;
    TTF_Font* font_;
    Camera camera_;
    std::vector<PanelItem> panel_;
    std::map<TextKey, CachedText> texts_;
    ve::Ref<ve::Button> held_;  // the button the mouse went down on
    bool paused_ = false;
};

// Runs one frame of the world with a front end drawing onto a software surface of that size and
// returns the picture.
ve::Result<ve::Texture> renderFrame(ve::Engine& world, int width, int height, TTF_Font* font);

}  // namespace veltra_desktop
