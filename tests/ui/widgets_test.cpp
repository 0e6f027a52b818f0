// The small interface components as authored in the WidgetLab scene: the toast, the popup, the
// fade, the slide switches, the frame-rate readout, the click sound, the link and the toggle.

#include <gtest/gtest.h>

#include <string>

#include "platform/curve.h"
#include "platform/resources.h"
#include "platform/system.h"
#include "platform/time.h"
#include "support/authoring.h"
#include "ui/fade_animations.h"
#include "ui/popup_message.h"
#include "ui/small_components.h"
#include "ui/switch.h"
#include "ui/toast_msg.h"
#include "ui/ui_fixture.h"

namespace uitest {
namespace {

using ve::LogKind;

// Loads the WidgetLab scene and finds its objects by path. No frame has run when a test body
// begins, so a test can still read the authored values before the components start.
class WidgetLabTest : public UiTest {
protected:
    // A constructor cannot hold a fatal gtest assertion, which returns from the function, so a
    // failed load is recorded here and the body still runs.
    WidgetLabTest() {
        world->loadSceneNow("WidgetLab");
        EXPECT_EQ(world->activeSceneName(), "WidgetLab");
    }

    // Walks a path such as "Canvas/Toast/Text": the first name is looked up among the world's
    // roots, each later one among the children of the object found so far. A missing name records
    // a failure with the whole path and gives null.
    ve::SceneObject* at(const std::string& path) {
        ve::SceneObject* found = nullptr;
        std::size_t begin = 0;
        while (true) {
            const std::size_t slash = path.find('/', begin);
            // With no slash left the length is npos, which takes the rest of the string. In
            // "Canvas/Toast" the first pass takes 6 characters from 0, the second takes all from
            // 7.
            const std::string name = path.substr(begin, slash == std::string::npos ? slash : slash - begin);
            if (!found) {
                for (ve::SceneObject* root : world->roots()) {
                    if (root->name() == name) found = root;
                }
            } else {
                found = found->findChild(name);
            }
            EXPECT_NE(found, nullptr) << path;
            if (!found || slash == std::string::npos) return found;
            begin = slash + 1;
        }
    }
    // Gives null both for a missing object and for an object without the component, but only the
    // first records a failure. Tests use the result unchecked, so the scene must keep these
    // components.
    template <class C>
    C* on(const std::string& path) {
        ve::SceneObject* object = at(path);
        return object ? object->getComponent<C>() : nullptr;
    }
    // A tap runs one whole frame, which counts in the timing of the tests below.
    void tapAt(const std::string& path) { tap(on<ve::Button>(path)); }
};

// ---- Toast ----

TEST_F(WidgetLabTest, TheToastFadesInBlackStaysFadesOutAndGetsItsColourBack) {
    auto* text = on<ve::Text>("Canvas/Toast/Text");
    // Read before the first frame, since the toast paints the text black once it starts.
    const ve::Color authored = text->color();
    // Were the authored colour black too, the last check could not tell a restored colour from an
    // untouched one.
    ASSERT_NE(authored, (ve::Color{0, 0, 0, 1}));
    EXPECT_FALSE(text->enabled());
    frame();  // its start
    EXPECT_TRUE(text->enabled());
    EXPECT_EQ(text->text(), "Hello");
    // One frame of 1/60 s in a fade of half a second: (1/60) / 0.5 = 1/30.
    EXPECT_NEAR(text->alpha(), 1.0f / 30.0f, 1e-4f);

    runFor(0.25);
    // The alpha is still moving here, so only the colour channels are compared.
    EXPECT_EQ(text->color().r + text->color().g + text->color().b, 0.0f);
    EXPECT_NEAR(text->alpha(), 0.5f, 0.05f);
    runFor(1.5);
    EXPECT_EQ(text->color(), (ve::Color{0, 0, 0, 1}));
    runFor(1.0);  // into the fade-out
    EXPECT_LT(text->alpha(), 1.0f);
    EXPECT_TRUE(text->enabled());
    runFor(0.5);
    EXPECT_FALSE(text->enabled());
    EXPECT_EQ(text->color(), authored);
}

TEST_F(WidgetLabTest, AToastOfNoSecondsFadesInAndStraightOutAndStopsWithTime) {
    auto* text = on<ve::Text>("Canvas/Toast/Text");
    runFor(3.5);  // the greeting is over
    ASSERT_FALSE(text->enabled());
    // The operation is looked up by name in the type table and given untyped arguments: the text
    // goes in the first, the seconds in the second.
    const ve::OperationInfo* show = ve::types().find("ToastMsg")->operation("showToast");
    ve::OperationArg args[2];
    args[0].text = "Fare paid";
    args[1].number = 0;
    show->invokeWith(*on<ToastMsg>("Canvas/Toast"), args);
    // Its first fade step ran at once, with the last frame's time.
    EXPECT_NEAR(text->alpha(), 1.0f / 30.0f, 1e-4f);
    world->setTimeScale(0.0);
    // Longer than the whole toast would last, so any use of unscaled time would show.
    runFor(5.0);  // stopped time: nothing moves
    EXPECT_TRUE(text->enabled());
    EXPECT_NEAR(text->alpha(), 1.0f / 30.0f, 1e-4f);
    world->setTimeScale(1.0);
    // About half a second of fade-in and then half a second of fade-out, with no hold between. At
    // 0.6 s the text is on its way out but still enabled; at 1.1 s it is gone.
    runFor(0.6);
    EXPECT_TRUE(text->enabled());
    EXPECT_EQ(text->text(), "Fare paid");
    runFor(0.5);
    EXPECT_FALSE(text->enabled());
}

// ---- Popup ----

class PopupTest : public WidgetLabTest {
protected:
    // The component sits on Canvas/Popup while the panel it shows and hides is another child of
    // Canvas, so the component stays reachable when the panel is hidden.
    void open(const std::string& item, const std::string& message) { popup()->Open(item, message); }
    PopupMessage* popup() { return on<PopupMessage>("Canvas/Popup"); }
    ve::SceneObject* panel() { return at("Canvas/PopupPanel"); }
    std::string message() { return on<ve::Text>("Canvas/PopupPanel/Message")->text(); }
};

TEST_F(PopupTest, OpenShowsTheMessageAndStopsTimeAndCloseBringsBackTheScaleFoundAtOpen) {
    // A scale other than 1 tells bringing back the found value apart from a plain reset to 1.
    world->setTimeScale(0.5);
    tapAt("Canvas/Popup");  // its authored binding passes an item name and a message
    EXPECT_TRUE(panel()->activeSelf());
    EXPECT_EQ(message(), "Time stands still while this is open.");
    EXPECT_EQ(world->timeScale(), 0.0);
    tapAt("Canvas/PopupPanel/Close");
    EXPECT_FALSE(panel()->activeSelf());
    EXPECT_EQ(world->timeScale(), 0.5);
}

TEST_F(PopupTest, AnEmptyMessageKeepsTheTextAndAnItemNameChangesNothingShown) {
    open("", "First");
    // Closed first, because a second Open on a shown panel would hide it.
    popup()->Close();
    open("Coins", "");
    EXPECT_EQ(message(), "First");
    EXPECT_EQ(world->timeScale(), 0.0);
}

TEST_F(PopupTest, OpeningAnOpenPopupHidesItAndTimeGoesOn) {
    open("", "Paused");
    open("", "Paused");
    EXPECT_FALSE(panel()->activeSelf());
    // The second Open must not take the 0 set by the first as the scale to bring back, or time
    // would stay stopped.
    EXPECT_EQ(world->timeScale(), 1.0);
}

TEST_F(PopupTest, CloseOnAHiddenPopupShowsItAndLeavesTimeAlone) {
    popup()->Close();
    EXPECT_TRUE(panel()->activeSelf());
    EXPECT_EQ(world->timeScale(), 1.0);
}

TEST_F(PopupTest, EndingTheSceneWhilePausedLetsTimeGoOn) {
    world->setTimeScale(0.75);
    open("", "Paused");
    // The popup goes away with its scene without a call to Close, so the scale found at open has
    // to be put back as the scene ends. Paths now lead into ModalLab, so the popup can no longer
    // be looked up.
    world->loadSceneNow("ModalLab");
    EXPECT_EQ(world->timeScale(), 0.75);
}

// ---- Fades ----

TEST_F(WidgetLabTest, TheFadeInDimsTheImageToHalfAndTheFadeOutDoesNothing) {
    auto* dim = on<ve::Image>("Canvas/Dim");
    tapAt("Canvas/Fader");
    EXPECT_EQ(dim->alpha(), 0.5f);
    // Neither 0.5 nor 1, so a fade-out that set either end value would be noticed.
    dim->setAlpha(0.8f);
    // The lambda is called on the spot; it only builds the argument that carries the image's
    // object.
    ve::types().find("FadeAnimations")->operation("FadeOutAnimation")->invoke(*on<FadeAnimations>("Canvas/Fader"), [&] {
        ve::OperationArg arg;
        arg.object = &dim->object();
        return arg;
    }());
    EXPECT_EQ(dim->alpha(), 0.8f);
    const auto* curve = ve::types().find("CanvesAnimator");
    // inspect takes an untyped pointer, so the component is first cast to ve::Component to pass
    // the address of that base part.
    EXPECT_EQ(curve->field("fadingSpeed")->inspect(static_cast<const void*>(
                  static_cast<const ve::Component*>(at("Canvas/Fader")->getComponent<CanvesAnimator>()))),
              5.0);
}

// ---- Switch ----

class SwitchTest : public WidgetLabTest {
protected:
    // Runs one frame so that the switches have started before a test taps one or changes its
    // slider.
    SwitchTest() { frame(); }  // every start done

