// Buttons: when a press counts, the order of authored bindings and code listeners, and what
// happens to bindings whose target or operation is gone.

#include <functional>

#include "engine/widgets/widget_fixture.h"
#include "support/inspected.h"

namespace ve::widgettest {
namespace {

using nlohmann::json;

// Gives the tests a listener that writes to the journal and a helper that builds a button from
// authored JSON. The panels' operations write to the same journal, so one list shows the order
// across bindings and code listeners. takeJournal also empties it, so each check sees only what
// happened since the last one.
class ButtonTest : public WidgetTest {
protected:
    // A listener component with a code operation, as a screen would add in its onEnable.
    struct Listener : Component {
        void Clicked() { journal().push_back(object().name() + ".Clicked"); }
    };

    // Targets and objects in onClick are looked up by name while the field is read, so they have
    // to be known to authoring before this is called. A binding that does not suit its operation
    // is logged during this call already, not first at the press.
    Button* button(const std::string& name, const json& onClick, SceneObject* parent = nullptr) {
        auto* b = world.createObject(name, parent)->addComponent<Button>();
        authoring.set(*b, "onClick", onClick);
        return b;
    }
};

TEST_F(ButtonTest, PressRunsBindingsInOrderWithTheirArgumentsThenCodeListeners) {
    panel("Menu");
    panel("Shop");
    authoring.name("Garage", world.createObject("Garage"));
    Button* buy = button("Buy", json::array({
                                    {{"target", "Shop"}, {"operation", "Show"}, {"text", "Town"}},
                                    {{"target", "Menu"}, {"operation", "Open"}},
                                    {{"target", "Shop"}, {"operation", "Select"}, {"object", "Garage"}},
                                    {{"target", "Menu"}, {"operation", "Select"}, {"object", nullptr}},
                                    {{"target", "Menu"}, {"operation", "Show"}, {"text", ""}},
                                }));
    auto* first = world.createObject("First")->addComponent<Listener>();
    auto* second = world.createObject("Second")->addComponent<Listener>();
    buy->addListener(first, &Listener::Clicked);
    buy->addListener(second, &Listener::Clicked);

    buy->press();
    EXPECT_EQ(takeJournal(), (Lines{"Shop.Show Town", "Menu.Open", "Shop.Select Garage", "Menu.Select none",
                                    "Menu.Show ", "First.Clicked", "Second.Clicked"}));

    // Removal takes the same pair of component and method as addListener; the second listener,
    // with the same method, stays.
    buy->removeListener(first, &Listener::Clicked);
    buy->press();
    EXPECT_EQ(takeJournal(), (Lines{"Shop.Show Town", "Menu.Open", "Shop.Select Garage", "Menu.Select none",
                                    "Menu.Show ", "Second.Clicked"}));
    EXPECT_EQ(logs.count(LogKind::Error), 0u);
}

TEST_F(ButtonTest, PressDoesNothingUnlessActiveEnabledAndInteractable) {
    struct Case {
        const char* what;
        std::function<void(Button&)> spoil;
    };
    // The first case changes nothing and has to produce output. Without it, the empty results of
    // the others could come from a button that was set up wrongly.
    const Case cases[] = {
        {"usable", [](Button&) {}},
        {"object inactive", [](Button& b) { b.object().setActive(false); }},
        {"parent inactive", [](Button& b) { b.object().parent()->setActive(false); }},
        {"component disabled", [](Button& b) { b.setEnabled(false); }},
        {"not interactable", [](Button& b) { b.setInteractable(false); }},
    };
    panel("Menu");
    auto* listener = world.createObject("Listener")->addComponent<Listener>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round needs its own canvas, because the "parent inactive" case leaves its canvas
        // switched off.
        SceneObject* canvas = world.createObject("Canvas");
        Button* b = button("Play", json::array({{{"target", "Menu"}, {"operation", "Open"}}}), canvas);
        b->addListener(listener, &Listener::Clicked);
        c.spoil(*b);
        b->press();
        const Lines expected = c.what == std::string("usable") ? Lines{"Menu.Open", "Listener.Clicked"} : Lines{};
        EXPECT_EQ(takeJournal(), expected);
    }
}

TEST_F(ButtonTest, RemovedTargetsListenersAndArgumentsAreSkippedQuietly) {
    Panel* gone = panel("Gone");
    panel("Kept");
    SceneObject* picked = world.createObject("Picked");
    authoring.name("Picked", picked);
    // Of the four bindings, the first loses its target and the third never had one, so only the
    // second and fourth run.
    Button* b = button("Go", json::array({
                                 {{"target", "Gone"}, {"operation", "Open"}},
                                 {{"target", "Kept"}, {"operation", "Select"}, {"object", "Picked"}},
                                 {{"target", nullptr}, {"operation", "Open"}},
                                 {{"target", "Kept"}, {"operation", "Open"}},
                             }));
    auto* leaving = world.createObject("Leaving")->addComponent<Listener>();
    b->addListener(leaving, &Listener::Clicked);

    world.destroy(&gone->object(), 0.0);
    world.destroy(picked, 0.0);
    world.destroy(&leaving->object(), 0.0);
    // The removals are carried out in this frame, so it has to come before the press.
    world.frame(1.0 / 60.0);

    b->press();
    // The removed object argument arrives as none; the operation itself still runs.
    EXPECT_EQ(takeJournal(), (Lines{"Kept.Select none", "Kept.Open"}));
    EXPECT_EQ(logs.count(LogKind::Error), 0u);
}

TEST_F(ButtonTest, UnusableBindingIsLoggedWhenReadAndWhenPressedWithoutStoppingThePress) {
    struct Case {
        const char* what;
        json binding;
        const char* complaint;
    };
    // The complaint names what the operation takes and what the binding gives, so no argument, a
    // text and a null object each read differently.
    const Case cases[] = {
        {"unknown operation", {{"target", "Menu"}, {"operation", "Close"}}, "has no operation \"Close\""},
        {"text to an operation without one", {{"target", "Menu"}, {"operation", "Open"}, {"text", "x"}},
         "\"Open\" takes no argument, the binding gives a text"},
        {"no text to an operation taking one", {{"target", "Menu"}, {"operation", "Show"}},
         "\"Show\" takes a text, the binding gives no argument"},
        {"object to an operation taking text", {{"target", "Menu"}, {"operation", "Show"}, {"object", nullptr}},
         "\"Show\" takes a text, the binding gives an object"},
        {"operation taking a number", {{"target", "Menu"}, {"operation", "SetCount"}},
         "\"SetCount\" takes a whole number"},
    };
    panel("Menu");
    panel("Next");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the errors of earlier rounds, so the counts of 1 and 2 below belong to this
        // button alone.
        logs.entries.clear();
        Button* b = button("Odd", json::array({c.binding, {{"target", "Next"}, {"operation", "Open"}}}));
        ASSERT_EQ(logs.count(LogKind::Error), 1u);
        EXPECT_NE(logs.entries.back().text.find(c.complaint), std::string::npos) << logs.entries.back().text;

        // The bad binding stays in the list after it was reported, so the press meets it again and
        // logs a second error before going on to Next.
        b->press();
        EXPECT_EQ(logs.count(LogKind::Error), 2u);
        EXPECT_EQ(takeJournal(), (Lines{"Next.Open"}));
    }
}

