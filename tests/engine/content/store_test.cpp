// The resource store: paths that stay inside the resources folder, lookups of absent and broken
// files, assets, materials, sprites and their shared textures.

#include <gmock/gmock.h>

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>

#include "engine/content/content.h"
#include "engine/content/store.h"
#include "engine/content/test_types.h"
#include "platform/resources.h"

namespace ve::contenttest {
namespace {

using ::testing::HasSubstr;

// These tests write small JSON and PNG files into a temporary folder, load them through the
// resource functions, and check both the returned pointer and the error texts the base fixture
// collects. An absent file must give null in silence, while a refused path, a broken file or a
// wrong asset type must give null and one error. Comparing pointers shows that repeated lookups,
// materials, sprites and scene fields share one loaded object. The error list grows through a
// test, so a count holds only from the last clear.
class StoreTest : public ContentTest {
protected:
    // The base has registered the types and built the world by now, and dir, though declared
    // below, is constructed before this body runs. Lookups resolve under "resources/" in this
    // folder, while writeFile starts from the folder itself, hence the prefix in its paths.
    StoreTest() { content::store(world).setDirectory(dir.path()); }
    TempDir dir;
};

TEST_F(StoreTest, PathsThatLeaveTheResourcesFolderAreRefused) {
    // Bait: a valid template just outside resources/, which "../Outside" would reach if let through.
    writeFile(dir, "Outside.json", R"({"name": "Outside"})");
    // A positive control: this path loads, so the nulls below come from the path check and not
    // from a store that finds nothing.
    writeFile(dir, "resources/Modal Windows/Simple Window.json", R"({"name": "Inside"})");
    ASSERT_TRUE(resources::loadTemplate("Modal Windows/Simple Window"));

    // Some entries would reach the bait; others, such as the doubled slash or the leading "./",
    // are just another spelling of the valid file and are refused all the same. The length 29
    // covers 27 visible characters, the NUL and the "x"; without it the string would end at the
    // NUL and become the valid path.
    const std::vector<std::string> refused = {
        "../Outside", "Modal Windows/../../Outside", "..", dir / "Outside", "/Outside", "..\\Outside",
        "Modal Windows\\Simple Window", std::string("Modal Windows/Simple Window\0x", 29), "",
        "Modal Windows//Simple Window", "./Modal Windows/Simple Window", "Modal Windows/",
    };
    for (const std::string& path : refused) {
        // PrintToString keeps the empty path and the embedded NUL visible in a failure message.
        SCOPED_TRACE(::testing::PrintToString(path));
        EXPECT_FALSE(content::checkRelativePath(path).ok());
        // Clearing here makes the count below cover loadTemplate alone.
        errors.clear();
        EXPECT_EQ(resources::loadTemplate(path), nullptr);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_THAT(errors[0], HasSubstr("is refused"));
    }
    // Every kind of resource goes through the same check.
    EXPECT_EQ(resources::loadAsset("../Outside"), nullptr);
    EXPECT_EQ(resources::loadMaterial("../Outside"), nullptr);
    EXPECT_EQ(resources::loadSprite("../Outside"), nullptr);
    // Texture paths carry their own extension, so this one has to spell out ".json" to name the
    // bait.
    EXPECT_EQ(resources::loadTexture("../Outside.json"), nullptr);
    EXPECT_FALSE(content::store(world).findAsset("../Outside").ok());
}

// Absence is neither logged nor remembered: the same path is looked up before and after its file
// is written, and the later lookup must succeed.
TEST_F(StoreTest, AMissingTemplateIsNullUntilItsFileAppears) {
    EXPECT_EQ(resources::loadTemplate("Later/Thing"), nullptr);
    EXPECT_EQ(resources::loadTemplateComponent<TestThing>("Later/Thing"), nullptr);
    EXPECT_TRUE(errors.empty());

    writeFile(dir, "resources/Later/Thing.json", R"({"components": [{"type": "TestThing", "fields": {"count": 7}}]})");
    SceneObject* found = resources::loadTemplate("Later/Thing");
    ASSERT_TRUE(found);
    // The JSON gives no name, so the object takes the last part of its path.
    EXPECT_EQ(found->name(), "Thing");
    EXPECT_TRUE(found->isTemplate());
    EXPECT_EQ(resources::loadTemplate("Later/Thing"), found);
    TestThing* thing = resources::loadTemplateComponent<TestThing>("Later/Thing");
    ASSERT_TRUE(thing);
    EXPECT_EQ(thing->count, 7);

    // Never part of a scene: it does not run, and a scene change leaves it be.
    EXPECT_TRUE(std::find(world.roots().begin(), world.roots().end(), found) == world.roots().end());
    // The scene's loader adds nothing and reports success, so what the test sees afterwards comes
    // from the scene change and the frame alone.
    world.registerScene("Empty", [](Engine&, std::string_view) { return Result<void>(); });
    world.setBuildList({"Empty"});
    world.loadSceneNow("Empty");
    world.frame(1.0 / 60.0);
    EXPECT_TRUE(found->alive());
    EXPECT_EQ(thing->awakeCalls, 0);
    EXPECT_EQ(thing->enableCalls, 0);
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
}

TEST_F(StoreTest, AssetsAreReadOnceAndTyped) {
    ASSERT_TRUE(content::install(world, fixture("town")).ok());
    std::shared_ptr<TestLines> lines = resources::loadAsset<TestLines>("Catalogue/Lines");
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->assetPath(), "Catalogue/Lines");
    EXPECT_EQ(lines->names, (std::vector<std::string>{"North", "South"}));
    // A reference inside an asset and a direct lookup must yield the very same template object,
    // not two copies.
    EXPECT_EQ(lines->bus.get(), resources::loadTemplate("Passengers/Passenger"));
    EXPECT_EQ(resources::loadAsset("Catalogue/Lines"), lines);
    EXPECT_TRUE(errors.empty());

