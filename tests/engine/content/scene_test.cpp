// Scene files: the build list, the two reading passes, template copies, bindings and the errors a
// bad file gives.

#include <gmock/gmock.h>

#include <nlohmann/json.hpp>
#include <optional>

#include "engine/content/content.h"
#include "engine/content/store.h"
#include "platform/layout.h"
#include "platform/physics.h"
#include "platform/vehicle.h"
#include "platform/widgets.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "engine/content/test_types.h"

namespace ve::contenttest {
namespace {

using ::testing::HasSubstr;

// Passes a null object through as null, so a result of find can be handed over unchecked and
// tested afterwards.
TestThing* thingOf(const SceneObject* object) { return object ? object->getComponent<TestThing>() : nullptr; }

class SceneFileTest : public ContentTest {
protected:
    // A failed ASSERT leaves only this helper, not the test that called it. The collected errors
    // go into the failure message, so a scene that cannot be loaded tells why.
    void loadTown(std::string_view scene) {
        ASSERT_TRUE(content::install(world, fixture("town")).ok());
        world.loadSceneNow(scene);
        ASSERT_EQ(world.activeSceneName(), scene) << ::testing::PrintToString(errors);
    }
};

// Follows one scene from file to running objects: the hierarchy and transforms first, then plain
// values, then references, and last what the components saw when they woke.
TEST_F(SceneFileTest, LoadsEveryKindOfValueWithForwardReferences) {
    loadTown("Map1");
    EXPECT_EQ(world.buildList(), (std::vector<std::string>{"MenuScene", "Map1"}));

    SceneObject* manager = find("Manager");
    SceneObject* halt1 = find("Halts/Halt1");
    SceneObject* halt2 = find("Halts/Halt2");
    ASSERT_TRUE(manager && halt1 && halt2);
    EXPECT_EQ(manager->tag(), "GameController");
    EXPECT_EQ(halt1->localPosition(), Vec3(1, 2, 3));
    EXPECT_NEAR(halt1->localEulerAngles().y, 90.0f, 1e-3f);
    EXPECT_EQ(halt1->localScale(), Vec3(1, 1, 2));
    EXPECT_FALSE(halt2->activeSelf());

    // The order matters: index 0 is the component whose values are checked here, index 1 the one
    // that is switched off.
    const auto things = manager->getComponents<TestThing>();
    ASSERT_EQ(things.size(), 2u);
    const TestThing& mgr = *things[0];
    EXPECT_EQ(mgr.count, 3);
    EXPECT_FLOAT_EQ(mgr.speed, 2.5f);
    EXPECT_EQ(mgr.label, "boss");
    EXPECT_TRUE(mgr.flag);
    EXPECT_EQ(mgr.offset, Vec3(1, 2, 3));
    EXPECT_EQ(mgr.tint, (Color{1.0f, 0.5f, 0.0f, 1.0f}));
    EXPECT_EQ(mgr.numbers, (std::vector<int>{4, 5, 6}));
    // Forward references: every target comes later in the file than the manager.
    EXPECT_EQ(mgr.target.get(), halt2);
    // A component reference gives the component on the object, not the object.
    EXPECT_EQ(mgr.buddy.get(), thingOf(halt1));
    ASSERT_EQ(mgr.points.size(), 3u);
    EXPECT_EQ(mgr.points[0].get(), halt1);
    EXPECT_EQ(mgr.points[1].get(), halt2);
    // A null in a list keeps its place, so the length stays 3.
    EXPECT_EQ(mgr.points[2].get(), nullptr);
    ASSERT_TRUE(mgr.lines);
    // The field and the resources call must give the same asset.
    EXPECT_EQ(mgr.lines, resources::loadAsset<TestLines>("Catalogue/Lines"));
    // The field refers to the template itself; no copy is placed in the scene for it.
    EXPECT_EQ(mgr.prototype.get(), resources::loadTemplate("Passengers/Passenger"));
    EXPECT_TRUE(mgr.prototype->isTemplate());

    // Every field was read before the first awake; awake and onEnable ran once the scene was built.
    EXPECT_EQ(mgr.buddyLabelAtAwake, "first halt");
    EXPECT_EQ(mgr.awakeCalls, 1);
    EXPECT_EQ(mgr.enableCalls, 1);
    const TestThing& sleeper = *things[1];
    // A component that is off still gets its awake but no onEnable; on an inactive object even
    // awake does not run.
    EXPECT_FALSE(sleeper.enabled());
    EXPECT_EQ(sleeper.awakeCalls, 1);
    EXPECT_EQ(sleeper.enableCalls, 0);
    EXPECT_EQ(thingOf(halt2)->awakeCalls, 0);  // its object is inactive
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
}

// The passenger template's root points at its own child, that child's component, itself, and
// holds a copy of the bag template whose component points at the bag's own strap.
void expectPointsInto(const SceneObject& root) {
    // The expected pointers are taken from the given root or from below it, so a reference left on
    // the template or on another copy fails the comparison. The same checks serve the template,
    // the copy in the file and the copy made in code.
    SceneObject* seat = root.findChild("Seat");
    SceneObject* bag = root.findChild("Bag");
    ASSERT_TRUE(seat && bag);
    const TestThing* brain = thingOf(&root);
    ASSERT_TRUE(brain);
    EXPECT_EQ(brain->target.get(), seat);
    EXPECT_EQ(brain->buddy.get(), thingOf(seat));
    EXPECT_EQ(thingOf(seat)->buddy.get(), brain);
    ASSERT_EQ(brain->points.size(), 2u);
    EXPECT_EQ(brain->points[0].get(), &root);
    EXPECT_EQ(brain->points[1].get(), seat);
    EXPECT_EQ(brain->prototype.get(), &root);  // a reference to its own template is one to itself
    EXPECT_EQ(thingOf(bag)->target.get(), bag->findChild("Strap"));
}

TEST_F(SceneFileTest, TemplateCopiesPointIntoTheCopy) {
    loadTown("Map1");
    SceneObject* prototype = resources::loadTemplate("Passengers/Passenger");
    ASSERT_TRUE(prototype);
    EXPECT_EQ(prototype->name(), "Passenger");
    EXPECT_EQ(prototype->tag(), "Passenger");
    // The bag is itself made from a template; inside another template it counts as a template too.
    EXPECT_TRUE(prototype->findChild("Bag")->isTemplate());
    expectPointsInto(*prototype);
    EXPECT_EQ(thingOf(prototype)->awakeCalls, 0);

    // A copy placed by the scene file, with its name and position overridden.
    SceneObject* rider = find("Rider");
    ASSERT_TRUE(rider);
    EXPECT_FALSE(rider->isTemplate());
    EXPECT_EQ(rider->localPosition(), Vec3(5, 0, 0));
    // Not overridden in the file, so the scale comes from the template, as the tag does.
    EXPECT_EQ(rider->localScale(), Vec3(2, 2, 2));
    EXPECT_EQ(rider->tag(), "Passenger");
    expectPointsInto(*rider);
    EXPECT_EQ(thingOf(rider)->awakeCalls, 1);
    // This is the label of the copy's own seat: the references had been turned to the copy before
    // it woke.
    EXPECT_EQ(thingOf(rider)->buddyLabelAtAwake, "seat");

    // A copy made by game code while the scene runs.
    SceneObject* spawned = instantiate(*prototype);
    ASSERT_TRUE(spawned);
    expectPointsInto(*spawned);
    // The second copy has a seat of its own and does not reach into the first.
    EXPECT_NE(thingOf(spawned)->target.get(), rider->findChild("Seat"));
    // Awake has run by the time instantiate returns; no frame is needed.
    EXPECT_EQ(thingOf(spawned)->awakeCalls, 1);
    EXPECT_EQ(resources::loadTemplateComponent<TestThing>("Passengers/Passenger")->label, "passenger");
}

TEST_F(SceneFileTest, BindingsCallOperationsWithTheirArgument) {
    loadTown("MenuScene");
    auto* menu = find("MenuManager")->getComponent<TestMenu>();
    ASSERT_TRUE(menu);

    // The press calls the operation the file binds to the button and hands it the stored argument:
    // a text here, an object reference for the garage button.
    find("Canvas/PlayButton")->getComponent<TestButton>()->onClick.press();
    EXPECT_EQ(menu->loaded, "Map1");
    find("Canvas/GarageButton")->getComponent<TestButton>()->onClick.press();
    EXPECT_EQ(menu->selected, find("Garage"));
}

TEST_F(SceneFileTest, SceneNamesAreOnlyKeysOfTheBuildList) {
    loadTown("MenuScene");
    // Paths to a scene file, with or without its ending or by way of the parent folder, are not
    // names. Each attempt adds one error and keeps the old scene, hence 3 in all.
    for (std::string_view name : {"scenes/Map1.json", "scenes/Map1", "../town/scenes/Map1.json"}) {
        world.loadSceneNow(name);
        EXPECT_EQ(world.activeSceneName(), "MenuScene") << name;
    }
    EXPECT_EQ(errors.size(), 3u);
}

TEST_F(SceneFileTest, InspectShowsComponentsFieldsAndChildren) {
    loadTown("Map1");
    // References are shown in readable form: an object by its name, an asset by its path. What is
    // switched off is listed too, an object with active false and a component with enabled false.
    const nlohmann::json shown = content::inspect(*find("Halts"));
    EXPECT_EQ(shown["name"], "Halts");
    ASSERT_EQ(shown["children"].size(), 2u);
    const nlohmann::json& halt1 = shown["children"][0];
    EXPECT_EQ(halt1["transform"]["scale"], nlohmann::json({1.0, 1.0, 2.0}));
    ASSERT_EQ(halt1["components"].size(), 1u);
    EXPECT_EQ(halt1["components"][0]["type"], "TestThing");
    EXPECT_EQ(halt1["components"][0]["fields"]["label"], "first halt");
    EXPECT_EQ(shown["children"][1]["active"], false);

    const nlohmann::json manager = content::inspect(*find("Manager"));
    const nlohmann::json& fields = manager["components"][0]["fields"];
    EXPECT_EQ(fields["count"], 3);
    EXPECT_EQ(fields["target"], "Halt2");
    EXPECT_EQ(fields["lines"], "Catalogue/Lines");
    EXPECT_EQ(manager["components"][1]["enabled"], false);
}

// ---- Errors: the scene is not loaded, the old one stays, and the message says where ----

class BadSceneTest : public ContentTest {
protected:
    // Registers the component types that the cases name; without them those cases would end at an
    // unknown component type instead of reaching the field in question. The constructor writes
    // Good, Broken and Tall but not Bad, which the build list already names and the tests supply.
    BadSceneTest() {
        registerPhysicsTypes();
        registerLayoutTypes();
        registerWidgetTypes();
        registerVehicleTypes();
        writeFile(dir, "build.json", R"({"scenes": [{"name": "Good", "file": "scenes/Good.json"},
                                                   {"name": "Bad", "file": "scenes/Bad.json"}]})");
        // Two top-level objects, which is the count the refused loads must leave behind.
        writeFile(dir, "scenes/Good.json", R"({"objects": [{"name": "Keeper", "components": [{"type": "TestThing"}]},
                                                          {"name": "Second"}]})");
        writeFile(dir, "resources/Broken.json", R"({"name": "Broken", "components": [{"type": "Nope"}]})");
        // 50 levels on its own, within the limit of 100; it serves to reach or cross the limit by
        // way of a copy.
        writeFile(dir, "resources/Tall.json", nestedObjects(50));
    }
    TempDir dir;
};

