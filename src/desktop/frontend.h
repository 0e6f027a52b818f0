#pragma once
// The desktop front end's view of one world: in the world's drawing phase it draws the map over
// the whole window and the interface over it, each object at its laid-out rectangle; it turns SDL
// events into the world's input (keys, presses on buttons, typing into a focused field, the
// application pausing) and plays the sounds the world's audio sources start. It draws into any
// SDL renderer: a window's, or a software one on a surface.

#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "desktop/ad_card.h"
#include "desktop/interface_view.h"
#include "desktop/map_preview.h"
#include "desktop/map_view.h"
#include "desktop/scene_view.h"
#include "engine/world.h"
#include "platform/image.h"
#include "platform/result.h"

namespace veltra_desktop {

inline constexpr const char* kInterfaceFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* kInterfaceBoldFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// The front end runs the world at a fixed 60 frames a second.
inline constexpr double kFrameTime = 1.0 / 60.0;

// SDL_ttf and the interface fonts, opened at each pixel size when first asked for. A font that
// cannot be opened is logged once and leaves its texts undrawn; the game goes on.
class Fonts {
public:
    Fonts(std::string regularPath = kInterfaceFontPath, std::string boldPath = kInterfaceBoldFontPath);
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // Null when the font cannot be opened. Sizes are kept within a sane range.
    TTF_Font* get(int pixels, bool bold);

private:
    bool ttfStarted_ = false;
    std::string regularPath_;
    std::string boldPath_;
    std::map<std::pair<int, bool>, TTF_Font*> open_;
    bool reported_[2] = {false, false};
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

class PlayRecorder;

class Frontend final : public ve::detail::FrameDrawer {
public:
    // Installs itself as the world's drawer until it is destroyed. Nothing passed in is
    // owned; without fonts no text is drawn. (The sounds are mixed apart, by Sounds.)
    Frontend(ve::Engine& world, SDL_Renderer* renderer, Fonts* fonts);
    ~Frontend() override;
    Frontend(const Frontend&) = delete;
    Frontend& operator=(const Frontend&) = delete;

    // The drawing phase: the map, then the interface. The world calls it inside frame().
    void draw();
    void drawFrame() override { draw(); }
    // In a window the picture stays on screen until it is replaced: with this set, a frame whose
    // picture would be the same as the last one is not drawn again (an idle menu then costs next
    // to nothing). Off by default, for surfaces that start blank.
    void setSkipUnchangedFrames(bool skip) { skipUnchanged_ = skip; }
    // Whether the last drawing phase drew, so the window has something new to present.
    bool drewLastFrame() const { return drew_; }
    // Keys go to the world as key changes; a click on a button as a press and a click on an input
    // field as its focus, both queued for the next frame's input phase; typed text to the focused
    // field; minimising and restoring the window as the application pausing. Pressing on a slider
    // and moving the pointer while it is held drags the slider's value along its track.
    void handleEvent(const SDL_Event& event);
    // Call once the frame's events are handled, before the frame: a dragged slider takes the
    // value the pointer last gave it, once a frame however often the pointer moved.
    void finishEvents();

    // Writes every input handed to the world into the recording too (null: none).
    void setRecorder(PlayRecorder* recorder) { recorder_ = recorder; }

    // As of the last draw.
    const Camera& camera() const { return camera_; }
    const UiFrame& interface() const { return ui_; }

private:
    struct CachedText {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        bool used = false;
    };
    // The text, its pixel size, bold, the wrap width (0: one line) and the wrapped lines' alignment.
    using TextKey = std::tuple<std::string, int, bool, int, int>;
    struct CachedPicture {
        std::weak_ptr<ve::Texture> source;
        SDL_Texture* texture = nullptr;
        bool used = false;
    };