    EXPECT_EQ(resources::loadAsset<OtherAsset>("Catalogue/Lines"), nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], R"(The asset "Catalogue/Lines" is a TestLines, not a OtherAsset)");
    // The count stays at 1 from the type mismatch above, which shows that a missing asset adds no
    // error.
    EXPECT_EQ(resources::loadAsset("Catalogue/Nothing"), nullptr);
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(StoreTest, MaterialsAndSpritesShareTheirTexture) {
    Texture pixels(4, 2);
    // One distinct pixel lets the comparison after loading check the contents as well as the size.
    pixels.at(1, 0) = Rgba8{255, 0, 0, 255};
    auto png = encodePng(pixels);
    ASSERT_TRUE(png.ok());
    ASSERT_TRUE(files::createDirectories(dir / "resources/textures").ok());
    ASSERT_TRUE(files::writeAllBytes(dir / "resources/textures/bus.png", *png).ok());
    // Both slots name one file, so the pointer checks below can tell a shared texture from one
    // loaded per slot.
    writeFile(dir, "resources/Materials/Bus.json", R"({"material": {"color": [1, 0, 0, 0.5],
        "textures": {"_MainTex": "textures/bus.png", "_Mask": "textures/bus.png"}}})");
    // The rect is x, y, width, height: 1 + 3 = 4 and 0 + 2 = 2 just reach the edges of the 4 x 2
    // texture.
    writeFile(dir, "resources/Sprites/Icon.json", R"({"sprite": {"texture": "textures/bus.png", "rect": [1, 0, 3, 2]}})");
    writeFile(dir, "scenes/Looks.json", R"({"objects": [{"name": "Bus", "components": [{"type": "TestThing",
        "fields": {"material": {"material": "Materials/Bus"}, "sprite": {"sprite": "Sprites/Icon"}}}]}]})");

    const std::shared_ptr<Texture> texture = resources::loadTexture("textures/bus.png");
    ASSERT_TRUE(texture);
    EXPECT_EQ(*texture, pixels);

    const std::shared_ptr<Material> material = resources::loadMaterial("Materials/Bus");
    ASSERT_TRUE(material);
    EXPECT_EQ(material->name(), "Materials/Bus");
    EXPECT_EQ(material->color(), (Color{1.0f, 0.0f, 0.0f, 0.5f}));
    EXPECT_EQ(material->mainTexture(), texture);
    EXPECT_EQ(material->texture("_Mask"), texture);

    const std::shared_ptr<Sprite> sprite = resources::loadSprite("Sprites/Icon");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->texture(), texture);
    EXPECT_EQ(sprite->rect(), (PixelRect{1, 0, 3, 2}));

    // The scene is read after the direct lookups, so its fields must receive the material and
    // sprite already held here.
    ASSERT_TRUE(content::readSceneFile(world, dir.path(), "scenes/Looks.json").ok());
    const TestThing* bus = world.roots().back()->getComponent<TestThing>();
    EXPECT_EQ(bus->material, material);
    EXPECT_EQ(bus->sprite, sprite);
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
}