// The cases run one after another against the same live scene, so a refused file may neither
// replace it nor leave objects in it, and leftovers of one case would show in the next.
TEST_F(BadSceneTest, RefusedWithAMessageNamingFileObjectAndField) {
    struct Case {
        const char* what;
        std::optional<std::string> file;  // none: the file is missing
        // Matched as a part of the error, so a case may leave out the file and object where others
        // already pin them.
        std::string message;
    };
    // The cases go from references through names, templates and values to nesting and the file
    // itself. 18446744073709551615, the largest unsigned 64-bit number, would read as -1 if taken
    // as signed. 101 levels is one more than allowed. Of the 60 nested objects the innermost is a
    // copy of the 50-level template, which makes 59 + 50 = 109 levels, although neither file
    // passes 100 alone.
    const std::vector<Case> cases = {
        {"dangling reference",
         R"({"objects": [{"name": "Halts", "children": [{"name": "Halt3", "components": [
                {"type": "TestThing", "fields": {"target": {"object": "sp9"}}}]}]}]})",
         R"(scenes/Bad.json: object "Halts/Halt3", component TestThing, field "target": no object with id "sp9")"},
        {"dangling reference in a list",
         R"({"objects": [{"name": "A", "id": "a", "components": [
                {"type": "TestThing", "fields": {"points": [{"object": "a"}, {"object": "zz"}]}}]}]})",
         R"(scenes/Bad.json: object "A", component TestThing, field "points": item 1: no object with id "zz")"},
        {"dangling component reference",
         R"({"objects": [{"name": "A", "components": [{"type": "TestThing", "fields": {"buddy": {"component": "c"}}}]}]})",
         R"(scenes/Bad.json: object "A", component TestThing, field "buddy": no component with id "c")"},
        {"component of another type",
         R"({"objects": [{"name": "A", "components": [{"type": "TestMenu", "id": "m"},
                {"type": "TestThing", "fields": {"buddy": {"component": "m"}}}]}]})",
         R"(scenes/Bad.json: object "A", component TestThing, field "buddy": the referenced component has another type)"},
        {"unknown component type",
         R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Nope"}]}]}]})",
         R"(scenes/Bad.json: object "A/B": unknown component type "Nope")"},
        {"asset type as a component",
         R"({"objects": [{"name": "A", "components": [{"type": "TestLines"}]}]})",
         R"(scenes/Bad.json: object "A": "TestLines" is an asset type, not a component type)"},
        {"unknown field",
         R"({"objects": [{"name": "A", "components": [{"type": "TestThing", "fields": {"cuont": 1}}]}]})",
         R"(scenes/Bad.json: object "A", component TestThing: unknown field "cuont")"},
        {"wrong value type",
         R"({"objects": [{"name": "A", "components": [{"type": "TestThing", "fields": {"count": "three"}}]}]})",
         R"(scenes/Bad.json: object "A", component TestThing, field "count": expected a whole number, found string)"},
        {"object reference where a number belongs",
         R"({"objects": [{"name": "A", "components": [{"type": "TestThing", "fields": {"target": 7}}]}]})",
         R"(scenes/Bad.json: object "A", component TestThing, field "target": expected {"object": <id>}, )"},
        {"unknown key", R"({"objects": [{"name": "A", "colour": "red"}]})",
         R"(scenes/Bad.json: object "A": unknown key "colour")"},
        {"object without a name", R"({"objects": [{"name": "A"}, {"tag": "x"}]})",
         R"(scenes/Bad.json: object "#1": an object needs a "name")"},
        {"id used twice", R"({"objects": [{"name": "A", "id": "x"}, {"name": "B", "components": [{"type": "TestThing", "id": "x"}]}]})",
         R"(scenes/Bad.json: object "B", component TestThing: the id "x" is used twice in this file)"},
        {"missing template", R"({"objects": [{"template": "Passengers/Nobody", "name": "P"}]})",
         R"(scenes/Bad.json: object "P": no template "Passengers/Nobody")"},
        {"broken template",
         R"({"objects": [{"name": "A", "components": [{"type": "TestThing", "fields": {"prototype": {"template": "Broken"}}}]}]})",
         R"(field "prototype": template "Broken" cannot be read: resources/Broken.json: object "Broken": unknown component type "Nope")"},
        {"template path leaving the folder",
         R"({"objects": [{"name": "A", "components": [{"type": "TestThing", "fields": {"prototype": {"template": "../build"}}}]}]})",
         R"(field "prototype": the path "../build" is refused: it contains "..")"},
        {"missing asset",
         R"({"objects": [{"name": "A", "components": [{"type": "TestThing", "fields": {"lines": {"asset": "Nowhere"}}}]}]})",
         R"(scenes/Bad.json: object "A", component TestThing, field "lines": no asset "Nowhere")"},
        {"whole number beyond 32 bits, which must not wrap to 0",
         R"({"objects": [{"name": "A", "components": [{"type": "TestThing", "fields": {"count": 4294967296}}]}]})",
         R"(field "count": the number 4294967296 is outside the range -2147483648 to 2147483647)"},
        {"whole number beyond 64 bits signed",
         R"({"objects": [{"name": "A", "components": [{"type": "TestThing", "fields": {"count": 18446744073709551615}}]}]})",
         R"(field "count": the number 18446744073709551615 is outside the range)"},
        {"number beyond the float range, which must not become infinity",
         R"({"objects": [{"name": "A", "components": [{"type": "TestThing", "fields": {"speed": 1e39}}]}]})",
         R"(field "speed": the number 1e+39 is outside the range of a 32-bit float)"},
        {"position beyond the physics range", R"({"objects": [{"name": "A", "transform": {"position": [0, 0, 3e7]}}]})",
         R"(object "A", transform "position": the coordinate 30000000 is outside -1000000 to 1000000)"},
        {"rotation beyond the float range", R"({"objects": [{"name": "A", "transform": {"rotation": [0, 1e39, 0]}}]})",
         R"(object "A", transform "rotation": the number 1e+39 is outside the range of a 32-bit float)"},
        {"negative damping", R"({"objects": [{"name": "A", "components": [{"type": "ve::Rigidbody",
                "fields": {"linearDamping": -1}}]}]})",
         R"(component ve::Rigidbody, field "linearDamping": the damping -1 is outside 0 to 1000000)"},
        {"body type out of range", R"({"objects": [{"name": "A", "components": [{"type": "ve::Rigidbody",
                "fields": {"bodyType": 7}}]}]})",
         R"(field "bodyType": the body type 7 is none of 0 (dynamic), 1 (kinematic), 2 (static))"},
        {"collider size beyond the physics range", R"({"objects": [{"name": "A", "components": [{"type": "ve::BoxCollider",
                "fields": {"size": [1, 1, 1e30]}}]}]})",
         R"(component ve::BoxCollider, field "size": the size 1e+30 is outside 0 to 1000000)"},
        // Every authored number has a range: these once loaded without a word.
        {"layout anchor of 2^31", R"({"objects": [{"name": "A", "components": [{"type": "ve::RectTransform",
                "fields": {"anchorMin": [2147483648, 0]}}]}]})",
         R"(scenes/Bad.json: object "A", component ve::RectTransform, field "anchorMin": the number 2147483600 is outside -1000000 to 1000000)"},
        {"colour of 1.8e19", R"({"objects": [{"name": "A", "components": [{"type": "ve::Text",
                "fields": {"color": [1.8e19, 0, 0, 1]}}]}]})",
         R"(scenes/Bad.json: object "A", component ve::Text, field "color": the colour channel 1.8e+19 is outside 0 to 1)"},
        {"colour below 0", R"({"objects": [{"name": "A", "components": [{"type": "ve::Text",
                "fields": {"color": [0, -0.5, 0]}}]}]})",
         R"(field "color": the colour channel -0.5 is outside 0 to 1)"},
        {"vehicle acceleration of 1.8e19", R"({"objects": [{"name": "A", "components": [{"type": "ve::VehicleController",
                "fields": {"acceleration": 1.8e19}}]}]})",
         R"(component ve::VehicleController, field "acceleration": the number 1.8e+19 is outside -1000000 to 1000000)"},
        {"one level deeper than objects may nest", R"({"objects": [)" + nestedObjects(101) + "]}",
         R"(: objects are nested more than 100 levels deep)"},
        {"20000 levels deep", R"({"objects": [)" + nestedObjects(20000) + "]}",
         R"(: objects are nested more than 100 levels deep)"},
        {"a template copy that takes the nesting too deep", R"({"objects": [)" + nestedObjects(60, R"("template": "Tall")") + "]}",
         R"(: objects are nested more than 100 levels deep (through "children" and template copies))"},
        {"a long deep value shown briefly",
         R"({"objects": [{"name": "A", "components": [{"type": "TestThing", "fields": {"target": )" +
             std::string(50000, '[') + std::string(50000, ']') + "}}]}]}",
         R"(field "target": expected {"object": <id>}, {"template": <path>} or null, found [[[[)"},
        {"malformed JSON", R"({"objects": [{"name": "A",]})", "scenes/Bad.json: not valid JSON: parse error at line 1"},
        {"missing file", std::nullopt, "scenes/Bad.json: the file is missing"},
    };

    // The install succeeds although Bad has no file yet: a listed scene is read only when it is
    // loaded.
    ASSERT_TRUE(content::install(world, dir.path()).ok());
    world.loadSceneNow("Good");
    ASSERT_EQ(world.activeSceneName(), "Good");
    // Kept as a plain pointer across all the cases: it must stay the same living object, since
    // loading Good again would make a new one.
    SceneObject* keeper = find("Keeper");
    ASSERT_TRUE(keeper);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.file) {
            writeFile(dir, "scenes/Bad.json", *c.file);
        } else {
            // Removes the file written by the cases before, so the missing-file case must not come
            // first in the table.
            ASSERT_TRUE(files::deleteFile(dir / "scenes/Bad.json").ok());
        }
        // Cleared before the load, so the count of one belongs to this case.
        errors.clear();
        world.loadSceneNow("Bad");
        // The frame gives the removal of what was half built time to finish before the objects are
        // counted.
        world.frame(1.0 / 60.0);
        // One fault gives one error, with no follow-on reports.
        ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
        EXPECT_THAT(errors[0], HasSubstr(c.message));
        EXPECT_EQ(world.activeSceneName(), "Good");
        EXPECT_TRUE(keeper->alive());
        // Still 1: the old scene was not switched off and on again around the failed load.
        EXPECT_EQ(thingOf(keeper)->enableCalls, 1);
        EXPECT_EQ(world.roots().size(), 2u);  // nothing of the bad scene is left
    }
}

