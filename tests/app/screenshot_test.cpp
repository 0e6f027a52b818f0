// The game's own screens as a player sees them: the built program plays a script and draws one
// frame with the software renderer (as `veltra --screenshot` does under xvfb-run), and the
// picture is checked where the content lays things out.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/files.h"
#include "platform/image.h"
#include "support/temp_dir.h"
#include "support/colours.h"

namespace {

using ve::Rgba8;

// The menu's and the map's colours as their content gives them.
constexpr Rgba8 kMenuBackground{28, 33, 43, 255};
constexpr Rgba8 kAccent{51, 120, 217, 255};
constexpr Rgba8 kWindow{33, 36, 43, 255};
constexpr float kBackdropAlpha = 0.55f;

using test::near;

class ScreenshotTest : public ::testing::Test {
protected:
    // The picture after the script, 1280 x 720; empty when the run failed.
    // seedOption: how the run is seeded (none: a recording's own seed, or one drawn at start).
    ve::Texture shoot(const std::string& script, const std::string& seedOption = "--seed 1") {
        const std::string scriptPath = dir.file("shot.play");
        const std::string picturePath = dir.file("shot.png");
        std::ofstream(scriptPath) << script;
        const std::string command = "SDL_RENDER_DRIVER=software " + std::string(VELTRA_BINARY) + " " + seedOption + " --data-dir " +
                                    dir.file("data") + " --script " + scriptPath + " --screenshot " + picturePath +
                                    " > /dev/null 2>&1";
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
        auto bytes = ve::files::readAllBytes(picturePath);
        if (!bytes) return {};
        auto picture = ve::decodePng(*bytes);
        return picture ? *picture : ve::Texture();
    }

    // A player who has seen the first drive's controls overlay, so it does not cover the map.
    void controlsSeen() {
        std::filesystem::create_directories(dir.file("data"));
        std::ofstream(dir.file("data") + "/prefs.json") << R"({"ControlsShown": 1})";
    }

    // The brightest channel of any pixel in the picture outside the rectangle.
    static int brightestOutside(const ve::Texture& picture, int x0, int y0, int x1, int y1) {
        int brightest = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                if (x >= x0 && x < x1 && y >= y0 && y < y1) continue;
                const Rgba8 p = picture.at(x, y);
                brightest = std::max({brightest, int(p.r), int(p.g), int(p.b)});
            }
        }
        return brightest;
    }

    test::TempDir dir;
};

// A button of the menu as its scene file lays it out: anchored at the top-left corner of the
// full-screen main menu, so its rectangle is its offset and size on the 1280 x 720 screen.
struct AuthoredBox {
    int x = 0, y = 0, width = 0, height = 0;
    Rgba8 colour;
};

AuthoredBox menuButton(const std::string& name) {
    std::ifstream in(std::string(VELTRA_TEST_CONTENT) + "/scenes/MenuScene.json");
    const nlohmann::json scene = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/true, /*ignore_comments=*/true);
    auto child = [](const nlohmann::json& parent, const std::string& childName) {
        for (const auto& c : parent.value("children", nlohmann::json::array())) {
            if (c.value("name", "") == childName) return c;
        }
        return nlohmann::json();
    };
    nlohmann::json canvas;
    for (const auto& o : scene["objects"]) {
        if (o.value("name", "") == "Canvas") canvas = o;
    }
    const nlohmann::json button = child(child(canvas, "MainMenu"), name);
    AuthoredBox box;
    for (const auto& c : button["components"]) {
        const nlohmann::json& f = c["fields"];
        if (c["type"] == "ve::RectTransform") {
            EXPECT_EQ(f["anchorMin"], nlohmann::json({0, 0})) << name << " is expected anchored top left";
            EXPECT_EQ(f["pivot"], nlohmann::json({0, 0}));
            box = {f["offset"][0], f["offset"][1], f["size"][0], f["size"][1], box.colour};
        }
        if (c["type"] == "ve::Image") {
            auto v = [&](int i) { return static_cast<std::uint8_t>(std::lround(f["color"][i].get<double>() * 255)); };
            box.colour = {v(0), v(1), v(2), 255};
        }
    }
    return box;
}

// A recording names its seed on its first line; shown in the window it runs with that seed, as it
// does headless, rather than stopping at a seed that is not the one drawn.
TEST_F(ScreenshotTest, ARecordingTakesItsOwnSeed) {
    EXPECT_GT(shoot("seed 7\nframes 2\n", "").width(), 0);
}

