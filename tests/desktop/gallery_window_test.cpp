/*
 * Checks how a pick started through ve::gallery gets its answer in the window: from a chooser
 * program found on PATH, from a file dropped on the window, or from the game's own prompt. Each
 * test points PATH at a temporary folder, so what that folder holds decides whether a chooser is
 * found. Picks are opened with pick(), SDL events go straight to the WindowGallery, and the
 * outcome lands in the fixture's answer. The later tests add a recorder, then a whole game driven
 * by script lines whose printed output is searched.
 */
#include "desktop/gallery_window.h"

#include "desktop/recorder.h"
#include "engine/world.h"
#include "support/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "engine/engine_types.h"
#include "engine/runner/headless.h"
#include "gallery_prompt.h"
#include "game_setup.h"
#include "platform/gallery.h"
#include "packages/gallery.h"
#include "support/temp_dir.h"

namespace veltra_desktop {
namespace {

// PATH pointed at a folder of our own for one test.
class ScopedPath {
public:
    // getenv returns null for an unset variable, and a std::string must not be built from null,
    // hence the check. The old value is copied before the body replaces it.
    explicit ScopedPath(const std::string& path) : old_(std::getenv("PATH") ? std::getenv("PATH") : "") {
        ::setenv("PATH", path.c_str(), 1);
    }
    ~ScopedPath() { ::setenv("PATH", old_.c_str(), 1); }

private:
    std::string old_;
};

// The pick's state is reached through free functions rather than an object of the test, so it is
// reset on both sides of each test to keep an open pick from leaking into the next.
class WindowGalleryTest : public ::testing::Test {
protected:
    WindowGalleryTest() { ve::packages::gallery::reset(); }
    ~WindowGalleryTest() override { ve::packages::gallery::reset(); }

    // Leaves answer in one of three states: no value while the pick is unanswered, "cancel" when
    // it ended without a path, otherwise the path itself.
    void pick() {
        ve::gallery::pickImage([this](std::optional<std::string> path) { answer = path.value_or("cancel"); }, "",
                               "image/*");
    }
    // In SDL 2 the receiver of a drop event releases its file name with SDL_free, so the name has
    // to come from SDL's allocator; a string literal could not be released.
    static SDL_Event drop(const char* file) {
        SDL_Event e{};
        e.type = SDL_DROPFILE;
        e.drop.file = SDL_strdup(file);
        return e;
    }

