/*
 * Plays whole headless runs against a small content folder written to a temporary directory, and
 * checks the exit status, standard output and standard error. The fixture fills the options with
 * usable values except for the script; a test writes its files, changes the options it cares about
 * and calls run(), which leaves the captured text in out and err. What a run sets for the whole
 * process, such as the data path and the random source, is read back after it returns.
 */
#include "engine/runner/headless.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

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
        // std::ofstream creates no folders, so this has to come before the writes, which would
        // otherwise fail without a word.
        std::filesystem::create_directories(dir_ / "content/scenes");
        write("content/build.json", R"({"scenes": [{"name": "MenuScene", "file": "scenes/MenuScene.json"}]})");
        write("content/scenes/MenuScene.json", R"({"objects": [{"name": "Canvas"}]})");
        // A run replaces this process-wide path, so the old one is kept for TearDown; later tests
        // in the same process would otherwise inherit this test's folder.
        previousDataPath_ = files::persistentDataPath();
        options.contentDir = dir_ / "content";
        options.dataDir = dir_ / "data";
        // With a seed given, a run has nothing to announce, so tests can expect an empty standard
        // error.
        options.seed = 7;
    }
    void TearDown() override {
        files::setPersistentDataPath(previousDataPath_);
    }

    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before a run reads it.
    void write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }
    std::string path(const std::string& name) const { return dir_ / name; }

    // Runs with standard output and standard error captured.
    int run() {
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        // GoogleTest allows one capture per stream at a time, so both captures are fetched before
        // returning and a test may call run() again.
        const int status = runHeadless(options);
        out = ::testing::internal::GetCapturedStdout();
        err = ::testing::internal::GetCapturedStderr();
        return status;
    }

    HeadlessOptions options;
    // Text of the latest run only; the next run() overwrites it.
    std::string out, err;

private:
    ::test::TempDir dir_;
    std::string previousDataPath_;
};

TEST_F(HeadlessTest, PlaysTheScriptInTheFirstSceneWithTheServicesSetUp) {
    write("play", "scene\nprint Canvas\n");
    options.script = path("play");
    // Switched off beforehand, so the check after the run proves that the run itself switched it
    // on.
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
    // Reads the first value of seed 7 by hand. The script draws nothing, so the first value after
    // the run must be the same one, which shows that the run seeded the source again.
    random::seed(7);
    const int expected = random::range(0, 1 << 30);

    EXPECT_EQ(run(), kExitOk);
    EXPECT_EQ(random::range(0, 1 << 30), expected);

    // Neither the options nor the script names a seed now, so the run draws one. It is shown on
    // standard error, leaving standard output to the script.
    options.seed.reset();
    EXPECT_EQ(run(), kExitOk);
    EXPECT_EQ(out, "");
    EXPECT_TRUE(err.starts_with("seed: ")) << err;
}

TEST_F(HeadlessTest, ARecordingRunsWithItsOwnSeedFromTheStart) {
    write("play", "# recorded\nseed 11\nframe 0.02\nquit\n");
    options.script = path("play");
    options.seed.reset();
    random::seed(11);
    const int expected = random::range(0, 1 << 30);

    EXPECT_EQ(run(), kExitOk);
    EXPECT_EQ(err, "");  // no seed drawn
    EXPECT_EQ(random::range(0, 1 << 30), expected);

    // A seed given on the command line wins, and the recording then says it does not fit.
    options.seed = 12;
    EXPECT_EQ(run(), kExitScriptError);
    EXPECT_TRUE(out.starts_with("script: line 2: this play was recorded with seed 11")) << out;
}

TEST_F(HeadlessTest, WithoutAScriptItPlaysTheDemoOfTheContent) {
    write("content/demo.play", "frames 2\nscene\n");
    // The script option is still empty here, which selects demo.play in the content folder.
    EXPECT_EQ(run(), kExitOk);
    EXPECT_EQ(out, "scene: MenuScene 0\n");
}

TEST_F(HeadlessTest, AScriptErrorEndsWithTwo) {
    write("play", "scene\nfly\n");
    options.script = path("play");
    EXPECT_EQ(run(), kExitScriptError);
    EXPECT_EQ(out, "scene: MenuScene 0\nscript: line 2: unknown command \"fly\"\n");
}

TEST_F(HeadlessTest, WhatKeepsARunFromStartingEndsItWithOneAndSaysWhy) {
    write("play", "scene\n");
    std::filesystem::create_directories(path("folder"));
    struct Case {
        const char* what;
        std::function<void(HeadlessOptions&)> change;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"a missing script", [&](HeadlessOptions& o) { o.script = path("missing"); }, "cannot read the script"},
        {"a folder as the script", [&](HeadlessOptions& o) { o.script = path("folder"); }, "it is a folder"},
        {"a device as the script", [](HeadlessOptions& o) { o.script = "/dev/zero"; }, "it is not a file"},
        {"no demo in the content", [](HeadlessOptions& o) { o.script.clear(); }, "demo.play"},
        {"no frame time", [](HeadlessOptions& o) { o.frameTime = 0.0; }, "the frame time must be"},
        {"a missing content folder", [&](HeadlessOptions& o) { o.contentDir = path("nowhere"); },
         "the content folder \"" + path("nowhere") + "\" does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from working options and spoils one thing, so the reason found can only
        // come from that change.
        HeadlessOptions saved = options;
        options.script = path("play");
        c.change(options);
        EXPECT_EQ(run(), kExitCannotStart);
        EXPECT_NE(err.find(c.reason), std::string::npos) << err;
        // The script's one command would print this, so its absence shows that the script never
        // began.
        EXPECT_EQ(out.find("scene:"), std::string::npos) << out;
        options = saved;
    }
}

// /proc refuses new files to everyone, root included.
TEST_F(HeadlessTest, AnUnwritableDataFolderIsNamedInTheFirstError) {
    write("play", "scene\n");
    options.script = path("play");
    options.dataDir = "/proc/self/veltra";
    // The folder is reported ahead of the script's output, but the script is still played and the
    // status stays good.
    EXPECT_EQ(run(), kExitOk);
    EXPECT_TRUE(out.starts_with("error: The data folder \"/proc/self/veltra\" cannot be written")) << out;
}

TEST_F(HeadlessTest, TemporariesOfInterruptedSavesAreRemovedAtStart) {
    write("play", "quit\n");
    options.script = path("play");
    std::filesystem::create_directories(path("data/data"));
    // No process has this id: it is above the kernel's largest.
    write("data/prefs.json.tmp.4194305.0", "{");
    // One leftover lies in the data folder itself and one in its subfolder; both places have to be
    // cleaned, while the finished save beside the second stays.
    write("data/data/player.tmp.4194305.2", "{\"PlayerName\"");
    write("data/data/player", "{}");
    EXPECT_EQ(run(), kExitOk);
    EXPECT_FALSE(std::filesystem::exists(path("data/prefs.json.tmp.4194305.0")));
    EXPECT_FALSE(std::filesystem::exists(path("data/data/player.tmp.4194305.2")));
    EXPECT_TRUE(std::filesystem::exists(path("data/data/player")));
}

}  // namespace
}  // namespace ve::runner
