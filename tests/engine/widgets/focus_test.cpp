// The keyboard and pad focus: which buttons make a screen's order, where the focus goes when the
// screen changes, and what the keys and the pad do with it.

#include "engine/widgets/focus.h"

#include "engine/widgets/widget_fixture.h"
#include "platform/input.h"

namespace ve::widgettest {
namespace {

// Adds named buttons that record their presses, taps for keys and pad, and a readable name for
// whatever holds the focus.
class FocusTest : public WidgetTest {
protected:
    // A button whose presses write "<name>.pressed" to the journal.
    Button* button(const std::string& name, SceneObject* parent = nullptr) {
        auto* b = world.createObject(name, parent)->addComponent<Button>();
        b->object().addComponent<Pressed>();
        // The listener sits on the button's own object, so the name it writes to the journal is
        // the button's.
        b->addListener(b->object().getComponent<Pressed>(), &Pressed::Note);
        return b;
    }
    struct Pressed : Component {
        void Note() { journal().push_back(object().name() + ".pressed"); }
    };

    // One key (or pad button) goes down in a frame and up in the next, as a tap does.
    void tap(Key key) {
        // Down and up go into separate frames, so one frame sees the key go down and the next sees
        // it released.
        world.keyEvent(key, true);
        world.frame(1.0 / 60.0);
        world.keyEvent(key, false);
        world.frame(1.0 / 60.0);
    }
    void tap(PadButton button) {
        world.padButtonEvent(button, true);
        world.frame(1.0 / 60.0);
        world.padButtonEvent(button, false);
        world.frame(1.0 / 60.0);
    }
    std::string focusedName() {
        Button* b = focus::focused();
        // The text "none" stands for no focus, so tests can compare names without checking for
        // null.
        return b ? b->object().name() : "none";
    }
};

TEST_F(FocusTest, TheFirstButtonHasTheFocusAndTheKeysMoveItRoundInHierarchyOrder) {
    SceneObject* screen = world.createObject("Screen");
    button("Start", screen);
    button("Maps", screen);
    Button* shop = button("Shop", screen);
    button("Quit", screen);
    // Shop stays visible but leaves the order, which is now Start, Maps, Quit. Decoration below
    // has no button and adds no stop.
    shop->setInteractable(false);  // passed over
    world.createObject("Decoration", screen);
    world.frame(1.0 / 60.0);
    EXPECT_EQ(focusedName(), "Start");

    // From Start, Tab goes to Maps, Down passes over Shop to Quit, and Right wraps to Start. Up
    // then wraps back to Quit, and Left passes over Shop again to Maps.
    const std::vector<std::pair<Key, std::string>> steps{
        {Key::Tab, "Maps"}, {Key::Down, "Quit"}, {Key::Right, "Start"},  // wraps round
        {Key::Up, "Quit"}, {Key::Left, "Maps"},
    };
    for (const auto& [key, expected] : steps) {
        tap(key);
        EXPECT_EQ(focusedName(), expected) << input::keyName(key);
    }
    // Shift stays down through the whole tap and is let go only afterwards, so Tab is read as a
    // step back from Maps to Start.
    world.keyEvent(Key::Shift, true);
    tap(Key::Tab);
    EXPECT_EQ(focusedName(), "Start") << "Shift+Tab goes back";
    world.keyEvent(Key::Shift, false);
    tap(PadButton::DpadDown);
    EXPECT_EQ(focusedName(), "Maps");
    world.padAxisEvent(PadAxis::LeftY, 0.9f);
    for (int i = 0; i < 5; ++i) world.frame(1.0 / 60.0);
    EXPECT_EQ(focusedName(), "Quit") << "a push of the stick is one step, however long it is held";
    // The stick has to come back to rest before another push counts. The push the other way then
    // steps back from Quit to Maps.
    world.padAxisEvent(PadAxis::LeftY, 0.0f);
    world.frame(1.0 / 60.0);
    world.padAxisEvent(PadAxis::LeftY, -0.9f);
    world.frame(1.0 / 60.0);
    EXPECT_EQ(focusedName(), "Maps");
}

TEST_F(FocusTest, ReturnSpaceAndPadAPressTheFocusedButtonAndEscapeTheScreensEscapeTarget) {
    SceneObject* screen = world.createObject("Screen");
    button("Buy", screen);
    // The focus stays on Buy throughout, so the two Back presses can only come from the escape
    // target.
    button("Back", screen)->object().addComponent<EscapeTarget>();
    world.frame(1.0 / 60.0);
    tap(Key::Return);
    tap(Key::Space);
    tap(PadButton::A);
    tap(Key::Escape);
    tap(PadButton::B);  // the pad's B is Escape
    EXPECT_EQ(takeJournal(), (Lines{"Buy.pressed", "Buy.pressed", "Buy.pressed", "Back.pressed", "Back.pressed"}));
}

TEST_F(FocusTest, ATapMovesTheFocusToTheButtonTapped) {
    button("Start");
    Button* maps = button("Maps");
    button("Quit");
    world.frame(1.0 / 60.0);
    // Queued rather than called directly, so the press arrives during the next frame's input, as a
    // player's tap would.
    world.queueInput([maps] { maps->press(); });
    world.frame(1.0 / 60.0);
    EXPECT_EQ(focusedName(), "Maps");
    tap(Key::Tab);
    EXPECT_EQ(focusedName(), "Quit") << "the keys go on from there";
}

TEST_F(FocusTest, ANewScreenFocusesItsFirstButtonAndAChangedOneKeepsThePlace) {
    SceneObject* menu = world.createObject("Menu");
    button("Start", menu);
    button("Shop", menu);
    SceneObject* shop = world.createObject("ShopScreen");
    // Hidden from the start, so the first order holds only the menu's two buttons.
    shop->setActive(false);
    button("Prev", shop);
    Button* buy = button("Buy", shop);
    Button* select = button("Select", shop);
    select->object().setActive(false);
    button("Back", shop);
    world.frame(1.0 / 60.0);
    tap(Key::Tab);
    ASSERT_EQ(focusedName(), "Shop");

    // Both screens switch before the next frame. No button of the old order is left, so the focus
    // starts at the new screen's first.
    menu->setActive(false);
    shop->setActive(true);
    world.frame(1.0 / 60.0);
    EXPECT_EQ(focusedName(), "Prev") << "a screen that opens";
    tap(Key::Tab);
    ASSERT_EQ(focusedName(), "Buy");
    // The order was Prev, Buy, Back with the focus in second place. After the swap it is Prev,
    // Select, Back, and second place is Select. Starting over at Prev would lose the player's
    // place.
    buy->object().setActive(false);
    select->object().setActive(true);
    world.frame(1.0 / 60.0);
    EXPECT_EQ(focusedName(), "Select") << "the button that took the place of the focused one";
}

TEST_F(FocusTest, FocusSkipKeepsASubtreeOutAndTypingKeepsTheKeys) {
    SceneObject* hud = world.createObject("Hud");
    // The mark is on the parent, yet it keeps the button beneath it out of the order.
    hud->addComponent<FocusSkip>();
    button("PickUp", hud);
    world.frame(1.0 / 60.0);
    EXPECT_EQ(focusedName(), "none") << "the driving controls take no focus";
    tap(Key::Space);
    EXPECT_TRUE(takeJournal().empty());

    // Outside the skipped subtree, so it becomes the one button that can hold the focus.
    button("Ok");
    auto* field = world.createObject("Field")->addComponent<InputField>();
    world.frame(1.0 / 60.0);
    // From here Space and Tab belong to the field: Space must not press Ok, and Tab must not move
    // the focus.
    field->focus();
    tap(Key::Space);
    tap(Key::Tab);
    EXPECT_TRUE(takeJournal().empty()) << "keys typed into a field press nothing";
    EXPECT_EQ(focusedName(), "Ok");
}

TEST_F(FocusTest, APageOverTheScreensKeepsTheFocusToItsButtons) {
    SceneObject* pause = world.createObject("Pause");
    button("Resume", pause);
    button("Settings", pause);
    SceneObject* settings = world.createObject("SettingsPage");
    // While this object is active, its buttons alone make up the order, even with other screens
    // shown.
    settings->addComponent<FocusScope>();
    settings->setActive(false);
    button("Music", settings);
    button("Back", settings);
    world.frame(1.0 / 60.0);
    ASSERT_EQ(focusedName(), "Resume");

    settings->setActive(true);  // the pause menu stays shown beneath it
    world.frame(1.0 / 60.0);
    EXPECT_EQ(focusedName(), "Music");
    // Two buttons, two taps: from Music to Back, then round to Music again. Without the scope the
    // order would also take in Resume and Settings.
    const std::vector<std::string> round{"Back", "Music"};
    for (const std::string& expected : round) {
        tap(Key::Tab);
        EXPECT_EQ(focusedName(), expected) << "the buttons beneath are out of reach";
    }
    // Closing the page puts the buttons beneath it back in reach.
    settings->setActive(false);
    world.frame(1.0 / 60.0);
    EXPECT_EQ(focusedName(), "Resume");
}

TEST_F(FocusTest, AFocusedSliderTakesLeftAndRightInTenthsOfItsRange) {
    auto* volume = world.createObject("Volume")->addComponent<Slider>();
    // The button on the slider's own object is what lets the slider take the focus.
    volume->object().addComponent<Button>();
    button("Next");
    volume->setMaxValue(2.0f);
    // One tenth of the range is 0.2. A step up from 0.97 comes to 1.17, and the value lands on the
    // nearest multiple of 0.2, which is 1.2. Two steps down from there give 1.0 and then 0.8.
    volume->setValue(0.97f);
    world.frame(1.0 / 60.0);
    ASSERT_EQ(focusedName(), "Volume");
    tap(Key::Right);
    EXPECT_FLOAT_EQ(volume->value(), 1.2f) << "onto the next tenth";
    tap(Key::Left);
    tap(Key::Left);
    EXPECT_FLOAT_EQ(volume->value(), 0.8f);
    EXPECT_EQ(focusedName(), "Volume");
    // Up and Down are not taken by the slider, so the player can still leave it.
    tap(Key::Down);
    EXPECT_EQ(focusedName(), "Next");
}

TEST_F(FocusTest, PadAxesReadWithoutTheirDeadZoneAndPadButtonsStandForKeys) {
    // The first 0.25 either way reads as zero, and the rest is stretched over the full range:
    // 0.625 gives (0.625 - 0.25) / 0.75 = 0.5. Input past the end, such as 3.0, is held at 1.
    const std::vector<std::pair<float, float>> cases{
        {0.0f, 0.0f}, {0.2f, 0.0f}, {-0.25f, 0.0f}, {1.0f, 1.0f}, {-1.0f, -1.0f}, {0.625f, 0.5f}, {3.0f, 1.0f},
    };
    for (const auto& [raw, read] : cases) {
        world.padAxisEvent(PadAxis::LeftX, raw);
        world.frame(1.0 / 60.0);
        EXPECT_FLOAT_EQ(input::padAxis(PadAxis::LeftX), read) << raw;
    }
    world.padAxisEvent(PadAxis::RightTrigger, -1.0f);
    world.frame(1.0 / 60.0);
    EXPECT_EQ(input::padAxis(PadAxis::RightTrigger), 0.0f) << "a trigger does not go below rest";

    world.padButtonEvent(PadButton::Start, true);
    world.frame(1.0 / 60.0);
    EXPECT_TRUE(world.keyDown(Key::P)) << "Start pauses as P does";
    EXPECT_TRUE(world.padDown(PadButton::Start));
    world.padButtonEvent(PadButton::Y, true);
    world.frame(1.0 / 60.0);
    EXPECT_TRUE(world.keyHeld(Key::H)) << "Y sounds the horn as H does";
    world.padButtonEvent(PadButton::X, true);
    world.frame(1.0 / 60.0);
    EXPECT_TRUE(world.keyDown(Key::F)) << "X fuels up as F does";
    EXPECT_EQ(input::padButtonFromName("DpadLeft"), PadButton::DpadLeft);
    EXPECT_EQ(input::padAxisFromName("LeftTrigger"), PadAxis::LeftTrigger);
    // An unknown name gives an empty result rather than some default button.
    EXPECT_EQ(input::padButtonFromName("Select"), std::nullopt);
}

}  // namespace
}  // namespace ve::widgettest