TEST_F(ScreenshotTest, TheMenuShowsItsButtonsWhereTheyAreLaidOut) {
    const ve::Texture menu = shoot("frames 2\n");
    ASSERT_EQ(menu.width(), 1280);
    ASSERT_EQ(menu.height(), 720);
    for (const char* name : {"StartButton", "QuitButton"}) {
        const AuthoredBox b = menuButton(name);
        ASSERT_GT(b.width, 10) << name;
        EXPECT_TRUE(near(menu.at(b.x + 2, b.y + 2), b.colour)) << name << ", inside its top-left corner";
        EXPECT_TRUE(near(menu.at(b.x + b.width - 3, b.y + b.height - 3), b.colour)) << name << ", bottom right";
        EXPECT_TRUE(near(menu.at(b.x - 2, b.y + 2), kMenuBackground)) << "left of " << name;
        int caption = 0;
        for (int y = b.y; y < b.y + b.height; ++y) {
            for (int x = b.x; x < b.x + b.width; ++x) caption += menu.at(x, y).r > 200;
        }
        EXPECT_GT(caption, 30) << name << ": its caption's letters";
    }
}

TEST_F(ScreenshotTest, AReachedBusStandIsAWindowOverTheDimmedMap) {
    controlsSeen();
    const std::string drive = "press Canvas/MainMenu/StartButton\nframes 2\n";
    const ve::Texture driving = shoot(drive);
    // The window: 520 x 240 in the middle of the screen.
    EXPECT_GT(brightestOutside(driving, 380, 240, 900, 480), 200) << "the map and its white labels, bright";

    const ve::Texture reached = shoot(drive + "teleport BusStand\nwait 1.5\n");
    EXPECT_LE(brightestOutside(reached, 380, 240, 900, 480), std::lround(255 * (1 - kBackdropAlpha)) + 3)
        << "everything behind the window is dimmed";
    EXPECT_TRUE(near(reached.at(384, 244), kWindow)) << "the window's frame";
    // Back to the menu: 440 x 56, its centre 68 above the window's bottom.
    EXPECT_TRUE(near(reached.at(423, 403), kAccent)) << "the button, inside its top-left corner";
    EXPECT_TRUE(near(reached.at(857, 453), kAccent)) << "the button, inside its bottom-right corner";
    EXPECT_TRUE(near(reached.at(417, 403), kWindow)) << "left of the button";
}

TEST_F(ScreenshotTest, AWindowOfTheModalLabShowsItsButtonsInTheirStylesOverTheDimmedLab) {
    const ve::Texture lab = shoot("frames 2\ncall Veltra::MenuSceneManager.SceneLoader ModalLab\nframes 30\n");
    // The window that must be answered: a 560-wide frame in the middle, its row of two buttons
    // (Yes as Success, No as Danger) 240 x 56 each, 16 apart, from (392, 447).
    const Rgba8 success{51, 158, 77, 255};
    const Rgba8 danger{209, 56, 51, 255};
    EXPECT_TRUE(near(lab.at(394, 449), success)) << "Yes, inside its top-left corner";
    EXPECT_TRUE(near(lab.at(629, 500), success)) << "Yes, inside its bottom-right corner";
    EXPECT_TRUE(near(lab.at(651, 449), danger)) << "No";
    EXPECT_TRUE(near(lab.at(886, 500), danger));
    EXPECT_TRUE(near(lab.at(640, 475), {255, 255, 255, 255})) << "between them, the window's paper";
    EXPECT_TRUE(near(lab.at(1000, 100), {13, 15, 19, 255})) << "the lab behind, dimmed";
    EXPECT_LE(brightestOutside(lab, 360, 199, 920, 521), std::lround(255 * (1 - kBackdropAlpha)) + 3);
}

// How many pixels of the rectangle are bright (the letters of a white text).
int brightIn(const ve::Texture& picture, int x0, int y0, int x1, int y1) {
    int bright = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) bright += picture.at(x, y).r > 200 && picture.at(x, y).b > 200;
    }
    return bright;
}

