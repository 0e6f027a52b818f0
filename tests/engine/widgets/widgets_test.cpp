// Texts, sliders, input fields, images, audio and animator parameters, and the state the
// headless runner prints.

#include <cmath>
#include <limits>

#include "engine/content/content.h"
#include "engine/content/store.h"
#include "engine/widgets/widget_fixture.h"
#include "platform/files.h"
#include "support/inspected.h"
#include "support/temp_dir.h"

namespace ve::widgettest {
namespace {

using nlohmann::json;

// Records what a value-changed event delivers.
template <class T>
struct Watcher : Component {
    // Appends rather than overwrites, so a test can check how often and in what order an event
    // fired, not just its last value.
    void Changed(T value) { seen.push_back(value); }
    std::vector<T> seen;
};

// The last two cases are the odd ones. NaN, which no comparison would catch as too small or too
// large, becomes the minimum; and where the range is reversed, 5 to 2, the minimum wins, so 3
// reads as 5.
TEST_F(WidgetTest, SliderKeepsItsValueInsideTheRange) {
    struct Case {
        float min, max, set, expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {0.0f, 1.0f, 0.25f, 0.25f}, {0.0f, 1.0f, -3.0f, 0.0f}, {0.0f, 1.0f, 7.0f, 1.0f},
        {10.0f, 20.0f, 20.0f, 20.0f}, {0.0f, 1.0f, nan, 0.0f}, {5.0f, 2.0f, 3.0f, 5.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "[" << c.min << ", " << c.max << "] set " << c.set);
        auto* s = world.createObject("Slider")->addComponent<Slider>();
        s->setMaxValue(c.max);
        s->setMinValue(c.min);
        s->setValue(c.set);
        EXPECT_EQ(s->value(), c.expected);
    }
}

// Traced through: 80 is reported once, since setting it again changes nothing; the maximum of 50
// pulls the value down and reports 50; widening to 200 reports nothing; the minimum of 60 pushes
// it up and reports 60.
TEST_F(WidgetTest, SliderRangeChangeMovesTheValueAndTellsListenersOfRealChangesOnly) {
    auto* s = world.createObject("Damage")->addComponent<Slider>();
    auto* watcher = world.createObject("Dashboard")->addComponent<Watcher<float>>();
    s->valueChanged().add(watcher, &Watcher<float>::Changed);
    // The range is widened first, because setValue clamps to the limits in force at that moment.
    s->setMaxValue(100.0f);
    s->setValue(80.0f);
    s->setValue(80.0f);
    s->setMaxValue(50.0f);  // moves the value down with it
    s->setMaxValue(200.0f);  // and widening does not bring it back
    s->setMinValue(60.0f);
    EXPECT_EQ(s->value(), 60.0f);
    EXPECT_EQ(watcher->seen, (std::vector<float>{80.0f, 50.0f, 60.0f}));
}

// The value is written before its limits, so it must not be cut to whatever limits hold at that
// point. Clamping 150 to the range 10 to 100 when it is read gives 100 whatever order the fields
// come in.
TEST_F(WidgetTest, AuthoredSliderValueOutsideItsRangeReadsClamped) {
    auto* s = world.createObject("Fuel")->addComponent<Slider>();
    authoring.set(*s, "value", 150);
    authoring.set(*s, "maxValue", 100);
    authoring.set(*s, "minValue", 10);
    EXPECT_EQ(s->value(), 100.0f);
}

// The search looks at the object itself first, then goes through each child's whole branch before
// the next child. Texts are added from the last in that order to the first, so each new one has to
// take over from the answer before it.
TEST_F(WidgetTest, FindTextSearchesDepthFirstInChildOrder) {
    //   Root
    //     A          (no text)
    //       A1       "a1", inactive
    //       A2       "a2"
    //     B          "b"
    SceneObject* root = world.createObject("Root");
    SceneObject* a = world.createObject("A", root);
    SceneObject* a1 = world.createObject("A1", a);
    SceneObject* a2 = world.createObject("A2", a);
    SceneObject* b = world.createObject("B", root);
    EXPECT_EQ(findText(*root), nullptr);
    b->addComponent<Text>()->setText("b");
    a2->addComponent<Text>()->setText("a2");
    EXPECT_EQ(findText(*root)->text(), "a2");  // deeper in the first branch beats a later sibling
    a1->addComponent<Text>()->setText("a1");
    a1->setActive(false);
    EXPECT_EQ(findText(*root)->text(), "a1");  // hidden texts count: a caption is still a caption
    root->addComponent<Text>()->setText("root");
    EXPECT_EQ(findText(*root)->text(), "root");
    // The search starts at the object given and does not look up to the root's text.
    EXPECT_EQ(findText(*b)->text(), "b");
}

// The hint is hidden through its component's enabled flag, and emptying the field must bring it
// back.
TEST_F(WidgetTest, InputFieldShowsItsPlaceholderOnlyWhileEmpty) {
    SceneObject* fieldObject = world.createObject("Name");
    auto* hint = world.createObject("Hint", fieldObject)->addComponent<Text>();
    auto* field = fieldObject->addComponent<InputField>();
    field->setPlaceholder(hint);
    EXPECT_TRUE(hint->enabled());
    field->setText("Ana");
    EXPECT_FALSE(hint->enabled());
    field->setText("");
    EXPECT_TRUE(hint->enabled());

    // Authored text hides the placeholder from the start.
    SceneObject* off = world.createObject("Authored");
    // The fields are written while the object is inactive and checked after it is activated, so
    // neither setText nor setPlaceholder takes part in hiding the hint.
    off->setActive(false);
    auto* authored = off->addComponent<InputField>();
    auto* authoredHint = world.createObject("Hint", off)->addComponent<Text>();
    authoring.name("AuthoredHint", authoredHint);
    authoring.set(*authored, "placeholder", "AuthoredHint");
    authoring.set(*authored, "text", "Bus 7");
    off->setActive(true);
    EXPECT_FALSE(authoredHint->enabled());
}

// Two edits end here, one by blur and one by deactivating the object, and each reports the text as
// it stands. The second reports "Ana" again although nothing was typed, so the end of an edit is
// not filtered for changes as valueChanged is.
TEST_F(WidgetTest, InputFieldTakesFocusOnlyWhenActiveAndEndsTheEditOnBlurOrDisable) {
    auto* field = world.createObject("Name")->addComponent<InputField>();
    auto* watcher = world.createObject("Profile")->addComponent<Watcher<std::string>>();
    field->endEdit().add(watcher, &Watcher<std::string>::Changed);

    // Focus asked for while disabled is dropped and not kept for later: the field has to be
    // focused again after it is enabled.
    field->setEnabled(false);
    field->focus();
    EXPECT_FALSE(field->isFocused());
    field->setEnabled(true);

    field->focus();
    EXPECT_TRUE(field->isFocused());
    field->setText("Ana");
    field->blur();
    EXPECT_FALSE(field->isFocused());
    field->blur();  // not focused: no second end of edit

    field->focus();
    field->object().setActive(false);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(watcher->seen, (std::vector<std::string>{"Ana", "Ana"}));
}

// The limit counts characters, not bytes: the three kept from "héllo" take four bytes.
TEST_F(WidgetTest, InputFieldCutsTextToTheCharacterLimitWithoutSplittingACharacter) {
    auto* field = world.createObject("Name")->addComponent<InputField>();
    auto* watcher = world.createObject("Profile")->addComponent<Watcher<std::string>>();
    field->valueChanged().add(watcher, &Watcher<std::string>::Changed);
    field->setCharacterLimit(3);
    // A hex escape runs on for as long as hex digits follow. The "l" ends this one; a letter from
    // a to f here would be swallowed into it.
    field->setText("h\xC3\xA9llo");  // "héllo": é is two bytes
    EXPECT_EQ(field->text(), "h\xC3\xA9l");
    field->setText("h\xC3\xA9lp");  // the same once cut: no change to report
    // Lowering the limit cuts the text already there and reports the change. A limit of 0 below
    // means none.
    field->setCharacterLimit(1);
    EXPECT_EQ(field->text(), "h");
    field->setCharacterLimit(0);
    field->setText("no limit at all");
    EXPECT_EQ(field->text(), "no limit at all");
    EXPECT_EQ(watcher->seen, (std::vector<std::string>{"h\xC3\xA9l", "h", "no limit at all"}));
}

// The child is enabled twice along with its parent and plays each time, as it keeps the default
// playOnAwake; the other source plays only when told to. That makes 2 + 1 = 3 plays.
TEST_F(WidgetTest, AudioSourceCountsPlaysIncludingPlayOnAwakeAtEachEnable) {
    SceneObject* horn = world.createObject("Horn");
    // Inactive from the start, so that no source plays before its fields are authored.
    horn->setActive(false);
    auto* quiet = horn->addComponent<AudioSource>();
    authoring.set(*quiet, "playOnAwake", false);
    auto* engine = world.createObject("Engine", horn)->addComponent<AudioSource>();
    authoring.set(*engine, "clip", "engine_loop");
    // The total takes no world as an argument, so this line also relies on no plays being left
    // over from earlier tests in the same process.
    EXPECT_EQ(totalAudioPlays(), 0u);

    horn->setActive(true);
    horn->setActive(false);
    horn->setActive(true);
    quiet->play();
    EXPECT_EQ(engine->playCount(), 2u);
    EXPECT_EQ(quiet->playCount(), 1u);
    EXPECT_EQ(engine->clip(), "engine_loop");
    EXPECT_EQ(totalAudioPlays(), 3u);
}

// A parameter set to false and one that was never set read the same, so callers need not declare
// parameters first.
TEST_F(WidgetTest, AnimatorParametersReadFalseUntilSet) {
    auto* doors = world.createObject("Doors")->addComponent<Animator>();
    EXPECT_FALSE(doors->getBool("Open"));
    doors->setBool("Open", true);
    doors->setBool("Closing", false);
    EXPECT_TRUE(doors->getBool("Open"));
    EXPECT_FALSE(doors->getBool("Closing"));
    doors->setBool("Open", false);
    EXPECT_FALSE(doors->getBool("Open"));
}

// Under a button, a child's text is reported as "caption"; a text on the object itself is "text",
// a key that input fields use as well. An image without a sprite still has its key, with null as
// the value.
TEST_F(WidgetTest, WidgetStateHasKeysOnlyForTheWidgetsPresent) {
    SceneObject* buy = world.createObject("Buy");
    auto* button = buy->addComponent<Button>();
    button->setInteractable(false);
    world.createObject("Label", buy)->addComponent<Text>()->setText("Buy");
    auto* icon = buy->addComponent<Image>();
    EXPECT_EQ(widgetState(*buy), (json{{"interactable", false}, {"caption", "Buy"}, {"sprite", nullptr}}));
    icon->setSprite(std::make_shared<Sprite>("coin", nullptr));
    EXPECT_EQ(widgetState(*buy)["sprite"], "coin");

    SceneObject* gauge = world.createObject("Gauge");
    // Widened to double, 0.3f would print as 0.30000001192092896.
    gauge->addComponent<Slider>()->setValue(0.3f);
    gauge->addComponent<Text>()->setText("30%");
    // The value prints as the float it is, not as the longer double it widens to.
    EXPECT_EQ(widgetState(*gauge).dump(), R"({"text":"30%","value":0.3})");

    SceneObject* name = world.createObject("Name");
    name->addComponent<InputField>()->setText("Ana");
    EXPECT_EQ(widgetState(*name), (json{{"text", "Ana"}}));
    // No widgets gives an empty object, not null, so readers can look up keys without checking
    // first.
    EXPECT_EQ(widgetState(*world.createObject("Empty")), json::object());
}

// The store is given the directory that holds "resources", and authored paths are relative to that
// folder, so the file is named "textures/photo.png".
TEST_F(WidgetTest, RawImageTextureIsAuthoredAsAPathOfTheResourceStore) {
    test::TempDir dir;
    // The sides differ, so swapping width and height would fail the checks below.
    Texture pixels(2, 1);
    auto png = encodePng(pixels);
    ASSERT_TRUE(png.ok());
    ASSERT_TRUE(files::createDirectories(dir.path() + "/resources/textures").ok());
    ASSERT_TRUE(files::writeAllBytes(dir.path() + "/resources/textures/photo.png", *png).ok());
    content::store(world).setDirectory(dir.path());

    auto* photo = world.createObject("Photo")->addComponent<RawImage>();
    authoring.set(*photo, "texture", {{"texture", "textures/photo.png"}});
    ASSERT_NE(photo->texture(), nullptr);
    EXPECT_EQ(photo->texture()->width(), 2);
    EXPECT_EQ(::test::inspected(photo->texture()), (json{{"width", 2}, {"height", 1}}));

    std::shared_ptr<Texture> untouched = photo->texture();
    // In turn: a file that does not exist, a bare string instead of an object, a path that climbs
    // out of the resources folder, and the wrong key.
    for (const json& bad : {json{{"texture", "textures/missing.png"}}, json("textures/photo.png"),
                            json{{"texture", "../photo.png"}}, json{{"sprite", "x"}}}) {
        SCOPED_TRACE(bad.dump());
        EXPECT_FALSE(FieldCodec<std::shared_ptr<Texture>>::read(untouched, bad, authoring).ok());
    }
    // The same pointer as before shows that a failed read leaves its target alone.
    EXPECT_EQ(untouched, photo->texture());
}

}  // namespace
}  // namespace ve::widgettest
