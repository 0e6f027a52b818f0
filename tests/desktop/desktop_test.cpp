/*
 * Runs the whole desktop program against a small content folder in a temporary directory and
 * checks its exit status and the PNG it leaves. SetUp writes the scene and fills in the options
 * and window settings; each test then adds a script and calls runDesktop. The persistent data path
 * is global state, so it is saved before the run and put back afterwards.
 */
#include "desktop/desktop.h"

#include <gtest/gtest.h>

#include <fstream>

#include "desktop/scene_view.h"
#include "engine/engine_types.h"
#include "platform/files.h"
#include "support/temp_dir.h"

namespace veltra_desktop {
namespace {

// A content folder with one scene: a single square building, so the fitted map is mostly building.
class ScreenshotRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        ve::registerEngineTypes();
        // The folders must exist before write() is called, since an output stream creates a file
        // but not its directories.
        ASSERT_TRUE(ve::files::createDirectories((dir / "content/scenes")));
        write("content/build.json", R"({"scenes": [{"name": "Yard", "file": "scenes/Yard.json"}]})");
        write("content/scenes/Yard.json", R"({"objects": [
            {"name": "Depot", "tag": "Building",
             "components": [{"type": "ve::BoxCollider", "fields": {"size": [10, 1, 10]}}]},
            {"name": "Canvas", "children": [
                {"name": "Title", "components": [{"type": "ve::Text", "fields": {"text": "Yard"}}]}]}
        ]})");
        options.contentDir = (dir / "content");
        options.dataDir = (dir / "data");
        options.seed = 3;
        window.width = 640;
        window.height = 360;
        window.screenshot = (dir / "shot.png");
        previousDataPath_ = ve::files::persistentDataPath();
    }
    void TearDown() override { ve::files::setPersistentDataPath(previousDataPath_); }

    // The stream is a temporary, so the file is flushed and closed by the end of the statement and
    // can be read straight away.
    void write(const std::string& name, const std::string& text) { std::ofstream((dir / name)) << text; }

    // Captures standard output during the run to keep it out of the test log, and adds no commands
    // of its own.
    int run() {
        ::testing::internal::CaptureStdout();
        const int status = runDesktop(options, {}, window);
        ::testing::internal::GetCapturedStdout();
        return status;
    }

    test::TempDir dir;
    ve::runner::HeadlessOptions options;
    WindowOptions window;

private:
    std::string previousDataPath_;
};

TEST_F(ScreenshotRunTest, DrawsTheSceneAfterTheScriptIntoAPng) {
    write("play", "frames 3\n");
    options.script = (dir / "play");
    int commandsAdded = 0;
    ASSERT_EQ(runDesktop(options, [&](ve::runner::Runner&) { ++commandsAdded; }, window), ve::runner::kExitOk);
    EXPECT_EQ(commandsAdded, 1);

    auto bytes = ve::files::readAllBytes(window.screenshot);
    ASSERT_TRUE(bytes) << bytes.error().message;
    auto picture = ve::decodePng(*bytes);
    ASSERT_TRUE(picture) << picture.error().message;
    ASSERT_EQ(picture->width(), 640);
    ASSERT_EQ(picture->height(), 360);
    // One sample on the building and one in the corner margin: together they rule out both an
    // empty picture and one filled with a single colour.
    EXPECT_NE(picture->at(160, 180), palette::kGround) << "a building";
    EXPECT_EQ(picture->at(4, 4), palette::kGround);
}

TEST_F(ScreenshotRunTest, AFailedScriptOrAnUnreadableOneLeavesNoPicture) {
    write("bad", "frobnicate\n");
    // An unknown command and a script file that does not exist end in different statuses. Both
    // runs share one screenshot path, so a picture left by the first would fail the second as
    // well.
    for (const auto& [script, status] : {std::pair{(dir / "bad"), ve::runner::kExitScriptError},
                                         std::pair{(dir / "missing"), ve::runner::kExitCannotStart}}) {
        options.script = script;
        EXPECT_EQ(run(), status) << script;
        EXPECT_FALSE(ve::files::fileExists(window.screenshot)) << script;
    }
}

}  // namespace
}  // namespace veltra_desktop