    test::TempDir dir;
    std::optional<std::string> answer;
};

TEST_F(WindowGalleryTest, WithoutAChooserTheGameIsAskedForAPath) {
    ScopedPath path(dir.path());
    int prompts = 0;
    WindowGallery gallery([&] { ++prompts; });
    EXPECT_FALSE(WindowGallery::chooserCommand().has_value());
    pick();
    EXPECT_EQ(prompts, 1);
    EXPECT_TRUE(ve::gallery::isPicking()) << "the prompt answers, not the window";
}

TEST_F(WindowGalleryTest, AChooserOnThePathIsUsed) {
    const std::string fake = dir.file("kdialog");
    // The temporary stream closes at the end of this statement, so the script is on disk before
    // its mode is changed.
    std::ofstream(fake) << "#!/bin/sh\n";
    ::chmod(fake.c_str(), 0755);
    ScopedPath path(dir.path());
    const auto command = WindowGallery::chooserCommand();
    ASSERT_TRUE(command.has_value());
    EXPECT_EQ(command->front(), "kdialog");
}

// A drop is consumed whether or not a pick is open, but it only becomes an answer when one is. An
// event of another kind is reported as not handled.
TEST_F(WindowGalleryTest, ADroppedFileAnswersAnOpenPickOnly) {
    ScopedPath path(dir.path());
    WindowGallery gallery([] {});
    SDL_Event early = drop("/pictures/early.png");
    EXPECT_TRUE(gallery.handleEvent(early));
    EXPECT_FALSE(answer.has_value()) << "nothing was asked for yet";

    pick();
    SDL_Event dropped = drop("/pictures/bus.jpg");
    EXPECT_TRUE(gallery.handleEvent(dropped));
    EXPECT_EQ(answer, "/pictures/bus.jpg");
    EXPECT_FALSE(ve::gallery::isPicking());

    SDL_Event other{};
    other.type = SDL_KEYDOWN;
    EXPECT_FALSE(gallery.handleEvent(other));
}

TEST_F(WindowGalleryTest, ARecordedDriveKeepsItsPicks) {
    ScopedPath path(dir.path());
    ve::Engine world;
    ve::runner::Runner runner(world);
    const std::string recording = dir.file("drive.play");
    auto recorder = PlayRecorder::open(recording, runner);
    ASSERT_TRUE(recorder.ok()) << recorder.error().message;
    WindowGallery gallery([] {});
    gallery.setRecorder(recorder->get());

    pick();
    // The space in the folder's name is the point here: the recorded line has to carry the path in
    // quotes to stay one argument.
    SDL_Event dropped = drop("/my pictures/bus.jpg");
    gallery.handleEvent(dropped);
    // The recorder is let go before its file is read, so that the recording is complete. The
    // gallery was handed only the pointer, so it gets no more events after this.
    recorder->reset();
    EXPECT_NE(test::readFile(recording).find("pick \"/my pictures/bus.jpg\"\n"), std::string::npos)
        << test::readFile(recording);
}

TEST_F(WindowGalleryTest, ADropWhileTheChooserIsOpenIsTheOneAnswer) {
    // A chooser that waits for the player until it is ended.
    const std::string fake = dir.file("zenity");
    // exec replaces the shell with sleep, so ending the one process leaves no child behind.
    std::ofstream(fake) << "#!/bin/sh\nexec /bin/sleep 30\n";  // PATH holds only this folder
    ::chmod(fake.c_str(), 0755);
    ScopedPath path(dir.path());
    ve::Engine world;
    ve::runner::Runner runner(world);
    const std::string recording = dir.file("drive.play");
    auto recorder = PlayRecorder::open(recording, runner);
    ASSERT_TRUE(recorder.ok()) << recorder.error().message;
    int prompts = 0;
    WindowGallery gallery([&] { ++prompts; });
    gallery.setRecorder(recorder->get());

    pick();
    gallery.poll();
    ASSERT_TRUE(ve::gallery::isPicking()) << "the chooser is open";
    SDL_Event dropped = drop("/pictures/bus.jpg");
    gallery.handleEvent(dropped);
    // Polled again after the drop, so that the end of the chooser has its chance to arrive as a
    // second answer; neither answer nor the recording may show a cancel.
    gallery.poll();
    EXPECT_EQ(answer, "/pictures/bus.jpg") << "not a cancel first";
    EXPECT_EQ(prompts, 0);
    recorder->reset();
    const std::string written = test::readFile(recording);
    EXPECT_NE(written.find("pick /pictures/bus.jpg\n"), std::string::npos) << written;
    EXPECT_EQ(written.find("pick cancel"), std::string::npos) << written;
}

// The game's own prompt for a path, when no chooser is installed, driven as a player would.
class PicturePromptTest : public WindowGalleryTest {
protected:
    PicturePromptTest() {
        ve::registerEngineTypes();
        veltra_app::registerGameTypes();
        ve::runner::HeadlessOptions options;
        options.dataDir = dir.file("data");
        ve::runner::setUpServices(options, /*recordLinksOnly=*/true);
        // Kept in a member because a gtest ASSERT cannot be used in a constructor; the test
        // asserts it first.
        installed = ve::runner::installContent(world, VELTRA_TEST_CONTENT);
        veltra_app::addGameCommands(runner);
        runner.setOutput([this](std::string_view line) { printed.emplace_back(line); });
        runner.startFirstScene();
    }
    // Runs a script line by line. For "frames 2\nmodal" the first line ends at 8, the next starts
    // at 9, and with no further newline substr stops at the string's end. A failed ASSERT leaves
    // only this helper: the script's remaining lines are skipped but the calling test goes on.
    void play(const std::string& script) {
        for (std::size_t start = 0; start < script.size();) {
            const std::size_t end = script.find('\n', start);
            const std::string line = script.substr(start, end - start);
            auto done = runner.execute(line);
            ASSERT_TRUE(done.ok()) << line << ": " << done.error().message;
            start = end == std::string::npos ? script.size() : end + 1;
        }
    }
    // Searches from the newest line back, since earlier modal commands leave their lines in
    // printed too. Empty if none was printed.
    std::string lastModal() const {
        for (auto it = printed.rbegin(); it != printed.rend(); ++it) {
            if (it->rfind("modal: ", 0) == 0) return *it;
        }
        return {};
    }

