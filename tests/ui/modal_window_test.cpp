/*
 * Builds modal windows from their templates, shows them in a hand-stepped world and then taps,
 * types and presses keys as a player would. A window is created, set up through chained calls and
 * then shown; missing button templates come out as an error from Show. Closing hides a window at
 * once, but its object lives one more second, so many tests hold an object reference to see when
 * it really goes. The input, toast and missing-template fixtures build on the common one and its
 * helpers.
 */
#include "ui/modal_window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/audio/audio_board.h"
#include "platform/modal_hook.h"
#include "support/authoring.h"
#include "support/files.h"
#include "support/temp_dir.h"
#include "ui/ui_fixture.h"

namespace uitest {
namespace {

using ve::LogKind;

// Opens up the template lookup, to see what the cache hands out.
class CacheProbe : public SimpleModalWindow {
public:
    static SimpleModalWindow* Lookup() { return GetModalWindowResource<SimpleModalWindow>("SimpleModalWindow"); }
};

class ModalWindowTest : public UiTest {
protected:
    SimpleModalWindow* create(bool ignorable) {
        auto window = SimpleModalWindow::Create(ignorable);
        EXPECT_TRUE(window.ok()) << (window.ok() ? "" : window.error().message);
        return window.ok() ? *window : nullptr;
    }

    // Returns the window as its own class, so toasts and input windows keep their extra methods
    // after showing.
    template <class W>
    W* show(W* window) {
        auto shown = window->Show();
        EXPECT_TRUE(shown.ok()) << (shown.ok() ? "" : shown.error().message);
        return window;
    }

    // Gives "template name:caption" in child order, so one comparison covers style, text and
    // position, as in "Button_Success:Buy".
    static std::vector<std::string> buttonNames(const ve::SceneObject& window) {
        std::vector<std::string> out;
        for (const ve::SceneObject* child : window.findChild("Buttons")->children()) {
            out.push_back(child->name() + ":" + child->getComponent<ModalWindowButton>()->Caption());
        }
        return out;
    }

    // Finds the first button with this caption, or null when there is none.
    static ve::Button* windowButton(ve::SceneObject& window, const std::string& caption) {
        for (ve::SceneObject* child : window.findChild("Buttons")->children()) {
            if (child->getComponent<ModalWindowButton>()->Caption() == caption) return child->getComponent<ve::Button>();
        }
        return nullptr;
    }

