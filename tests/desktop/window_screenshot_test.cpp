// What a player sees in a real window: drawn through an X display (ctest runs these under
// xvfb-run with the software renderer) and read back from the window. Without a display they
// are skipped.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "desktop/frontend.h"
#include "desktop/scene_view.h"
#include "platform/layout.h"
#include "platform/widgets.h"
#include "support/colours.h"

namespace veltra_desktop {
namespace {

using ve::Rgba8;

// Builds a small modal window in a world, lets a Frontend draw it into a real SDL window and
// compares single pixels with the expected colours. frame() steps the world, reads the picture
// back and only then presents it. Visibility is driven through the animator's "Visible" parameter,
// which fades the canvas group, so a test has to run enough frames for the fade before it looks.
// Sizes and colours are constants shared by the scene and the checks.
constexpr int kWindowWidth = 640;
constexpr int kWindowHeight = 360;
constexpr float kBackdropAlpha = 0.55f;
const ve::Color kOkFace{0.16f, 0.6f, 0.33f, 1.0f};
const ve::Color kPanelFace{0.13f, 0.14f, 0.17f, 1.0f};

// An empty DISPLAY counts as none.
bool haveDisplay() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && std::strcmp(driver, "dummy") == 0) return false;
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

using test::near;

// Rounds each channel to the nearest step, so a green of 0.6 becomes 153, and drops the alpha.
Rgba8 opaque(ve::Color c) {
    auto v = [](float f) { return static_cast<std::uint8_t>(std::lround(f * 255.0f)); };
    return {v(c.r), v(c.g), v(c.b), 255};
}

Rgba8 dimmed(Rgba8 under, float alpha) {
    auto v = [&](int c) { return static_cast<std::uint8_t>(std::lround(c * (1.0f - alpha))); };
    return {v(under.r), v(under.g), v(under.b), 255};
}

// Anchor and pivot are the same point, so {0.5, 1} sets the middle of the object's bottom edge on
// the middle of its parent's bottom edge, moved by the offset.
ve::RectTransform* place(ve::SceneObject* o, ve::Vec2 anchor, ve::Vec2 offset, ve::Vec2 size) {
    auto* r = o->addComponent<ve::RectTransform>();
    r->anchorMin = r->anchorMax = r->pivot = anchor;
    r->offset = offset;
    r->size = size;
    return r;
}

class WindowScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The skip leaves SetUp here and the test body does not run, but TearDown still does, with
        // nothing created.
        if (!haveDisplay()) GTEST_SKIP() << "needs a display: ctest runs it under xvfb-run";
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window_ = SDL_CreateWindow("Veltra Bus test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kWindowWidth,
                                   kWindowHeight, SDL_WINDOW_SHOWN);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        ASSERT_NE(renderer_, nullptr) << SDL_GetError();
        frontend_ = std::make_unique<Frontend>(world, renderer_, &fonts_);
        buildWindow();
    }
    void TearDown() override {
        // The front end draws with the renderer, so it goes first, then the renderer, then the
        // window.
        frontend_.reset();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        // Matches SetUp: the video subsystem was started only if there was a display.
        if (haveDisplay()) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // A window as the game's are made: a root canvas over the screen that fades with its animator's
    // "Visible", a backdrop dimming everything under it, a centred panel and an OK button.
    void buildWindow() {
        ve::SceneObject* root = world.createObject("SimpleModalWindow");
        root->addComponent<ve::Canvas>()->referenceSize = {kWindowWidth, kWindowHeight};
        animator = root->addComponent<ve::Animator>();
        group = root->addComponent<ve::CanvasGroup>();
        // Starts fully transparent, so nothing of the window shows until "Visible" is set.
        group->alpha = 0.0f;
        group->fadeSeconds = 0.25f;
        ve::SceneObject* backdrop = world.createObject("Background", root);
        auto* fill = backdrop->addComponent<ve::RectTransform>();
        // Anchors at opposite corners stretch the backdrop over the whole canvas; a size of 0 adds
        // nothing to that.
        fill->anchorMin = {0, 0};
        fill->anchorMax = {1, 1};
        fill->size = {0, 0};
        backdrop->addComponent<ve::Image>()->setColor({0, 0, 0, kBackdropAlpha});
        ve::SceneObject* panel = world.createObject("Body", root);
        place(panel, {0.5f, 0.5f}, {0, 0}, {320, 180});
        panel->addComponent<ve::Image>()->setColor(kPanelFace);
        ve::SceneObject* ok = world.createObject("Button_Normal", panel);
        place(ok, {0.5f, 1.0f}, {0, -16}, {200, 48});
        ok->addComponent<ve::Image>()->setColor(kOkFace);
        button = ok->addComponent<ve::Button>();
        world.createObject("Text", ok)->addComponent<ve::Text>()->setText("OK");
    }

    // Runs a frame drawn into the window and reads the window's pixels back.
    ve::Texture frame() {
        world.frame(kFrameTime);
        // Read before presenting, because SDL leaves the back buffer's contents undefined once it
        // has been presented.
        auto picture = capture(renderer_);
        EXPECT_TRUE(picture) << (picture ? "" : picture.error().message);
        SDL_RenderPresent(renderer_);
        // A failed capture has already failed the test; the empty texture only lets it return.
        return picture ? *picture : ve::Texture();
    }
    // Steps n - 1 frames without reading them back and returns the picture of the last one.
    ve::Texture frames(int n) {
        for (int i = 1; i < n; ++i) world.frame(kFrameTime);
        return frame();
    }

    ve::Engine world;
    ve::Animator* animator = nullptr;
    ve::CanvasGroup* group = nullptr;
    ve::Button* button = nullptr;

private:
    Fonts fonts_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<Frontend> frontend_;
};