    // The base class's dir is built before this member, and world before the runner that refers to
    // it; keep that order.
    ScopedPath path{dir.path()};
    ve::Engine world;
    ve::runner::Runner runner{world};
    bool installed = false;
    std::vector<std::string> printed;
};

TEST_F(PicturePromptTest, ABadPathSaysWhyAndAsksAgainAndCancelEscapeAndADropEachAnswer) {
    ASSERT_TRUE(installed);
    WindowGallery gallery(veltra_app::askForPicturePath);
    pick();
    play("frames 2\nmodal");
    EXPECT_NE(lastModal().find("\"buttons\":[\"Cancel\"]"), std::string::npos) << lastModal();
    EXPECT_NE(lastModal().find("\"ignorable\":true"), std::string::npos);

    const std::string notAPicture = dir.file("notes.txt");
    std::ofstream(notAPicture) << "not a picture";
    // Three ways to be wrong: a file that does not exist, one that exists but is no picture, and a
    // folder.
    for (const std::string& bad : {dir.file("missing.png"), notAPicture, dir.path()}) {
        SCOPED_TRACE(bad);
        // The window that asked goes a second after it closes; the path goes to the one asking now.
        play("type InputModalWindow/Input \"" + bad + "\"\npress modal:OK\nwait 1.1\nmodal");
        EXPECT_TRUE(ve::gallery::isPicking()) << "still asking";
        EXPECT_NE(lastModal().find(bad), std::string::npos) << "the window names the path: " << lastModal();
    }
    play("press modal:Cancel\nframes 2\nmodal");
    EXPECT_EQ(answer, "cancel");
    EXPECT_EQ(lastModal(), "modal: none");

    // Cleared before each new pick, or the answer of the last one could pass for this one.
    answer.reset();
    pick();
    play("wait 1.1\nkey Escape down\nframes 1\nkey Escape up\nframes 2\nmodal");
    EXPECT_EQ(answer, "cancel") << "Escape cancels";
    EXPECT_EQ(lastModal(), "modal: none");

    answer.reset();
    pick();
    play("wait 1.1");
    SDL_Event dropped = drop("/pictures/bus.jpg");
    gallery.handleEvent(dropped);
    play("frames 2\nmodal");
    EXPECT_EQ(answer, "/pictures/bus.jpg");
    EXPECT_EQ(lastModal(), "modal: none") << "a drop closes the prompt";

    answer.reset();
    pick();
    const std::string good = dir.file("bus.png");
    // Just the eight bytes of the PNG signature, which is enough for the prompt to take the file.
    std::ofstream(good, std::ios::binary) << "\x89PNG\r\n\x1a\n";
    play("wait 1.1\ntype InputModalWindow/Input \"" + good + "\"\npress modal:OK\nframes 2\nmodal");
    EXPECT_EQ(answer, good);
    EXPECT_EQ(lastModal(), "modal: none");
}

}  // namespace
}  // namespace veltra_desktop
