// The game's own screens in a real window, as a player sees them: both maps, the shop, the garage
// with a body picture and the map browser, each read back from the window after a few seconds of
// play driven by events on SDL's queue. ctest runs these under xvfb-run with the software
// renderer; without a display they are skipped. With VELTRA_SHOTS set to a folder, each picture
// is also written there as a PNG, to be looked at.

#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "core/data_saver.h"
#include "core/player.h"
#include "desktop/desktop.h"
#include "desktop/frontend.h"
#include "window_events.h"
#include "engine/engine_types.h"
#include "engine/runner/headless.h"
#include "game_setup.h"
#include "platform/files.h"
#include "platform/image.h"
#include "platform/prefs.h"

namespace veltra_desktop {
namespace {

namespace fs = std::filesystem;
using namespace windowtest;
using ve::Rgba8;

constexpr int kShotWidth = 1280;
constexpr int kShotHeight = 720;

// The game's window, found by its title.
SDL_Renderer* gameRenderer() {
    for (Uint32 id = 1; id < 256; ++id) {
        SDL_Window* window = SDL_GetWindowFromID(id);
        if (window && std::strcmp(SDL_GetWindowTitle(window), "Veltra Bus") == 0) return SDL_GetRenderer(window);
    }
    return nullptr;
}

struct Share {
    double water = 0.0;    // blue well above red and green
    double asphalt = 0.0;  // the road's grey
    double field = 0.0;    // a ripe field's yellow-green
};

Share shareOf(const ve::Texture& t, int x0 = 0, int y0 = 0, int x1 = kShotWidth, int y1 = kShotHeight) {
    Share s;
    int n = 0;
    for (int y = y0; y < y1; y += 2) {
        for (int x = x0; x < x1; x += 2) {
            const Rgba8 p = t.at(x, y);
            ++n;
            if (p.b > p.r + 50 && p.b > p.g + 20) s.water += 1;
            if (std::abs(p.r - 74) < 6 && std::abs(p.g - 78) < 6 && std::abs(p.b - 86) < 6) s.asphalt += 1;
            if (p.r > 150 && p.g > 160 && p.b < 110) s.field += 1;
        }
    }
    s.water /= n;
    s.asphalt /= n;
    s.field /= n;
    return s;
}

class GameScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveDisplay()) GTEST_SKIP() << "needs a display: ctest runs it under xvfb-run";
        ve::registerEngineTypes();
        veltra_app::registerGameTypes();
        root_ = fs::temp_directory_path() / ("veltra-shots-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_);
        previousDataPath_ = ve::files::persistentDataPath();
        ve::files::setPersistentDataPath(root_.string());
        ve::Prefs::reset();
    }
    void TearDown() override {
        if (root_.empty()) return;
        // The launch counter and the rest of the preferences are the process's: the next test
        // starts from none, as a first launch does.
        ve::Prefs::reset();
        ve::files::setPersistentDataPath(previousDataPath_);
        fs::remove_all(root_);
    }

    // A profile with both maps and some money, on the map given.
    void profile(int currentMap) {
        Veltra::Player p;
        p.SetPlayerName("player");
        p.SetCurrentVehicle(1);
        p.SetCurrentMap(currentMap);
        p.AddMoney(20000);
        p.AddVehicle(Veltra::Vehicle("City Hopper", 1, 0, 300, 250, 300, 180, 100));
        p.AddToPlayerMapList(Veltra::Map("Harbour Town", 1, 0, "HarbourTown"));
        p.AddToPlayerMapList(Veltra::Map("Green Hills", 2, 4000, "GreenHills"));
        DataSaver::saveData(p, Veltra::kProfileFileName);
    }