TEST_F(BadSceneTest, ObjectsNestedAsDeepAsAllowedLoad) {
    // The innermost of the 51 objects is also the root of the copy, so it counts once: 51 + 50 - 1
    // = 100, exactly the limit.
    writeFile(dir, "scenes/Bad.json",
              R"({"objects": [)" + nestedObjects(51, R"("components": [{"type": "TestThing"}], "template": "Tall")") + "]}");
    ASSERT_TRUE(content::install(world, dir.path()).ok());
    world.loadSceneNow("Bad");
    EXPECT_EQ(world.activeSceneName(), "Bad") << ::testing::PrintToString(errors);
    std::size_t levels = 0;
    // Going down by the first child reaches the bottom, since the nesting is a single chain.
    for (const SceneObject* o = world.roots().front(); o; o = o->children().empty() ? nullptr : o->children().front()) {
        ++levels;
    }
    EXPECT_EQ(levels, 100u);  // 50 levels of the scene, then the 50 of the copy
}

TEST_F(BadSceneTest, ABadBuildListInstallsNothing) {
    // No valid list is among them, so the world, shared by the cases, must still have no scenes at
    // each check. Scenes are counted from 0, which makes the repeated A scene #1.
    const std::vector<std::pair<std::optional<std::string>, std::string>> cases = {
        {std::nullopt, "build.json: the file is missing"},
        {R"({"scenes": [)", "build.json: not valid JSON"},
        {R"({"scenes": {"Good": "scenes/Good.json"}})", R"(build.json: expected {"scenes": [)"},
        {R"({"scenes": [{"name": "Good", "file": "../Good.json"}]})", R"(scene #0: the path "../Good.json" is refused)"},
        {R"({"scenes": [{"name": "Good", "file": "/etc/passwd"}]})", R"(scene #0: the path "/etc/passwd" is refused)"},
        {R"({"scenes": [{"name": "A", "file": "a.json"}, {"name": "A", "file": "b.json"}]})",
         R"(scene #1: the scene "A" is listed twice)"},
        {R"({"scenes": [{"file": "a.json"}]})", R"(scene #0: a scene needs a "name")"},
    };
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(message);
        // A new empty folder for each case; where no text is given, the list is missing because
        // nothing is written.
        TempDir other;
        if (text) writeFile(other, "build.json", *text);
        auto installed = content::install(world, other.path());
        ASSERT_FALSE(installed.ok());
        EXPECT_THAT(installed.error().message, HasSubstr(message));
        EXPECT_TRUE(world.buildList().empty());
    }
}