TEST_F(ButtonTest, ThrowingOperationIsLoggedAndLaterBindingsStillRun) {
    panel("Broken");
    panel("Next");
    Button* b = button("Go", json::array({{{"target", "Broken"}, {"operation", "Fail"}},
                                          {{"target", "Next"}, {"operation", "Open"}}}));
    b->press();
    // The exception is caught for the one operation, so it neither leaves press nor stops the
    // bindings after it.
    EXPECT_TRUE(logs.containsPrefix(LogKind::Exception, "the panel is broken"));
    EXPECT_EQ(takeJournal(), (Lines{"Next.Open"}));
}

TEST_F(ButtonTest, MalformedBindingIsAReadErrorOfTheField) {
    panel("Menu");
    // Here the read itself must fail: for a missing or mistyped key, an unknown key such as
    // "arguments", two ways of giving arguments at once, a nested list, or a name that authoring
    // does not know. A null target is allowed elsewhere, but leaving the key out is not.
    const json cases[] = {
        "Menu",
        json::object({{"operation", "Open"}}),
        json::object({{"target", "Menu"}}),
        json::object({{"target", "Menu"}, {"operation", ""}}),
        json::object({{"target", "Menu"}, {"operation", 3}}),
        json::object({{"target", "Menu"}, {"operation", "Show"}, {"text", 5}}),
        json::object({{"target", "Menu"}, {"operation", "Show"}, {"text", "a"}, {"object", nullptr}}),
        json::object({{"target", "Menu"}, {"operation", "Open"}, {"arguments", json::array()}}),
        json::object({{"target", "Menu"}, {"operation", "Offer"}, {"args", "Coins"}}),
        json::object({{"target", "Menu"}, {"operation", "Offer"}, {"args", {"Coins", json::array()}}}),
        json::object({{"target", "Menu"}, {"operation", "Offer"}, {"args", {"Coins"}}, {"text", "Coins"}}),
        json::object({{"target", "Nobody"}, {"operation", "Open"}}),
        json::object({{"target", "Menu"}, {"operation", "Select"}, {"object", "Nowhere"}}),
    };
    for (const json& c : cases) {
        SCOPED_TRACE(c.dump());
        // Starting from a recognisable operation shows that a failed read leaves it as it was,
        // instead of half filling the binding.
        Binding read = Binding::call(nullptr, "untouched");
        EXPECT_FALSE(FieldCodec<Binding>::read(read, c, authoring).ok());
        EXPECT_EQ(read.operation, "untouched");
    }
}