// Each case writes one broken file and looks it up twice. The second lookup must fail without a
// second message, so the store has to remember the failure.
TEST_F(StoreTest, ABrokenFileIsReportedOnceWithWhatIsWrong) {
    using Lookup = std::function<bool(std::string_view)>;
    // These wrappers reduce loaders with different return types to found or not found, so one
    // table can drive them all.
    const Lookup templateLookup = [](std::string_view p) { return resources::loadTemplate(p) != nullptr; };
    const Lookup assetLookup = [](std::string_view p) { return resources::loadAsset(p) != nullptr; };
    const Lookup materialLookup = [](std::string_view p) { return resources::loadMaterial(p) != nullptr; };
    const Lookup spriteLookup = [](std::string_view p) { return resources::loadSprite(p) != nullptr; };
    // The path lacks "resources/" and ".json", which the loop adds when writing. The message need
    // only be a part of the logged text, and lookup points at one of the locals above, which
    // outlive the table.
    struct Case {
        const char* path;
        std::string text;
        const Lookup* lookup;
        const char* message;
    };
    // Writing this file first also creates the textures folder, which the direct write of
    // small.png needs.
    writeFile(dir, "resources/textures/not.png", "not a png");
    Texture small(4, 2);
    ASSERT_TRUE(files::writeAllBytes(dir / "resources/textures/small.png", *encodePng(small)).ok());

    // In S/Rect, 2 + 3 = 5 passes the width of 4. In S/Wrap, 4294967296 is 2^32, which cut to 32
    // bits would become 0 and give a rect that fits. T/Deep has 101 levels against a limit of 100.
    // T/DeepCopy stays below it in each file, but the 59 levels above its innermost object plus
    // the 50 of T/Tall make 109.
    const std::vector<Case> cases = {
        {"T/Json", "{ nope", &templateLookup, "resources/T/Json.json: not valid JSON"},
        {"T/Field", R"({"components": [{"type": "TestThing", "fields": {"count": 1.5}}]})", &templateLookup,
         R"(resources/T/Field.json: object "Field", component TestThing, field "count": expected a whole number, found number)"},
        {"T/Root", R"({"template": "T/Field"})", &templateLookup,
         R"(resources/T/Root.json: object "Root": the root of a template cannot itself be a copy of a template)"},
        {"Loop/A", R"({"children": [{"template": "Loop/B"}]})", &templateLookup, "the files refer to each other in a loop"},
        {"A/Self", R"({"type": "TestLines", "fields": {"next": {"asset": "A/Self"}}})", &assetLookup,
         R"(resources/A/Self.json: asset TestLines, field "next": asset "A/Self" cannot be read: asset "A/Self" is needed while it is being read itself)"},
        {"A/Kind", R"({"type": "TestThing"})", &assetLookup,
         R"(resources/A/Kind.json: "TestThing" is a component type, not an asset type)"},
        {"A/Field", R"({"type": "TestLines", "fields": {"stops": []}})", &assetLookup,
         R"(resources/A/Field.json: asset TestLines: unknown field "stops")"},
        {"M/Texture", R"({"material": {"textures": {"_MainTex": "textures/none.png"}}})", &materialLookup,
         R"(resources/M/Texture.json: texture slot "_MainTex": no texture "textures/none.png")"},
        {"M/Png", R"({"material": {"textures": {"_MainTex": "textures/not.png"}}})", &materialLookup,
         R"(resources/M/Png.json: texture slot "_MainTex": resources/textures/not.png: )"},
        {"S/Rect", R"({"sprite": {"texture": "textures/small.png", "rect": [2, 0, 3, 2]}})", &spriteLookup,
         R"(resources/S/Rect.json: "rect" [2,0,3,2] is not inside the 4 x 2 texture)"},
        {"S/Wrap", R"({"sprite": {"texture": "textures/small.png", "rect": [4294967296, 0, 1, 1]}})", &spriteLookup,
         R"(resources/S/Wrap.json: "rect": the number 4294967296 is outside the range)"},
        {"T/Deep", nestedObjects(101), &templateLookup, R"(resources/T/Deep.json: object "L/L/L/L/L/L/L/L/L/L/L/)"},
        {"T/DeepCopy", nestedObjects(60, R"("template": "T/Tall")"), &templateLookup,
         "objects are nested more than 100 levels deep"},
    };
    // T/Tall and Loop/B are only referred to by cases, never looked up directly, so they must
    // exist before the loop starts.
    writeFile(dir, "resources/T/Tall.json", nestedObjects(50));
    writeFile(dir, "resources/Loop/B.json", R"({"name": "B", "children": [{"template": "Loop/A"}]})");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        writeFile(dir, std::string("resources/") + c.path + ".json", c.text);
        errors.clear();
        EXPECT_FALSE((*c.lookup)(c.path));
        EXPECT_FALSE((*c.lookup)(c.path));
        // An assertion, since the next line reads errors[0].
        ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
        EXPECT_THAT(errors[0], HasSubstr(c.message));
    }
}

}  // namespace
}  // namespace ve::contenttest
