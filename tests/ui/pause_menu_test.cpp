// Pausing: what Escape and P do with the pause menu, the windows and the settings screen over the
// map, and the time scale through every reason to stand still.

#include "ui/pause_menu.h"

#include "support/authoring.h"
#include "ui/modal_window.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

using Veltra::PauseMenu;

class PauseMenuTest : public UiTest {
protected:
    PauseMenuTest() {
        world->beginBatch();
        ve::SceneObject* canvas = world->createObject("Canvas");
        menu = world->createObject("PauseMenu", canvas);
        settings = world->createObject("SettingsMenu", canvas);
        settings->setActive(false);
        pause = canvas->addComponent<PauseMenu>();
        authoring.name("menu", menu.get());
        authoring.set(*pause, "pauseMenu", "menu");
        world->runLifecycle(world->endBatch());
        frame();
    }

    double scale() const { return world->timeScale(); }

    test::Authoring authoring;
    ve::ObjectRef menu;
    ve::ObjectRef settings;
    ve::Ref<PauseMenu> pause;
};

TEST_F(PauseMenuTest, EscapeAndPOpenAndCloseItAndTheTimeScaleFoundComesBack) {
    EXPECT_FALSE(menu->activeSelf()) << "closed when the map starts";
    world->setTimeScale(0.5);
    keyDownFrame(ve::Key::Escape);
    EXPECT_TRUE(menu->activeSelf());
    EXPECT_EQ(scale(), 0.0);
    keyDownFrame(ve::Key::P);
    EXPECT_FALSE(menu->activeSelf());
    EXPECT_EQ(scale(), 0.5);
}

TEST_F(PauseMenuTest, EscapeClosesAnOpenWindowFirst) {
    auto window = SimpleModalWindow::Create(true);
    ASSERT_TRUE(window.ok());
    ASSERT_TRUE((*window)->Show().ok());
    frame();
    keyDownFrame(ve::Key::Escape);
    EXPECT_FALSE((*window)->Visible());
    EXPECT_FALSE(menu->activeSelf());
    runFor(1.1);  // the window has faded out and gone
    keyDownFrame(ve::Key::Escape);
    EXPECT_TRUE(menu->activeSelf());
}

TEST_F(PauseMenuTest, TheSettingsScreenTakesEscapeAndResumeClosesIt) {
    pause->Pause();
    pause->OpenSettings();
    EXPECT_TRUE(settings->activeSelf()) << "found beside the pause menu";
    keyDownFrame(ve::Key::Escape);
    EXPECT_TRUE(menu->activeSelf()) << "Escape belongs to the settings screen";
    pause->Resume();
    EXPECT_FALSE(settings->activeSelf());
    EXPECT_FALSE(menu->activeSelf());
    EXPECT_EQ(scale(), 1.0);
}

TEST_F(PauseMenuTest, TimeStandsStillUntilTheLastReasonEnds) {
    world->setApplicationPaused(true);
    EXPECT_EQ(scale(), 0.0);
    pause->Pause();
    world->setApplicationPaused(false);
    EXPECT_EQ(scale(), 0.0) << "the menu is still open";
    pause->Resume();
    EXPECT_EQ(scale(), 1.0);
    // Leaving the map with time stopped gives the next scene a running clock.
    pause->Pause();
    menu->parent()->setActive(false);
    EXPECT_EQ(scale(), 1.0);
}

}  // namespace
}  // namespace uitest