TEST_F(ButtonTest, ABindingPassesSeveralArgumentsInOrder) {
    panel("Menu");
    authoring.name("Shop", world.createObject("Shop"));
    // In args the JSON type tells the kind of argument, and an object reference is written as
    // {"object": name} to keep it apart from a text. A number may change form when no value is
    // lost: 2.0 is taken for the whole number and 1 for the fractional one.
    Button* b = button("Go", json::array({
        {{"target", "Menu"}, {"operation", "Offer"}, {"args", {"Coins", 3, 2.5, true, {{"object", "Shop"}}}}},
        {{"target", "Menu"}, {"operation", "Offer"}, {"args", {"Fuel", 2.0, 1, false, {{"object", nullptr}}}}},
    }));
    b->press();
    EXPECT_EQ(takeJournal(), (Lines{"Menu.Offer Coins 3 2.5 on Shop", "Menu.Offer Fuel 2 1 off none"}));
    EXPECT_EQ(logs.count(LogKind::Error), 0u);
}

TEST_F(ButtonTest, ArgumentsThatDoNotSuitTheOperationAreReportedAndNothingRuns) {
    panel("Menu");
    // Offer takes a text, a whole number, a number, a boolean and an object. The cases give it too
    // few arguments, 3.5 for the whole number, 3 for the text, and a single text; the last gives
    // Show two texts where it takes one.
    const json cases[] = {
        {{"target", "Menu"}, {"operation", "Offer"}, {"args", {"Coins", 3}}},
        {{"target", "Menu"}, {"operation", "Offer"}, {"args", {"Coins", 3.5, 2.5, true, {{"object", nullptr}}}}},
        {{"target", "Menu"}, {"operation", "Offer"}, {"args", {3, 3, 2.5, true, {{"object", nullptr}}}}},
        {{"target", "Menu"}, {"operation", "Offer"}, {"text", "Coins"}},
        {{"target", "Menu"}, {"operation", "Show"}, {"args", {"a", "b"}}},
    };
    for (const json& c : cases) {
        SCOPED_TRACE(c.dump());
        logs.entries.clear();
        button("Go", json::array({c}))->press();
        EXPECT_TRUE(takeJournal().empty());
        EXPECT_EQ(logs.count(LogKind::Error), 2u);  // when read, and when pressed
    }
    // The log is cleared each round, so this looks at the errors of the last case only. A
    // different case added after it would break the check.
    EXPECT_TRUE(logs.containsPrefix(LogKind::Error, "The binding to \"Show\" on \"Menu\" cannot be called: \"Show\" "
                                                    "takes a text, the binding gives a text and a text"));
}