    std::string sprite(const std::string& path) {
        const auto& shown = on<ve::Image>(path + "/Slider/Handle")->sprite();
        return shown ? shown->name() : "none";
    }
    float value(const std::string& path) { return on<ve::Slider>(path + "/Slider")->value(); }
    bool buttonEnabled(const std::string& path) { return on<ve::Button>(path)->enabled(); }
};

TEST_F(SwitchTest, ATapSlidesTheHandleOverAboutSixFramesAndShowsTheSpriteAtTheEnd) {
    tapAt("Canvas/Switch");
    EXPECT_FALSE(buttonEnabled("Canvas/Switch"));
    // Starts at 1 for the frame run inside tapAt. The limit of 20 ends the loop if the slide never
    // gets to its end.
    int frames = 1;
    while (value("Canvas/Switch") < 1.0f && frames < 20) {
        EXPECT_EQ(sprite("Canvas/Switch"), "Sprites/SwitchOff");
        frame();
        ++frames;
    }
    EXPECT_EQ(frames, 6);
    // The value is at its end but the routine has not yet seen it, so the button stays off for one
    // more frame.
    EXPECT_FALSE(buttonEnabled("Canvas/Switch"));
    frame();  // the routine sees the end: sprite, then the end of that frame
    EXPECT_EQ(sprite("Canvas/Switch"), "Sprites/SwitchOn");
    EXPECT_TRUE(buttonEnabled("Canvas/Switch"));
    EXPECT_TRUE(on<Switch>("Canvas/Switch")->IsOn());
}

TEST_F(SwitchTest, ASecondTapDuringTheSlideIsIgnored) {
    tapAt("Canvas/Switch");
    tapAt("Canvas/Switch");
    // Time enough for a slide each way: had the second tap counted, the switch would be off again
    // by now.
    runFor(0.3);
    EXPECT_TRUE(on<Switch>("Canvas/Switch")->IsOn());
    EXPECT_EQ(value("Canvas/Switch"), 1.0f);
}

TEST_F(SwitchTest, AnOnSwitchWhoseSliderIsAlreadyOffShowsOffAtOnce) {
    // Switch2 is authored under the older field name _isOn.
    EXPECT_TRUE(on<Switch>("Canvas/Switch2")->IsOn());
    // The state is on but the handle already stands at the off end, so the tap leaves no distance
    // to slide and the sprite changes within the tap's own frame.
    on<ve::Slider>("Canvas/Switch2/Slider")->setValue(0.0f);
    tapAt("Canvas/Switch2");
    EXPECT_FALSE(on<Switch>("Canvas/Switch2")->IsOn());
    EXPECT_EQ(sprite("Canvas/Switch2"), "Sprites/SwitchOff");
    EXPECT_TRUE(buttonEnabled("Canvas/Switch2"));  // at the end of that frame
}

TEST_F(SwitchTest, ASwitchTurnedOffMidSlideLandsAtItsStateWithItsButtonWorking) {
    tapAt("Canvas/Switch");
    frame();
    at("Canvas/Switch")->setActive(false);
    // No frame runs between turning the object off and these checks, so the slide must be finished
    // by the deactivation itself.
    EXPECT_EQ(value("Canvas/Switch"), 1.0f);
    EXPECT_EQ(sprite("Canvas/Switch"), "Sprites/SwitchOn");
    EXPECT_TRUE(buttonEnabled("Canvas/Switch"));
    at("Canvas/Switch")->setActive(true);
    tapAt("Canvas/Switch");
    runFor(0.3);
    EXPECT_EQ(value("Canvas/Switch"), 0.0f);
    EXPECT_EQ(sprite("Canvas/Switch"), "Sprites/SwitchOff");
}

TEST_F(SwitchTest, ASliderOfAnotherRangeSlidesToItsOwnEnds) {
    auto* slider = on<ve::Slider>("Canvas/Switch/Slider");
    // The maximum goes up first; setting the minimum to 2 while the maximum is still 1 would turn
    // the range inside out.
    slider->setMaxValue(10.0f);
    slider->setMinValue(2.0f);
    tapAt("Canvas/Switch");
    // The range is now 8 wide, yet the slide still ends within 0.2 s. At the speed of the 0 to 1
    // slide, one unit in about 0.1 s, it would need 0.8 s, so the speed must follow the range.
    runFor(0.2);
    EXPECT_EQ(slider->value(), 10.0f);
    EXPECT_TRUE(buttonEnabled("Canvas/Switch"));
    tapAt("Canvas/Switch");
    runFor(0.2);
    EXPECT_EQ(slider->value(), 2.0f);
    EXPECT_TRUE(buttonEnabled("Canvas/Switch"));
}

// ---- Frame rate ----

TEST_F(WidgetLabTest, TheFrameRateReadoutStartsHighAndSettles) {
    auto* text = on<ve::Text>("Canvas/Fps");
    frame();
    // Fits an average frame time that begins at 0 and takes in a tenth of each new frame: 0.1 *
    // 1/60 s = 1/600 s. After 2 s, 120 frames, the start has worn off and 60 is left.
    EXPECT_EQ(text->text(), "600");
    runFor(2.0);
    EXPECT_EQ(text->text(), "60");
    runFor(20.0);  // a steady rate stays put
    EXPECT_EQ(text->text(), "60");
}

TEST_F(WidgetLabTest, WithNoFrameTimeTheReadoutIsLeftAloneAndWhenPausedItGrows) {
    auto* text = on<ve::Text>("Canvas/Fps");
    world->setTimeScale(0.0);
    runFor(1.0);
    // Time has stood still since the start, so there is no frame time to divide by and the text
    // stays empty.
    EXPECT_EQ(text->text(), "");
    world->setTimeScale(1.0);
    runFor(2.0);
    world->setTimeScale(0.0);
    runFor(0.5);
    // If each paused frame keeps nine tenths of the average, 30 frames leave 0.9^30, about 0.042,
    // and 60 / 0.042 is about 1400.
    EXPECT_GT(std::stoi(text->text()), 1000);
    runFor(60.0);  // the average sinks below the smallest float: the last readout stays
    EXPECT_FALSE(text->text().empty());
    EXPECT_EQ(logs.count(LogKind::Error) + logs.count(LogKind::Exception), 0u);
}

// ---- Sound, link, toggle ----

TEST_F(WidgetLabTest, TheSmallButtonsPlayTheClickOpenTheLinkAndToggleTheTarget) {
    // Links are noted in a list and not handed to the system, so the test opens no browser.
    ve::system::setOpenUrlRecordOnly(true);
    // The list outlives a single world; it is cleared here and at the end so that links do not
    // carry over between tests.
    ve::system::clearOpenedUrls();
    auto* click = on<ve::AudioSource>("Canvas/Sound");
    EXPECT_EQ(click->playCount(), 0u);  // not on awake
    tapAt("Canvas/Sound");
    EXPECT_EQ(click->playCount(), 1u);

    tapAt("Canvas/Link");
    on<ExtraButtonFuncs>("Canvas/Link")->OpenLink("file:///etc/passwd");
    // Exactly one entry: the authored web link got through and the file link did not.
    EXPECT_EQ(ve::system::openedUrls(), std::vector<std::string>{"https://www.debian.org/"});
    EXPECT_TRUE(logs.containsPrefix(LogKind::Warning, "The link \"file:///etc/passwd\" was not opened: "));

    tapAt("Canvas/Toggle");
    EXPECT_FALSE(at("Canvas/Target")->activeSelf());
    tapAt("Canvas/Toggle");
    EXPECT_TRUE(at("Canvas/Target")->activeSelf());
    ve::system::clearOpenedUrls();
}

}  // namespace
}  // namespace uitest
