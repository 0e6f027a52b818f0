// What a player hears in a real window: SDL's disk audio driver writes what the mixer sends to
// the device into a file, and a second of driving in it must not be silent. ctest runs it under
// xvfb-run; without a display it is skipped.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <SDL.h>

#include "desktop/desktop.h"
#include "desktop/frontend.h"
#include "window_events.h"
#include "engine/engine_types.h"
#include "engine/runner/headless.h"
#include "game_setup.h"

namespace veltra_desktop {
namespace {

namespace fs = std::filesystem;
using namespace windowtest;

// Sets an environment variable for the test's length.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (old_.empty()) {
            unsetenv(name_);
        } else {
            setenv(name_, old_.c_str(), 1);
        }
    }

private:
    const char* name_;
    std::string old_;
};

// The captured sound (signed 16-bit stereo at 44.1 kHz) in blocks of 1024 frames: how many are
// louder than a whisper.
int loudBlocks(const fs::path& capture) {
    std::ifstream in(capture, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t samples = bytes.size() / sizeof(std::int16_t);
    std::vector<std::int16_t> pcm(samples);
    std::memcpy(pcm.data(), bytes.data(), samples * sizeof(std::int16_t));
    constexpr std::size_t kBlock = 1024 * 2;
    int loud = 0;
    for (std::size_t start = 0; start + kBlock <= samples; start += kBlock) {
        double sum = 0.0;
        for (std::size_t i = start; i < start + kBlock; ++i) sum += static_cast<double>(pcm[i]) * pcm[i];
        if (std::sqrt(sum / kBlock) > 100.0) ++loud;  // of 32767
    }
    return loud;
}

TEST(WindowSoundTest, ASecondOfDrivingIsHeard) {
    if (!haveDisplay()) GTEST_SKIP() << "needs a display: ctest runs it under xvfb-run";
    ve::registerEngineTypes();
    veltra_app::registerGameTypes();
    const fs::path root = fs::temp_directory_path() / ("veltra-sound-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "data");
    // No music, so that what is heard is the bus and the street.
    std::ofstream(root / "data" / "prefs.json") << R"({"MusicVolume": 0.0, "EffectsVolume": 1.0})";
    const fs::path capture = root / "heard.raw";
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv file("SDL_DISKAUDIOFILE", capture.string());

    ve::runner::HeadlessOptions options;
    options.contentDir = VELTRA_TEST_CONTENT;
    options.dataDir = (root / "data").string();
    options.seed = 7;
    WindowOptions window;
    window.width = 640;
    window.height = 360;
    bool clicked = false;
    window.beforeEvents = [&](std::uint64_t frame, const Frontend& frontend) {
        if (frame == 5) clicked = clickButton(frontend, "StartButton");
        if (frame == 15) pushKey(SDLK_UP, true);
        if (frame == 75) pushKey(SDLK_UP, false);
        if (frame == 80) pushQuit();
    };
    testing::internal::CaptureStdout();
    const int status = runDesktop(options, veltra_app::addGameCommands, window);
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_EQ(status, ve::runner::kExitOk) << log;
    ASSERT_TRUE(clicked) << log;
    EXPECT_EQ(log.find("No sound"), std::string::npos) << log;

    // A second of driving is 43 blocks; the capture runs behind the frames by a buffer or two.
    ASSERT_TRUE(fs::exists(capture));
    EXPECT_GE(loudBlocks(capture), 35) << fs::file_size(capture) << " bytes captured";
    fs::remove_all(root);
}

}  // namespace
}  // namespace veltra_desktop