TEST_F(ScreenshotTest, TheSettingsTheWorldLabAndTheAlternateShopAreLaidOutWithTheFocusRing) {
    const Rgba8 ring{255, 209, 51, 255};
    const Rgba8 volume{242, 158, 41, 255};
    const ve::Texture settings = shoot("frames 2\npress Canvas/MainMenu/SettingsButton\nframes 1\n");
    // Music: "-" at (270, 140) 56 x 48, which has the focus; the slider's fill from x 342 to 80 %.
    EXPECT_TRUE(near(settings.at(265, 160), ring)) << "the focus ring round the first button";
    EXPECT_FALSE(near(settings.at(265, 228), ring)) << "and round no other";
    EXPECT_TRUE(near(settings.at(350, 164), volume)) << "the music at 80 %";
    EXPECT_TRUE(near(settings.at(730, 164), {61, 66, 79, 255})) << "the track past it";
    EXPECT_GT(brightIn(settings, 830, 140, 950, 188), 30) << "80%";
    EXPECT_GT(brightIn(settings, 64, 628, 264, 684), 30) << "Back";

    const ve::Texture lab = shoot("frames 2\ncall Veltra::MenuSceneManager.SceneLoader WorldLab\nframes 2\n");
    // The controls stand in a column on a panel, each on its own face, instead of piling up.
    for (int y : {180, 244, 308, 400}) {
        EXPECT_TRUE(near(lab.at(30, y + 4), {51, 56, 69, 255})) << "a button's face at " << y;
        EXPECT_GT(brightIn(lab, 24, y, 264, y + 52), 30) << "its caption at " << y;
    }
    EXPECT_GT(brightIn(lab, 24, 20, 264, 64), 60) << "the title";

    const ve::Texture shop = shoot("frames 2\ncall Veltra::MenuSceneManager.SceneLoader AltShop\nframes 2\n");
    EXPECT_GT(brightIn(shop, 420, 424, 1220, 472), 60) << "the vehicle's name";
    EXPECT_GT(brightIn(shop, 826, 472, 1220, 504), 10) << "its price";
    EXPECT_GT(brightIn(shop, 1070, 36, 1250, 84), 40) << "the money";
}

// How many pixels of the picture, outside the rectangle, are that colour.
int countOutside(const ve::Texture& picture, Rgba8 colour, int x0, int y0, int x1, int y1) {
    int count = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (x >= x0 && x < x1 && y >= y0 && y < y1) continue;
            count += near(picture.at(x, y), colour) ? 1 : 0;
        }
    }
    return count;
}

TEST_F(ScreenshotTest, TheMapPointsToTheNextHaltAndPausesBehindAWindow) {
    controlsSeen();
    const std::string drive = "press Canvas/MainMenu/StartButton\nframes 3\n";
    const Rgba8 pointer{70, 150, 255, 255};
    // The pointer over the map, leaving out the minimap (top right), where lit halts share its colour.
    EXPECT_GT(countOutside(shoot(drive), pointer, 1024, 0, 1280, 256), 100);

    const ve::Texture paused = shoot(drive + "key Escape down\nframes 1\nkey Escape up\nframes 1\n");
    // The pause window, 440 x 400 in the middle; Resume, 360 x 56, its top 128 below the window's.
    EXPECT_TRUE(near(paused.at(424, 164), kWindow)) << "the window's frame";
    EXPECT_TRUE(near(paused.at(464, 292), {41, 153, 84, 255})) << "Resume, inside its top-left corner";
    EXPECT_LE(brightestOutside(paused, 420, 160, 860, 560), std::lround(255 * (1 - kBackdropAlpha)) + 3)
        << "the map behind, dimmed, the pointer too";
}

TEST_F(ScreenshotTest, ARefusedUpgradeIsAnsweredByANoticeAtTheTop) {
    const ve::Texture garage = shoot("frames 2\npress Canvas/MainMenu/GarageButton\n"
                                     "press Canvas/GarageMenu/EngineButton\nframes 10\n");
    // 560 x 48, 24 from the top, centred: its panel over the menu's background, and its white text.
    EXPECT_TRUE(near(garage.at(364, 28), {21, 24, 29, 255})) << "the notice's panel";
    EXPECT_TRUE(near(garage.at(364, 80), kMenuBackground)) << "below it, the menu";
    int brightest = 0;
    for (int x = 360; x < 920; ++x) brightest = std::max(brightest, int(garage.at(x, 48).r));
    EXPECT_GT(brightest, 200) << "its text";
}

}  // namespace
