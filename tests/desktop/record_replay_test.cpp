// A drive played in a real window from events put on SDL's queue, recorded, then replayed
// headless: the replay must print the same log and leave the same profile, byte for byte.
// ctest runs it under xvfb-run; without a display it is skipped.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <SDL.h>

#include "desktop/desktop.h"
#include "desktop/frontend.h"
#include "window_events.h"
#include "engine/engine_types.h"
#include "engine/runner/headless.h"
#include "game_setup.h"
#include "platform/prefs.h"
#include "support/files.h"

#include <nlohmann/json.hpp>

namespace veltra_desktop {
namespace {

namespace fs = std::filesystem;
using namespace windowtest;

using test::filesIn;


// What a command prints on standard output.
std::string outputOf(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

class RecordReplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveDisplay()) GTEST_SKIP() << "needs a display: ctest runs it under xvfb-run";
        ve::registerEngineTypes();
        veltra_app::registerGameTypes();
        root_ = fs::temp_directory_path() / ("veltra-record-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "data");
    }
    void TearDown() override {
        if (!root_.empty()) fs::remove_all(root_);
    }

    // The program itself plays the recording headless, in the data folder started afresh, and
    // takes its seed from the recording; what it printed.
    std::string replayAfresh(const std::string& recording) const {
        fs::remove_all(root_ / "data");
        fs::create_directories(root_ / "data");
        return outputOf(std::string(VELTRA_BINARY) + " --headless --content " + VELTRA_TEST_CONTENT + " --data-dir " +
                        (root_ / "data").string() + " --script " + recording + " 2>/dev/null");
    }

    ve::runner::HeadlessOptions optionsFor(const std::string& folder) const {
        ve::runner::HeadlessOptions options;
        options.contentDir = VELTRA_TEST_CONTENT;
        options.dataDir = (root_ / folder).string();
        return options;
    }