    // Works out what the frame shows: the map's shapes and camera, and the interface.
    void collectFrame(int width, int height);
    void drawMap();
    void drawShape(const Shape& shape, const Camera& camera);
    void drawTexturedQuad(const std::vector<SDL_FPoint>& corners, const std::shared_ptr<ve::Texture>& texture,
                          ve::Rgba8 tint);
    static std::vector<SDL_FPoint> shrunk(const std::vector<SDL_FPoint>& corners);
    void drawUi(const UiDraw& draw);
    void drawMinimap(const UiDraw& draw);
    void drawWaypoint();
    void drawPicture(const ve::Texture& texture, const std::shared_ptr<ve::Texture>& owner,
                     const ve::PixelRect* part, const ve::UiRect& rect, ve::Color colour);
    void drawText(const UiDraw& draw);
    void drawCaret(const UiDraw& draw);
    void blinkCaret();
    // Where a text of that size sits in its rectangle, and its texture (null when nothing to draw).
    const CachedText* layoutText(const UiDraw& draw, SDL_FRect& where);
    const CachedText* fittedText(const std::string& text, int pixels, bool bold, const ve::UiRect& box, int horizontal);
    const CachedText* text(const std::string& text, int pixels, bool bold, int wrapWidth, int align);
    SDL_Texture* picture(const std::shared_ptr<ve::Texture>& texture);
    // Frees the texts and pictures no frame drew since the last call, so a changing gauge does not
    // pile up textures.
    void dropUnused();
    void pointerDown(ve::Vec2 at);
    void pointerUp(ve::Vec2 at);
    void dragTo(ve::Vec2 at);
    void pressButton(const ve::Ref<ve::Button>& pressed);
    void typeText(std::string typed);
    void eraseCharacter();
    void setPaused(bool paused);
    // A soft tick as the pointer comes onto a button that can be pressed.
    void hoverSound(const ve::Ref<ve::Button>& under);

    ve::Engine& world_;
    SDL_Renderer* renderer_;
    Fonts* fonts_;
    Camera camera_;
    std::unique_ptr<MapView> map_;
    std::unique_ptr<MapPreviews> previews_;
    std::vector<Shape> shapes_;
    UiFrame ui_;
    std::map<TextKey, CachedText> texts_;
    std::map<const ve::Texture*, CachedPicture> pictures_;
    ve::Vec2 pointer_{-1.0f, -1.0f};
    ve::Ref<ve::Button> held_;  // the button the mouse went down on
    ve::Ref<ve::Button> hovered_;  // the button under the pointer at the last frame
    ve::Ref<ve::InputField> heldField_;
    ve::Ref<ve::Slider> dragged_;  // the slider the mouse went down on, while it is held
    // The value the pointer gave the dragged slider since the last finishEvents, and the last
    // value handed to the world, so a pointer that moves without changing it (up and down, past
    // an end) sends nothing.
    struct Slide {
        ve::Ref<ve::Slider> slider;
        float value = 0.0f;
    };
    std::optional<Slide> slide_;
    std::optional<Slide> slid_;
    bool paused_ = false;
    bool skipUnchanged_ = false;
    bool drew_ = false;
    // What the last drawn frame showed, to tell whether the next one differs.
    struct Shown {
        int width = 0;
        int height = 0;
        Camera camera;
        std::vector<Shape> shapes;
        std::vector<UiDraw> draws;
        bool operator==(const Shown&) const = default;
    };
    Shown shown_;
    bool mustRedraw_ = true;
    // The caret shown last and since when (unscaled seconds), so it blinks from its last change.
    std::optional<UiDraw> caretSeen_;
    double caretSince_ = 0.0;
    bool caretLit_ = true;
    AdCard adCard_;
    PlayRecorder* recorder_ = nullptr;
    std::string adCardShown_;
};

// Runs one frame of the world with a front end drawing onto a software surface of that size and
// returns the picture.
ve::Result<ve::Texture> renderFrame(ve::Engine& world, int width, int height, Fonts* fonts);

}  // namespace veltra_desktop