TEST_F(BadSceneTest, AFileReadOnItsOwnLeavesNothingBehindWhenItFails) {
    // Sets the folder by hand, since this test installs no build list.
    content::store(world).setDirectory(dir.path());
    writeFile(dir, "scenes/Extra.json", R"({"objects": [{"name": "Extra", "components": [{"type": "TestThing"}]}]})");
    // The valid object comes before the bad one, so something is already described, a child with a
    // component included, when the reading fails.
    writeFile(dir, "scenes/Bad.json", R"({"objects": [
        {"name": "Half", "active": false, "children": [{"name": "Child", "components": [{"type": "TestThing"}]}]},
        {"name": "B", "components": [{"type": "Nope"}]}]})");

    // Adds its objects to the running world and wakes them before it returns.
    ASSERT_TRUE(content::readSceneFile(world, dir.path(), "scenes/Extra.json").ok());
    ASSERT_TRUE(find("Extra"));
    EXPECT_EQ(thingOf(find("Extra"))->awakeCalls, 1);

    EXPECT_FALSE(content::readSceneFile(world, dir.path(), "scenes/Bad.json").ok());
    // The one component counted is Extra's; the one on Child must not have started.
    EXPECT_EQ(world.runningComponentCount(), 1u);  // nothing of the failed file came alive
    // The half-read objects are looked for after a frame, by which time they must be gone, while
    // Extra stays.
    world.frame(1.0 / 60.0);
    EXPECT_EQ(find("Half"), nullptr);
    EXPECT_EQ(find("Child"), nullptr);
    EXPECT_TRUE(find("Extra"));
}

}  // namespace
}  // namespace ve::contenttest