    // The reference turns false once the object is destroyed, which a raw pointer could not tell.
    bool gone(const ve::ObjectRef& window) const { return !window; }
};

TEST_F(ModalWindowTest, AWindowShownWithoutButtonsGetsOneOkThatOnlyClosesIt) {
    SimpleModalWindow* window = show(create(true)->SetHeader("Simple Modal")->SetBody("Here goes body"));
    ve::SceneObject& object = window->object();
    EXPECT_EQ(object.name(), "SimpleModalWindow");
    EXPECT_EQ(object.parent(), nullptr);
    // Show added this button because none had been added before it.
    EXPECT_EQ(buttonNames(object), std::vector<std::string>{"Button_Normal:OK"});
    EXPECT_TRUE(window->Visible());
    EXPECT_EQ(ve::ui::topModal(), &object);

    tap(windowButton(object, "OK"));
    EXPECT_FALSE(window->Visible());
    EXPECT_EQ(ve::ui::topModal(), nullptr);
    EXPECT_EQ(logs.count(LogKind::Log) + logs.count(LogKind::Error), 0u);
}

TEST_F(ModalWindowTest, ButtonsKeepTheirOrderAndRunTheActionBeforeTheWindowCloses) {
    std::vector<std::string> seen;
    SimpleModalWindow* window = create(true);
    // The action looks at the window while it runs, so closing first would record "bought late".
    show(window->SetHeader("Buy")
             ->AddButton("Buy", [&] { seen.push_back(window->Visible() ? "bought while shown" : "bought late"); },
                         ModalButtonType::Success)
             ->AddButton("Cancel", nullptr, ModalButtonType::Normal));
    ve::SceneObject& object = window->object();
    EXPECT_EQ(buttonNames(object), (std::vector<std::string>{"Button_Success:Buy", "Button_Normal:Cancel"}));
    EXPECT_EQ(window->modalButtonCaptions(), (std::vector<std::string>{"Buy", "Cancel"}));

    tap(windowButton(object, "Buy"));
    EXPECT_EQ(seen, std::vector<std::string>{"bought while shown"});
    EXPECT_FALSE(window->Visible());
    EXPECT_TRUE(window->Closing());

    SimpleModalWindow* other = show(create(true)->AddButton("Buy", [&] { seen.push_back("other"); },
                                                            ModalButtonType::Success)
                                        ->AddButton("Cancel", nullptr, ModalButtonType::Normal));
    // A button with a null action only closes the window; the other button's action must not run.
    tap(windowButton(other->object(), "Cancel"));
    EXPECT_FALSE(other->Visible());
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(ModalWindowTest, AClosingWindowTakesNoTapsSoAPurchaseRunsOnce) {
    int purchases = 0;
    SimpleModalWindow* window = show(create(true)->AddButton("Buy", [&] { ++purchases; }, ModalButtonType::Success));
    ve::Button* buy = windowButton(window->object(), "Buy");
    const ve::ObjectRef object(&window->object());

    tap(buy);
    runFor(0.5);
    tap(buy);                               // during the last second, while it fades
    buy->object().getComponent<ModalWindowButton>()->Click();  // nor by a direct call
    EXPECT_EQ(purchases, 1);
    EXPECT_EQ(ve::ui::topModal(), nullptr);
    ASSERT_TRUE(object);

    // Half a second before the second tap and half a second now make up the one second a closed
    // window lives.
    runFor(0.5);
    EXPECT_TRUE(gone(object));
}

TEST_F(ModalWindowTest, AfterCloseTheWindowIsHiddenAtOnceAndRemovedOneSecondLater) {
    SimpleModalWindow* window = show(create(true));
    const ve::ObjectRef object(&window->object());
    window->Close();
    EXPECT_FALSE(window->Visible());
    // This is 58 frames of 1/60 s, two short of removal. If the second Close restarted the second,
    // the window would outlive the two frames that follow.
    test::runFor(*world, 1.0 - 2 * test::kFrame);
    ASSERT_TRUE(object);
    window->Close();  // closing again keeps the first removal time
    runFor(2 * test::kFrame);
    EXPECT_TRUE(gone(object));
}

TEST_F(ModalWindowTest, OnlyAnIgnorableWindowIsDismissedByBackgroundCloseButtonOrEscape) {
    enum class Way { Background, CloseButton, Escape };
    struct Case {
        bool ignorable;
        Way way;
        bool closes;
    };
    // Every way out is tried on both kinds of window, with the expected outcome in the last
    // column.
    const Case cases[] = {
        {true, Way::Background, true},   {true, Way::CloseButton, true},   {true, Way::Escape, true},
        {false, Way::Background, false}, {false, Way::CloseButton, false}, {false, Way::Escape, false},
    };
    for (const Case& c : cases) {
        SimpleModalWindow* window = show(create(c.ignorable)->AddButton("Yes", nullptr, ModalButtonType::Success));
        ve::SceneObject& object = window->object();
        // The close button of a window that must be answered is hidden, while its background stays
        // in place and only stops reacting, so it can still catch taps.
        EXPECT_EQ(buttonAt(object, {"Close"})->object().activeSelf(), c.ignorable);
        EXPECT_EQ(buttonAt(object, {"Background"})->interactable(), c.ignorable);
        switch (c.way) {
            case Way::Background: tap(buttonAt(object, {"Background"})); break;
            case Way::CloseButton: tap(buttonAt(object, {"Close"})); break;
            case Way::Escape: keyDownFrame(ve::Key::Escape); break;
        }
        EXPECT_EQ(!window->Visible(), c.closes) << "ignorable " << c.ignorable << ", way " << static_cast<int>(c.way);
        // Closing from code works whatever the window allows the player. The wait below outlasts
        // the removal second, so no window is left over for the next case.
        window->Close();
        runFor(1.1);
    }
}

TEST_F(ModalWindowTest, OneEscapeClosesEveryOpenIgnorableWindow) {
    SimpleModalWindow* first = show(create(true));
    SimpleModalWindow* second = show(create(true));
    SimpleModalWindow* mustAnswer = show(create(false)->AddButton("Yes", nullptr, ModalButtonType::Success));
    // Escape reaches all open windows and not just the top one; the window that must be answered
    // stays and is now on top.
    keyDownFrame(ve::Key::Escape);
    EXPECT_FALSE(first->Visible());
    EXPECT_FALSE(second->Visible());
    EXPECT_TRUE(mustAnswer->Visible());
    EXPECT_EQ(ve::ui::topModal(), &mustAnswer->object());
}

TEST_F(ModalWindowTest, WhileAWindowIsOpenATapBehindItReachesOnlyItsBackground) {
    int behind = 0;
    ve::SceneObject* canvas = ve::createObject("Canvas");
    ve::SceneObject* start = ve::createObject("Start", canvas);
    auto* startButton = start->addComponent<ve::Button>();
    // A code listener stands for whatever the scene's button would do.
    struct Counter : ve::Component {
        int* count = nullptr;
        void Count() { ++*count; }
    };
    auto* counter = start->addComponent<Counter>();
    counter->count = &behind;
    startButton->addListener(counter, &Counter::Count);

    // The open window catches the tap meant for the button behind it, and stays open because it
    // may not be dismissed.
    SimpleModalWindow* mustAnswer = show(create(false)->AddButton("Yes", nullptr, ModalButtonType::Success));
    tap(startButton);
    EXPECT_EQ(behind, 0);
    EXPECT_TRUE(mustAnswer->Visible());

    SimpleModalWindow* dismissible = show(create(true));
    tap(startButton);  // goes to the top window's background, which closes it
    EXPECT_EQ(behind, 0);
    EXPECT_FALSE(dismissible->Visible());
    EXPECT_TRUE(mustAnswer->Visible());
    // The window below is the open one again; its own buttons work.
    EXPECT_EQ(ve::ui::topModal(), &mustAnswer->object());
    tap(windowButton(mustAnswer->object(), "Yes"));
    EXPECT_FALSE(mustAnswer->Visible());

    // The same tap now counts, which shows that the earlier zeros came from the windows and not
    // from a dead button.
    tap(startButton);
    EXPECT_EQ(behind, 1);
}

TEST_F(ModalWindowTest, TheLastShownWindowIsPlacedAfterTheOthers) {
    SimpleModalWindow* first = create(true);
    // The second window is shown before the first, so it is the order of showing, not of creation,
    // that decides which is on top.
    SimpleModalWindow* second = show(create(true));
    show(first);
    const auto& roots = world->roots();
    EXPECT_EQ(roots.back(), &first->object());
    EXPECT_EQ(ve::ui::topModal(), &first->object());
    EXPECT_EQ(ve::ui::shownModals().size(), 2u);
    (void)second;
}

class InputWindowTest : public ModalWindowTest {
protected:
    // Shows a window whose submitted texts are collected in order, so tests can check both what
    // was sent and how often.
    InputModalWindow* input(std::string initial = "Initial value") {
        auto window = InputModalWindow::Create(true);
        EXPECT_TRUE(window.ok());
        (*window)->SetHeader("Input Field Modal")->SetInputField([this](std::string text) { submitted.push_back(text); },
                                                                  std::move(initial), "It is a placeholder");
        return show(*window);
    }
    ve::InputField* field(InputModalWindow* w) { return w->object().findChild("Input")->getComponent<ve::InputField>(); }

    std::vector<std::string> submitted;
};

TEST_F(InputWindowTest, ReturnSubmitsOnceWhenTheFocusedFieldHoldsText) {
    InputModalWindow* window = input();
    // The field has the focus as soon as the window is shown, without a tap.
    EXPECT_TRUE(field(window)->isFocused());
    EXPECT_TRUE(window->Buttons().empty());  // no automatic OK
    EXPECT_EQ(field(window)->placeholder()->text(), "It is a placeholder");
    field(window)->setText("Hello");
    // Submitting happens on the release of Return, so a key-up is sent here.
    keyUpFrame(ve::Key::Return);
    EXPECT_EQ(submitted, std::vector<std::string>{"Hello"});
    EXPECT_FALSE(window->Visible());

    keyUpFrame(ve::Key::Return);                       // again, while it closes
    tap(buttonAt(window->object(), {"Input", "OK"}));  // and the OK control
    EXPECT_EQ(submitted.size(), 1u);
}

TEST_F(InputWindowTest, ReturnDoesNothingWithAnEmptyFieldOrWithoutFocusButOkSubmitsEvenEmptyText) {
    InputModalWindow* window = input("");
    // Return needs both text and focus. First the field is focused but empty, then it holds text
    // but has lost the focus, and neither submits.
    keyUpFrame(ve::Key::Return);
    field(window)->setText("typed");
    field(window)->blur();
    keyUpFrame(ve::Key::Return);
    EXPECT_TRUE(submitted.empty());
    EXPECT_TRUE(window->Visible());

    field(window)->setText("");
    // The OK control asks for neither, so the empty string itself is submitted and the window
    // closes.
    tap(buttonAt(window->object(), {"Input", "OK"}));
    EXPECT_EQ(submitted, std::vector<std::string>{""});
    EXPECT_FALSE(window->Visible());
}

class ToastWindowTest : public ModalWindowTest {
protected:
    // The delay is set before the toast is shown.
    ToastModalWindow* toast(float delay) {
        auto window = ToastModalWindow::Create(true);
        EXPECT_TRUE(window.ok());
        return show((*window)->SetHeader("Hey!")->SetDelay(delay));
    }
};

TEST_F(ToastWindowTest, ClosesItselfAfterItsDelay) {
    ToastModalWindow* window = toast(ToastModalWindow::kDefaultDelay);
    EXPECT_EQ(window->Buttons().size(), 1u);  // the automatic OK applies to toasts
    // 178 frames leave the toast two short of 3 seconds. The three frames after that go one past
    // it, so rounding in the timer cannot decide the result.
    test::runFor(*world, 3.0 - 2 * test::kFrame);
    EXPECT_TRUE(window->Visible());
    runFor(3 * test::kFrame);
    EXPECT_FALSE(window->Visible());
}

TEST_F(ToastWindowTest, AToastWithoutAUsableDelayStaysUntilClosedAnotherWay) {
    // Zero, negative, infinite and not-a-number delays all mean no timer. Five seconds is longer
    // than the default delay, so falling back to the default would show up here.
    for (float delay : {0.0f, -1.0f, std::numeric_limits<float>::infinity(), std::nanf("")}) {
        ToastModalWindow* window = toast(delay);
        runFor(5.0);
        EXPECT_TRUE(window->Visible()) << delay;
        window->Close();
    }
}

TEST_F(ToastWindowTest, AToastClosedEarlierIsClosedAgainHarmlesslyByItsTimer) {
    ToastModalWindow* window = toast(3.0f);
    const ve::ObjectRef object(&window->object());
    tap(windowButton(window->object(), "OK"));
    // Closed at the start, the object is still there at 0.9 seconds and gone at 1.1.
    runFor(0.9);
    ASSERT_TRUE(object);
    runFor(0.2);
    EXPECT_TRUE(gone(object));
    // Runs past the 3 seconds of the toast's own timer, which by then has no window left to close
    // and must not log an error.
    runFor(3.0);
    EXPECT_EQ(logs.count(LogKind::Error) + logs.count(LogKind::Exception), 0u);
}

TEST_F(ModalWindowTest, TemplatesAreLookedUpOncePerWorldAndNeverOutliveIt) {
    SimpleModalWindow* first = CacheProbe::Lookup();
    ASSERT_NE(first, nullptr);
    // The same pointer twice means that the second lookup came from the cache.
    EXPECT_EQ(CacheProbe::Lookup(), first);
    show(create(true));

    replaceWorld();  // the first world's templates are gone with it
    // A template kept from the first world would be a destroyed object, so this window has to come
    // from a fresh lookup.
    SimpleModalWindow* window = show(create(true)->SetHeader("Again"));
    EXPECT_EQ(window->modalHeader(), "Again");
    EXPECT_EQ(window->Buttons().size(), 1u);
}

// Content with only some of the templates.
class MissingTemplateTest : public ModalWindowTest {
protected:
    // Writes the smallest content a world can start from, an empty menu scene, and copies in just
    // the chosen templates from the game's own content. The world is replaced last, when the files
    // are in place.
    void useContent(bool withWindow, bool withButton) {
        test::writeFile(dir.file("build.json"), R"({"scenes": [{"name": "MenuScene", "file": "scenes/Menu.json"}]})");
        test::writeFile(dir.file("scenes/Menu.json"), R"({"objects": []})");
        const std::string windows = dir.file("resources/Modal Windows/");
        if (withWindow) {
            test::writeFile(windows + "SimpleModalWindow.json",
                            test::readFile(std::string(VELTRA_TEST_CONTENT) +
                                           "/resources/Modal Windows/SimpleModalWindow.json"));
        }
        if (withButton) {
            test::writeFile(windows + "Buttons/Button_Normal.json",
                            test::readFile(std::string(VELTRA_TEST_CONTENT) +
                                           "/resources/Modal Windows/Buttons/Button_Normal.json"));
        }
        replaceWorld(dir.path());
    }

    test::TempDir dir;
};

TEST_F(MissingTemplateTest, AMissingWindowTemplateIsAnErrorValue) {
    useContent(false, true);
    auto window = SimpleModalWindow::Create(true);
    ASSERT_FALSE(window.ok());
    EXPECT_EQ(window.error().message, "No modal window template \"Modal Windows/SimpleModalWindow\"");
}

TEST_F(MissingTemplateTest, AMissingButtonTemplateOrAnUnknownStyleKeepsTheWindowFromShowing) {
    useContent(true, true);
    struct Case {
        ModalButtonType type;
        const char* why;
    };
    // Danger is a real style whose template is not in this folder; 7 is no style at all. Each has
    // its own message.
    const Case cases[] = {
        {ModalButtonType::Danger, "No modal window button template \"Modal Windows/Buttons/Button_Danger\""},
        {static_cast<ModalButtonType>(7), "There is no modal button style 7 (Normal, Danger and Success are)"},
    };
    for (const Case& c : cases) {
        auto window = SimpleModalWindow::Create(false);
        ASSERT_TRUE(window.ok());
        const ve::ObjectRef object(&(*window)->object());
        (*window)->AddButton("Cancel", nullptr, ModalButtonType::Normal)->AddButton("Sell", nullptr, c.type);
        auto shown = (*window)->Show();
        ASSERT_FALSE(shown.ok());
        EXPECT_EQ(shown.error().message, std::string("The modal window \"SimpleModalWindow\" is not shown: ") + c.why);
        EXPECT_EQ(ve::ui::topModal(), nullptr);
        // A window that failed to show is gone after one frame, without the second that a closed
        // one gets.
        frame();
        EXPECT_TRUE(gone(object));
    }
}

TEST_F(MissingTemplateTest, TheAutomaticOkNeedsItsTemplateToo) {
    useContent(true, false);
    // Creating works because the window's template exists. Show then tries to add the automatic
    // OK, whose Normal template is missing, and fails.
    auto window = SimpleModalWindow::Create(true);
    ASSERT_TRUE(window.ok());
    EXPECT_FALSE((*window)->Show().ok());
}

TEST_F(ModalWindowTest, ANonIgnorableWindowWithNoWayOutIsMadeIgnorable) {
    // A window without a place for buttons gets none, not even the automatic OK.
    SimpleModalWindow* bare = create(false);
    test::Authoring authoring;
    // Takes away the place for buttons. As the window is not ignorable either, the player would
    // have no way to close it.
    authoring.set(*bare, "buttonsRoot", nullptr);
    ASSERT_TRUE(bare->SetHeader("Stuck?")->Show().ok());
    EXPECT_TRUE(bare->Buttons().empty());
    EXPECT_TRUE(bare->Ignorable());
    EXPECT_TRUE(logs.contains(LogKind::Error, "The modal window \"SimpleModalWindow\" has no button and nothing else to "
                                              "close it with; the player may dismiss it"));
    // Tries the new setting for real: Escape now closes a window that was created as not
    // ignorable.
    keyDownFrame(ve::Key::Escape);
    EXPECT_FALSE(bare->Visible());
}

TEST_F(ToastWindowTest, AWindowIsHeardOpeningAndClosingAndAToastAsANotice) {
    ve::detail::AudioBoard& board = ve::detail::AudioBoard::of(*world);
    SimpleModalWindow* window = show(create(true));
    window->Close();
    window->Close();  // already closing: no second sound
    // A toast counts as a notice only: the open and close counts below stay at 1, from the plain
    // window.
    toast(ToastModalWindow::kDefaultDelay)->Close();
    EXPECT_EQ(board.playedCount(Veltra::sounds::kWindowOpen), 1u);
    EXPECT_EQ(board.playedCount(Veltra::sounds::kWindowClose), 1u);
    EXPECT_EQ(board.playedCount(Veltra::sounds::kNotice), 1u);
}

}  // namespace
}  // namespace uitest
