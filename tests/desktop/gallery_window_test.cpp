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

#include "platform/gallery.h"
#include "packages/gallery.h"
#include "support/temp_dir.h"

namespace veltra_desktop {
namespace {

// PATH pointed at a folder of our own for one test.
class ScopedPath {
public:
    explicit ScopedPath(const std::string& path) : old_(std::getenv("PATH") ? std::getenv("PATH") : "") {
        ::setenv("PATH", path.c_str(), 1);
    }
    ~ScopedPath() { ::setenv("PATH", old_.c_str(), 1); }

private:
    std::string old_;
};

class WindowGalleryTest : public ::testing::Test {
protected:
    WindowGalleryTest() { ve::packages::gallery::reset(); }
    ~WindowGalleryTest() override { ve::packages::gallery::reset(); }

    void pick() {
        ve::gallery::pickImage([this](std::optional<std::string> path) { answer = path.value_or("cancel"); }, "",
                               "image/*");
    }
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
    std::ofstream(fake) << "#!/bin/sh\n";
    ::chmod(fake.c_str(), 0755);
    ScopedPath path(dir.path());
    const auto command = WindowGallery::chooserCommand();
    ASSERT_TRUE(command.has_value());
    EXPECT_EQ(command->front(), "kdialog");
}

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
    SDL_Event dropped = drop("/my pictures/bus.jpg");
    gallery.handleEvent(dropped);
    recorder->reset();
    EXPECT_NE(test::readFile(recording).find("pick \"/my pictures/bus.jpg\"\n"), std::string::npos)
        << test::readFile(recording);
}

}  // namespace
}  // namespace veltra_desktop