TEST_F(ButtonTest, BindingInsideATemplateCopyPointsIntoTheCopy) {
    SceneObject* dialog = world.createTemplate("Dialog");
    auto* dialogPanel = dialog->addComponent<Panel>();
    SceneObject* icon = world.createTemplate("Icon", dialog);
    SceneObject* ok = world.createTemplate("OK", dialog);
    auto* okButton = ok->addComponent<Button>();
    Panel* outside = panel("Scene");
    authoring.name("Dialog", dialogPanel).name("Icon", icon);
    authoring.set(*okButton, "onClick",
                  json::array({{{"target", "Dialog"}, {"operation", "Select"}, {"object", "Icon"}},
                               {{"target", "Scene"}, {"operation", "Show"}, {"text", "closed"}}}));

    // Bindings that point inside the template have to be redirected to the matching parts of the
    // copy; the one to Scene, outside it, stays as it is.
    SceneObject* copy = world.instantiate(*dialog, nullptr);
    auto* copyButton = copy->findChild("OK")->getComponent<Button>();
    ASSERT_NE(copyButton, nullptr);
    ASSERT_EQ(copyButton->bindings().size(), 2u);
    const Binding& inside = copyButton->bindings()[0];
    EXPECT_EQ(inside.target.get(), copy->getComponent<Panel>());
    EXPECT_EQ(inside.object.get(), copy->findChild("Icon"));
    EXPECT_EQ(inside.arg, ArgKind::Object);
    const Binding& beyond = copyButton->bindings()[1];
    EXPECT_EQ(beyond.target.get(), outside);
    EXPECT_EQ(beyond.text, "closed");

    copyButton->press();
    // The copy has the same name as the template, so the journal cannot tell them apart; the call
    // counts show that the copy's panel ran and the template's did not.
    EXPECT_EQ(copy->getComponent<Panel>()->calls, 1);
    EXPECT_EQ(dialogPanel->calls, 0);
    EXPECT_EQ(outside->calls, 1);
    EXPECT_EQ(takeJournal(), (Lines{"Dialog.Select Icon", "Scene.Show closed"}));
}

TEST_F(ButtonTest, BindingInspectsAsTheShapeItIsAuthoredIn) {
    Panel* menu = panel("Menu");
    SceneObject* garage = world.createObject("Garage");
    // The target shows as the name of its object, and an argument that was not given has no key at
    // all.
    EXPECT_EQ(::test::inspected(Binding::withText(menu, "Show", "Town")),
              (json{{"target", "Menu"}, {"operation", "Show"}, {"text", "Town"}}));
    EXPECT_EQ(::test::inspected(Binding::withObject(menu, "Select", garage)),
              (json{{"target", "Menu"}, {"operation", "Select"}, {"object", "Garage"}}));
    EXPECT_EQ(::test::inspected(Binding::call(nullptr, "Open")),
              (json{{"target", nullptr}, {"operation", "Open"}}));
}

TEST_F(ButtonTest, CaptionIsTheFirstTextOnTheButtonOrBelowIt) {
    Button* b = button("Buy", json::array());
    EXPECT_EQ(b->caption(), "");
    SceneObject* label = world.createObject("Label", &b->object());
    label->addComponent<Text>()->setText("Buy for 500");
    // The label was added after the first caption call, so the text has to be looked up again, not
    // remembered.
    EXPECT_EQ(b->caption(), "Buy for 500");
}

}  // namespace
}  // namespace ve::widgettest
