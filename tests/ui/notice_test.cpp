// The notice that answers a refused click: shown for a moment, several in turn, a repeat of the
// one on show kept on rather than queued.

#include "ui/notice.h"

#include "engine/audio/audio_board.h"
#include "ui/game_sounds.h"

#include "support/authoring.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

// Drives the notice board through the free function ShowNotice and watches the result on a panel
// and text built in code. The constructor wires both to the board by authored name and runs one
// frame, so each test starts with the board awake and the panel hidden. From there the tests step
// time by hand and compare what is on show.
class NoticeTest : public UiTest {
protected:
    NoticeTest() {
        // The references are authored while the batch is open and the lifecycle runs only after it
        // ends, so the board starts with its panel and text already set.
        world->beginBatch();
        ve::SceneObject* canvas = world->createObject("Canvas");
        panel = world->createObject("Notice", canvas);
        text = panel->addComponent<ve::Text>();
        board = canvas->addComponent<Veltra::NoticeBoard>();
        authoring.name("panel", panel).name("text", text.get());
        authoring.set(*board, "notice", "panel");
        authoring.set(*board, "noticeText", "text");
        world->runLifecycle(world->endBatch());
        frame();
    }

    bool shows(const std::string& expected) const { return panel->activeSelf() && text->text() == expected; }

    test::Authoring authoring;
    ve::SceneObject* panel = nullptr;
    ve::Ref<ve::Text> text;
    ve::Ref<Veltra::NoticeBoard> board;
};

TEST_F(NoticeTest, EachNoticeShowsForTwoSecondsInTurnAndARepeatIsNotQueued) {
    EXPECT_FALSE(panel->activeSelf()) << "hidden until there is something to say";
    Veltra::ShowNotice("Not enough money");
    Veltra::ShowNotice("Not enough money");  // clicked twice: one notice
    Veltra::ShowNotice("Maximum Level Reached");
    Veltra::ShowNotice("Maximum Level Reached");
    frame();
    EXPECT_TRUE(shows("Not enough money"));
    // Of the four calls the first is on show, the second repeats it, the third waits and the
    // fourth repeats the waiting one, which leaves one in the queue.
    EXPECT_EQ(board->Waiting(), 1u);

    // Checks 0.1 s before and 0.1 s after the changeover.
    runFor(Veltra::NoticeBoard::kShowSeconds - 0.1);
    EXPECT_TRUE(shows("Not enough money"));
    runFor(0.2);
    EXPECT_TRUE(shows("Maximum Level Reached"));
    runFor(Veltra::NoticeBoard::kShowSeconds);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(board->Showing(), "");
    EXPECT_EQ(ve::detail::AudioBoard::of(*world).playedCount(Veltra::sounds::kNotice), 2u)
        << "each notice is heard as it shows; the repeats are not";
}

TEST_F(NoticeTest, ANoticeGoesOnWhileGameTimeStandsStill) {
    // With the scale at zero, the notice can only run out if its time is counted unscaled.
    world->setTimeScale(0.0);
    Veltra::ShowNotice("Not enough money");
    runFor(Veltra::NoticeBoard::kShowSeconds + 0.1);
    EXPECT_FALSE(panel->activeSelf());
}

TEST_F(NoticeTest, WithoutABoardInTheSceneANoticeShowsNothing) {
    board->object().setActive(false);
    Veltra::ShowNotice("Not enough money");
    frame();
    EXPECT_EQ(Veltra::NoticeBoard::Current(), nullptr);
    EXPECT_FALSE(panel->activeSelf());
}

}  // namespace
}  // namespace uitest