    // Plays the window: at each frame of `steps` its action, and the picture of the window at
    // frame `shotAt`.
    ve::Texture play(const std::string& name, std::map<std::uint64_t, std::string> clicks, std::uint64_t shotAt,
                     std::function<void(std::uint64_t)> more = {}) {
        ve::runner::HeadlessOptions options;
        options.contentDir = VELTRA_TEST_CONTENT;
        options.dataDir = root_.string();
        options.seed = 5;
        WindowOptions window;
        window.width = kShotWidth;
        window.height = kShotHeight;
        ve::Texture shot;
        std::string missing;
        window.beforeEvents = [&](std::uint64_t frame, const Frontend& frontend) {
            if (auto click = clicks.find(frame); click != clicks.end() && !clickButton(frontend, click->second)) {
                missing = click->second;
            }
            if (more) more(frame);
            if (frame == shotAt) {
                if (SDL_Renderer* renderer = gameRenderer()) {
                    if (auto picture = capture(renderer)) shot = std::move(*picture);
                }
                pushQuit();
            }
        };
        testing::internal::CaptureStdout();
        const int status = runDesktop(options, veltra_app::addGameCommands, window);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(status, ve::runner::kExitOk);
        EXPECT_EQ(missing, "") << "no such button on screen";
        EXPECT_EQ(shot.width(), kShotWidth) << name;
        if (const char* folder = std::getenv("VELTRA_SHOTS"); folder && !shot.empty()) {
            if (auto png = ve::encodePng(shot)) (void)ve::files::writeAllBytes(std::string(folder) + "/" + name + ".png", *png);
        }
        return shot;
    }

    fs::path root_;
    std::string previousDataPath_;
};

void holdKey(SDL_Keycode key, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    SDL_PushEvent(&event);
}

TEST_F(GameScreenshotTest, TheTwoMapsLookTheirOwn) {
    profile(1);
    auto drive = [](std::uint64_t frame) {
        if (frame == 40) holdKey(SDLK_UP, true);
        if (frame == 140) holdKey(SDLK_UP, false);
    };
    const ve::Texture harbour = play("harbour_town", {{5, "StartButton"}}, 160, drive);
    ASSERT_FALSE(harbour.empty());
    profile(2);
    const ve::Texture hills = play("green_hills", {{5, "StartButton"}}, 160, drive);
    ASSERT_FALSE(hills.empty());

    const Share h = shareOf(harbour);
    const Share g = shareOf(hills);
    EXPECT_GT(h.water, 0.05) << "the harbour's sea beside the town";
    EXPECT_LT(g.water, 0.01) << "no sea in the hills";
    EXPECT_GT(g.field, 0.02) << "the hills' fields";
    EXPECT_GT(h.asphalt, 0.05);
    EXPECT_GT(g.asphalt, 0.05);
}

TEST_F(GameScreenshotTest, TheShopAndTheGarageShowTheBusFromTheSideWithItsPicture) {
    profile(1);
    // A body picture the garage painted earlier: magenta, which nothing else on screen is.
    ve::Texture livery(64, 32);
    for (Rgba8& p : livery.pixels()) p = {255, 0, 255, 255};
    auto png = ve::encodePng(livery);
    ASSERT_TRUE(png);
    ASSERT_TRUE(ve::files::writeAllBytes((root_ / "body_texture_1.png").string(), *png));

    const ve::Texture shop = play("shop", {{5, "ShopButton"}}, 40);
    const ve::Texture garage = play("garage_with_livery", {{5, "GarageButton"}}, 40);
    ASSERT_FALSE(shop.empty());
    ASSERT_FALSE(garage.empty());
    // The stage is at 420..1220 x 112..412 of the 1280 x 720 menu; the tyres are near black.
    int magenta = 0;
    int tyre = 0;
    for (int y = 112; y < 412; y += 2) {
        for (int x = 420; x < 1220; x += 2) {
            const Rgba8 p = garage.at(x, y);
            magenta += p.r > 200 && p.g < 60 && p.b > 200 ? 1 : 0;
            const Rgba8 q = shop.at(x, y);
            tyre += q.r < 40 && q.g < 40 && q.b < 45 ? 1 : 0;
        }
    }
    EXPECT_GT(magenta, 4000) << "the picture on the body";
    EXPECT_GT(tyre, 300) << "wheels";
}

TEST_F(GameScreenshotTest, TheMapBrowserShowsTheMapDrawnFromItsScene) {
    profile(1);
    const ve::Texture browser = play("map_browser", {{5, "MapsButton"}}, 40);
    ASSERT_FALSE(browser.empty());
    // The card: 420..1220 x 112..412; Harbour Town's sea lies on its left.
    EXPECT_GT(shareOf(browser, 420, 112, 700, 412).water, 0.3);
    EXPECT_GT(shareOf(browser, 420, 112, 1220, 412).asphalt, 0.01) << "its roads";
}

}  // namespace
}  // namespace veltra_desktop
