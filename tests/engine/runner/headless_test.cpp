#include "engine/runner/headless.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/files.h"
#include "platform/random.h"
#include "platform/system.h"
#include "support/temp_dir.h"

namespace ve::runner {
namespace {

// A content folder with one scene, MenuScene, holding a Canvas.
class HeadlessTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir_ / "content/scenes");
        write("content/build.json", R"({"scenes": [{"name": "MenuScene", "file": "scenes/MenuScene.json"}]})");
        write("content/scenes/MenuScene.json", R"({"objects": [{"name": "Canvas"}]})");
        previousDataPath_ = files::persistentDataPath();
        options.contentDir = dir_ / "content";
        options.dataDir = dir_ / "data";
        options.seed = 7;
    }
    void TearDown() override {
        files::setPersistentDataPath(previousDataPath_);
    }

    void write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }
    std::string path(const std::string& name) const { return dir_ / name; }

    // Runs with standard output and standard error captured.
    int run() {
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        const int status = runHeadless(options);
        out = ::testing::internal::GetCapturedStdout();
        err = ::testing::internal::GetCapturedStderr();
        return status;
    }

    HeadlessOptions options;
    std::string out, err;

private:
    ::test::TempDir dir_;
    std::string previousDataPath_;
};

TEST_F(HeadlessTest, PlaysTheScriptInTheFirstSceneWithTheServicesSetUp) {
    write("play", "scene\nprint Canvas\n");
    options.script = path("play");
    system::setOpenUrlRecordOnly(false);

    EXPECT_EQ(run(), kExitOk);
    EXPECT_EQ(out, "scene: MenuScene 0\nprint: Canvas {\"active\":true,\"activeInHierarchy\":true}\n");
    EXPECT_EQ(err, "");
    EXPECT_EQ(files::persistentDataPath(), path("data"));
    EXPECT_TRUE(system::openUrlRecordOnly());
}

TEST_F(HeadlessTest, TheSeedIsAppliedOrDrawnAndShownOnStandardError) {
    write("play", "quit\n");
    options.script = path("play");
    random::seed(7);
    const int expected = random::range(0, 1 << 30);

    EXPECT_EQ(run(), kExitOk);
    EXPECT_EQ(random::range(0, 1 << 30), expected);

    options.seed.reset();
    EXPECT_EQ(run(), kExitOk);
    EXPECT_EQ(out, "");
    EXPECT_TRUE(err.starts_with("seed: ")) << err;
}

TEST_F(HeadlessTest, WithoutAScriptItPlaysTheDemoOfTheContent) {
    write("content/demo.play", "frames 2\nscene\n");
    EXPECT_EQ(run(), kExitOk);
    EXPECT_EQ(out, "scene: MenuScene 0\n");
}

TEST_F(HeadlessTest, AScriptErrorEndsWithTwoAndFailuresToStartWithOne) {
    write("play", "scene\nfly\n");
    options.script = path("play");
    EXPECT_EQ(run(), kExitScriptError);
    EXPECT_EQ(out, "scene: MenuScene 0\nscript: line 2: unknown command \"fly\"\n");

    options.script = path("missing");
    EXPECT_EQ(run(), kExitCannotStart);
    EXPECT_NE(err.find("cannot read the script"), std::string::npos) << err;

    options.script.clear();  // the content has no demo.play
    EXPECT_EQ(run(), kExitCannotStart);

    options.script = path("play");
    options.frameTime = 0.0;
    EXPECT_EQ(run(), kExitCannotStart);

    options.frameTime = kDefaultFrameTime;
    options.contentDir = path("nowhere");
    EXPECT_EQ(run(), kExitCannotStart);
    EXPECT_TRUE(out.starts_with("error: The content in ")) << out;
}

}  // namespace
}  // namespace ve::runner
