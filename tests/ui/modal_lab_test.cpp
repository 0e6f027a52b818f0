// The ModalLab scene as the headless runner plays it: the windows the example opens, what the
// modal command shows of them, and taps through modal:CAPTION paths.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/runner/runner.h"
#include "ui/ui_fixture.h"

namespace uitest {
namespace {

// Log entries and runner output go into one list, so a test checks both their text and their order
// relative to each other.
class ModalLabTest : public UiTest {
protected:
    ModalLabTest() {
        previousSink_ = ve::log::setSink([this](ve::LogKind kind, std::string_view text) {
            lines.push_back(std::string(ve::logKindName(kind)) + ": " + std::string(text));
        });
        runner.setOutput([this](std::string_view line) { lines.emplace_back(line); });
        world->loadSceneNow("ModalLab");
    }
    // The sink captures this object, so it is taken out before the members it writes to are
    // destroyed.
    ~ModalLabTest() override { ve::log::setSink(std::move(previousSink_)); }

    // Runs a script of one command per line and returns just the lines it caused; the world
    // carries over from one call to the next. When the run fails, the last line is shown as the
    // likely reason.
    std::vector<std::string> play(const std::string& script) {
        lines.clear();
        std::istringstream in(script);
        EXPECT_EQ(runner.run(in), ve::runner::kExitOk) << (lines.empty() ? "" : lines.back());
        return lines;
    }

    ve::runner::Runner runner{*world};
    std::vector<std::string> lines;

private:
    ve::log::Sink previousSink_;
};

using Lines = std::vector<std::string>;

TEST_F(ModalLabTest, OpensWithTheWindowThatMustBeAnswered) {
    // Three modal commands print the same window three times: neither the press on a scene button
    // behind it nor the one on its background changes anything.
    EXPECT_EQ(play("frames 1\nmodal\npress Canvas/Simple\nmodal\npress SimpleModalWindow/Background\nmodal\n"),
              (Lines{R"(modal: SimpleModalWindow {"header":"Modal With Buttons","body":"You must press one of the )"
                     R"(buttons","buttons":["Yes","No"],"ignorable":false})",
                     R"(modal: SimpleModalWindow {"header":"Modal With Buttons","body":"You must press one of the )"
                     R"(buttons","buttons":["Yes","No"],"ignorable":false})",
                     R"(modal: SimpleModalWindow {"header":"Modal With Buttons","body":"You must press one of the )"
                     R"(buttons","buttons":["Yes","No"],"ignorable":false})"}));
    // Once answered, the window no longer counts as open but its object still exists, so the count
    // is 1 until the second has passed.
    EXPECT_EQ(play("press modal:No\nmodal\ncount SimpleModalWindow\nwait 1\ncount SimpleModalWindow\n"),
              (Lines{"log: No pressed", "modal: none", "count: SimpleModalWindow 1", "count: SimpleModalWindow 0"}));
}

TEST_F(ModalLabTest, EachButtonOpensItsKindOfWindow) {
    // The opening window has to be answered first, since it would block the scene's buttons; 1.1
    // seconds also outlasts its removal.
    play("press modal:Yes\nwait 1.1\n");
    EXPECT_EQ(play("press Canvas/WithButtons\nmodal\npress modal:Cancel\nmodal\n"),
              (Lines{R"(modal: SimpleModalWindow {"header":"Modal With Buttons","body":"Here goes body",)"
                     R"("buttons":["Yes","No","Cancel"],"ignorable":true})",
                     "modal: none"}));
    // The typed text is submitted when Return is released, so the log line comes before the modal
    // command finds nothing open.
    EXPECT_EQ(play("press Canvas/Input\nmodal\ntype InputModalWindow/Input Bus\nkey Return up\nframes 1\nmodal\n"),
              (Lines{R"(modal: InputModalWindow {"header":"Input Field Modal","body":"Enter something:",)"
                     R"("buttons":[],"ignorable":true})",
                     "log: Text: Bus", "modal: none"}));
    // Nobody presses OK here: the toast has closed itself by the time 3.1 seconds are over.
    EXPECT_EQ(play("press Canvas/Toast\nmodal\nwait 3.1\nmodal\n"),
              (Lines{R"(modal: ToastModalWindow {"header":"Hey!","body":"Hello there! This is a toast modal window.",)"
                     R"("buttons":["OK"],"ignorable":true})",
                     "modal: none"}));
    EXPECT_EQ(play("press Canvas/Simple\nkey Escape down\nframes 1\nmodal\n"), (Lines{"modal: none"}));
}

}  // namespace
}  // namespace uitest