    fs::path root_;
};

TEST_F(RecordReplayTest, WindowDriveReplaysHeadlessToTheSameLogAndProfile) {
    const std::string recording = (root_ / "drive.play").string();
    ve::runner::HeadlessOptions windowRun = optionsFor("data");
    windowRun.seed = 4242;
    WindowOptions window;
    window.width = 960;
    window.height = 540;
    window.record = recording;
    bool clicked = false;
    // Start a drive from the menu, pull away and steer, then stop, and a tap of Escape.
    window.beforeEvents = [&](std::uint64_t frame, const Frontend& frontend) {
        if (frame == 5) clicked = clickButton(frontend, "StartButton");
        if (frame == 20) pushKey(SDLK_UP, true);
        if (frame == 60) pushKey(SDLK_LEFT, true);
        if (frame == 80) pushKey(SDLK_LEFT, false);
        if (frame == 110) pushKey(SDLK_UP, false);
        if (frame == 120) pushKey(SDLK_ESCAPE, true);
        if (frame == 121) pushKey(SDLK_ESCAPE, false);
        if (frame == 160) pushQuit();
    };
    testing::internal::CaptureStdout();
    const int windowStatus = runDesktop(windowRun, veltra_app::addGameCommands, window);
    const std::string windowLog = testing::internal::GetCapturedStdout();
    ASSERT_EQ(windowStatus, ve::runner::kExitOk);
    ASSERT_TRUE(clicked) << "no StartButton was on screen\n" << windowLog;

    const std::string script = test::readFile(recording);
    EXPECT_EQ(script.rfind("seed 4242\n", 0), 0u) << script.substr(0, 200);
    EXPECT_NE(script.find("input press "), std::string::npos);
    EXPECT_NE(script.find("key Up down"), std::string::npos);

    const auto windowFiles = filesIn(root_ / "data");
    EXPECT_EQ(replayAfresh(recording), windowLog);

    // And it was a drive: the recording ends in the drive's scene.
    std::ofstream(recording, std::ios::app) << "scene\n";
    const std::string checked = replayAfresh(recording);
    EXPECT_NE(checked.find("scene: HarbourTown"), std::string::npos) << checked;
    EXPECT_FALSE(windowFiles.empty());
    EXPECT_EQ(filesIn(root_ / "data"), windowFiles);
}

TEST_F(RecordReplayTest, ADraggedVolumeAndAFlippedSwitchReplayToTheSamePreferences) {
    ve::Prefs::reset();
    const std::string recording = (root_ / "settings.play").string();
    ve::runner::HeadlessOptions windowRun = optionsFor("data");
    windowRun.seed = 11;
    WindowOptions window;
    window.width = 960;
    window.height = 540;
    window.record = recording;
    bool dragged = false;
    bool flipped = false;
    // In the settings: the music slider taken at a fifth of its track and dragged to near its end
    // over three frames, then a click on the map camera's switch.
    window.beforeEvents = [&](std::uint64_t frame, const Frontend& frontend) {
        if (frame == 5) clickButton(frontend, "SettingsButton");
        const float along[] = {0.2f, 0.55f, 0.93f, 0.93f};
        if (frame >= 10 && frame < 14) {
            const auto at = alongSlider(frontend, "MusicSlider", along[frame - 10]);
            if (!at) return;
            if (frame == 10) pushButton(at->x, at->y, true);
            if (frame == 11 || frame == 12) pushDrag(at->x, at->y);
            if (frame == 13) pushButton(at->x, at->y, false);
            dragged = true;
        }
        if (frame == 16) flipped = clickButton(frontend, "CameraSwitch");
        if (frame == 20) pushQuit();
    };
    testing::internal::CaptureStdout();
    const int windowStatus = runDesktop(windowRun, veltra_app::addGameCommands, window);
    const std::string windowLog = testing::internal::GetCapturedStdout();
    ASSERT_EQ(windowStatus, ve::runner::kExitOk);
    ASSERT_TRUE(dragged && flipped) << "the settings were not on screen\n" << windowLog;

    const nlohmann::json prefs = nlohmann::json::parse(test::readFile(root_ / "data" / "prefs.json"));
    EXPECT_NEAR(prefs["MusicVolume"].get<double>(), 0.9, 1e-6) << "the nearest step to where it was let go";
    EXPECT_EQ(prefs["CameraMode"], 1);
    const std::string script = test::readFile(recording);
    EXPECT_NE(script.find("input slide Canvas/SettingsMenu/MusicSlider "), std::string::npos) << script;

    const auto windowFiles = filesIn(root_ / "data");
    EXPECT_EQ(replayAfresh(recording), windowLog);
    EXPECT_EQ(filesIn(root_ / "data"), windowFiles);
}

TEST_F(RecordReplayTest, AScriptGivenWithTheWindowPlaysThereFirst) {
    ve::runner::HeadlessOptions run = optionsFor("data");
    run.seed = 7;
    run.script = std::string(VELTRA_TEST_CONTENT) + "/worldlab.play";
    WindowOptions window;
    window.width = 960;
    window.height = 540;
    bool labShown = false;
    bool keysWork = false;
    window.beforeEvents = [&](std::uint64_t frame, const Frontend& frontend) {
        if (frame == 3) {
            for (const UiDraw& draw : frontend.interface().draws) labShown = labShown || draw.text == "World lab";
            // The player goes on from where the script left the game: Escape leaves the lab.
            pushKey(SDLK_ESCAPE, true);
        }
        if (frame == 4) pushKey(SDLK_ESCAPE, false);
        if (frame == 8) {
            for (const UiTarget& target : frontend.interface().targets) {
                keysWork = keysWork || (target.button && target.button->object().name() == "StartButton");
            }
            pushQuit();
        }
    };
    // The preferences of an earlier run in this process would count this visit of the menu as a
    // later launch, one that may bring up the store's rating dialog over the window.
    ve::Prefs::reset();
    const std::string recording = (root_ / "lab.play").string();
    window.record = recording;
    testing::internal::CaptureStdout();
    const int status = runDesktop(run, veltra_app::addGameCommands, window);
    const std::string windowLog = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, ve::runner::kExitOk);
    EXPECT_TRUE(labShown) << "the world lab, not the menu";
    EXPECT_TRUE(keysWork) << "and back in the menu after Escape";

    // The script's lines are in the recording, so it replays from the lab and back to the menu.
    EXPECT_EQ(replayAfresh(recording), windowLog);
    EXPECT_NE(test::readFile(recording).find("SceneLoader WorldLab"), std::string::npos);
}

}  // namespace
}  // namespace veltra_desktop