TEST_F(WindowScreenshotTest, AShownWindowsButtonIsDrawnAtItsRectangleOverADimmedScreen) {
    // The point checked is the centre of the screen, where the panel would be if it showed.
    ve::Texture picture = frame();
    EXPECT_TRUE(near(picture.at(320, 180), palette::kGround)) << "a window not yet shown is not seen";

    animator->setBool("Visible", true);
    picture = frames(30);  // longer than the fade
    // The button: 200 x 48, centred, 16 above the bottom of the 180-high panel.
    const ve::UiRect r = ve::rectOf(button->object());
    // The panel covers x 160 to 480 and y 90 to 270. The button is centred at x 320, so it starts
    // at 320 - 100 = 220, and its top is at 270 - 16 - 48 = 206.
    ASSERT_EQ(r, (ve::UiRect{220, 206, 200, 48}));
    // Two points just inside opposite corners and one near the left end, clear of the centred
    // caption.
    for (const auto& [x, y] : {std::pair{222, 208}, std::pair{417, 251}, std::pair{240, 230}}) {
        EXPECT_TRUE(near(picture.at(x, y), opaque(kOkFace))) << "inside the button at " << x << ", " << y;
    }
    EXPECT_TRUE(near(picture.at(218, 230), opaque(kPanelFace))) << "just left of the button: the panel";
    EXPECT_TRUE(near(picture.at(20, 20), dimmed(palette::kGround, kBackdropAlpha))) << "the backdrop dims the map";
    int light = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.bottom()); ++y) {
        // The button's face has a green of 153, so only the bright pixels of the letters pass 230.
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.right()); ++x) light += picture.at(x, y).g > 230;
    }
    EXPECT_GT(light, 20) << "the caption's letters";
}

TEST_F(WindowScreenshotTest, AWindowFadesInAndOutWithItsVisibleParameter) {
    animator->setBool("Visible", true);
    ve::Texture picture = frames(8);  // about half the fade
    // This corner lies outside the panel, so only the backdrop affects it.
    const Rgba8 half = picture.at(20, 20);
    EXPECT_LT(half.g, palette::kGround.g);
    // The margin of 8 keeps a finished fade from passing as a partial one.
    EXPECT_GT(half.g, dimmed(palette::kGround, kBackdropAlpha).g + 8) << "part way dimmed";

    picture = frames(30);
    EXPECT_TRUE(near(picture.at(20, 20), dimmed(palette::kGround, kBackdropAlpha)));
    animator->setBool("Visible", false);
    picture = frames(30);
    EXPECT_TRUE(near(picture.at(20, 20), palette::kGround)) << "closed: the screen is bright again";
    // This point was inside the button, so the window's contents must be gone along with the
    // backdrop.
    EXPECT_TRUE(near(picture.at(320, 230), palette::kGround));
}

}  // namespace
}  // namespace veltra_desktop
