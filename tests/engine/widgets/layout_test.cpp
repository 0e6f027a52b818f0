// Interface layout: rectangles from anchors, canvases scaled to the screen, slider parts placed at
// the value, groups fading with an animator parameter, and the authored forms of it all.

#include "engine/widgets/widget_fixture.h"
#include "platform/layout.h"
#include "support/world_steps.h"

namespace ve::widgettest {
namespace {

using nlohmann::json;

// Every test here builds its objects in the world it inherits, lays them out with placeRect or
// layOutInterface, and compares rectangles in screen units, with y growing downwards.
class LayoutTest : public WidgetTest {
protected:
    // The reference size is the screen size at which the scale comes out as 1. Canvases made here
    // share the name "Screen", so tests tell them apart by pointer.
    SceneObject* canvas(Vec2 reference = {1280, 720}) {
        SceneObject* root = world.createObject("Screen");
        root->addComponent<Canvas>()->referenceSize = reference;
        return root;
    }
    // Sets every placement field, so no expected rectangle leans on a component default. Where the
    // two anchors of an axis differ, size is added to the stretch between them; a negative size
    // then makes a margin.
    RectTransform* rect(SceneObject* o, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 offset, Vec2 size) {
        auto* r = o->addComponent<RectTransform>();
        r->anchorMin = anchorMin;
        r->anchorMax = anchorMax;
        r->pivot = pivot;
        r->offset = offset;
        r->size = size;
        return r;
    }
};

// The anchors pick a point or span in the parent, the offset moves it, and the pivot says which
// point of the rectangle lands there. For "bottom right" the anchor is (500, 250), the offset
// gives (490, 230), and the whole size taken off gives (390, 190). Scale multiplies offset and
// size but not anchors: at 0.5, x is 500 - 5 - 50 = 445.
TEST_F(LayoutTest, PlaceRectFromAnchorsPivotOffsetAndSize) {
    const UiRect parent{100, 50, 400, 200};
    struct Case {
        const char* what;
        Vec2 anchorMin, anchorMax, pivot, offset, size;
        float scale;
        UiRect expected;
    };
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 40}, 1, {250, 130, 100, 40}},
        {"top left with a margin", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 40}, 1, {110, 70, 100, 40}},
        {"bottom right, pulled in", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 40}, 1, {390, 190, 100, 40}},
        {"stretched less a margin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, 1, {110, 60, 380, 180}},
        {"stretched across the top", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 30}, 1, {100, 50, 400, 30}},
        {"units scaled, fractions not", {1, 0}, {1, 0}, {1, 0}, {-10, 10}, {100, 40}, 0.5f, {445, 55, 50, 20}},
        {"never a negative size", {0, 0}, {1, 1}, {0, 0}, {0, 0}, {-1000, -1000}, 1, {100, 50, 0, 0}},
    };
    for (const Case& c : cases) {
        SceneObject* o = world.createObject(c.what);
        RectTransform* r = rect(o, c.anchorMin, c.anchorMax, c.pivot, c.offset, c.size);
        EXPECT_EQ(placeRect(*r, parent, c.scale), c.expected) << c.what;
    }
}

// Rectangles pass down from parent to child. At scale 0.5 the panel's corner is (640 - 10, 360 -
// 10), less its size of 150 by 100, which gives (480, 250). The label stretches over the plain
// object's width of 150 less 10, so it is 140 wide and starts 5 in, at 485.
TEST_F(LayoutTest, ChildrenAreLaidOutInTheirParentsRectangleAtTheCanvasScale) {
    SceneObject* root = canvas({1280, 720});
    SceneObject* panel = world.createObject("Panel", root);
    rect(panel, {1, 1}, {1, 1}, {1, 1}, {-20, -20}, {300, 200});
    SceneObject* plain = world.createObject("Plain", panel);  // no rectangle: fills the panel
    SceneObject* label = world.createObject("Label", plain);
    rect(label, {0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {-20, 40});
    // It has neither a Canvas nor the name "Canvas", so the layout pass must leave its rectangle
    // at the default.
    SceneObject* elsewhere = world.createObject("Elsewhere");  // not an interface root
    rect(elsewhere, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {10, 10});

    layOutInterface(world.roots(), {640, 360});  // half the reference: everything at half size
    EXPECT_FLOAT_EQ(root->getComponent<Canvas>()->scale(), 0.5f);
    EXPECT_EQ(rectOf(*panel), (UiRect{480, 250, 150, 100}));
    EXPECT_EQ(rectOf(*plain), rectOf(*panel));
    EXPECT_EQ(rectOf(*label), (UiRect{485, 255, 140, 20}));
    EXPECT_EQ(rectOf(*root), (UiRect{0, 0, 640, 360}));
    EXPECT_EQ(elsewhere->getComponent<RectTransform>()->rect(), UiRect{}) << "only interface roots are laid out";

    // A wider screen than the reference: the scale fits the height, anchors use the whole width.
    layOutInterface(world.roots(), {1920, 720});
    EXPECT_FLOAT_EQ(root->getComponent<Canvas>()->scale(), 1.0f);
    EXPECT_EQ(rectOf(*panel), (UiRect{1600, 500, 300, 200}));
    // Asked on a grandchild of the panel's canvas, so the scale has to be found by way of its
    // ancestors.
    EXPECT_FLOAT_EQ(interfaceScale(*label), 1.0f);
}

// The legacy object counts by its name alone, without a Canvas component, and "Map" is left out.
// The window is created first but comes last because of its order of 10; the two with no order set
// keep the order they were created in.
TEST_F(LayoutTest, InterfaceRootsAreCanvasesOrRootsNamedCanvasInSortOrder) {
    SceneObject* window = canvas();
    window->getComponent<Canvas>()->sortOrder = 10;
    SceneObject* legacy = world.createObject("Canvas");
    world.createObject("Map");
    SceneObject* hud = canvas();
    EXPECT_EQ(interfaceRoots(world.roots()), (std::vector<SceneObject*>{legacy, hud, window}));
}

// The value 17.5 lies 0.75 of the way from 10 to 20, so the fill covers 75 of the bar's 100 units.
// The handle's centre stands at 75, and half its width of 4 puts its left edge at 73.
TEST_F(LayoutTest, SliderFillReachesAndHandleStandsAtTheValue) {
    SceneObject* root = canvas({200, 100});
    SceneObject* bar = world.createObject("Bar", root);
    rect(bar, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 10});
    auto* slider = bar->addComponent<Slider>();
    slider->setMinValue(10);
    slider->setMaxValue(20);
    slider->setValue(17.5f);
    SceneObject* fill = world.createObject("Fill", bar);
    // Authored to stretch over the whole bar, so a width of 75 can come only from the slider.
    slider->fillRect = rect(fill, {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0});
    SceneObject* handle = world.createObject("Handle", bar);
    slider->handleRect = rect(handle, {0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {4, 0});

    layOutInterface(world.roots(), {200, 100});
    EXPECT_EQ(rectOf(*fill), (UiRect{0, 0, 75, 10}));
    EXPECT_EQ(rectOf(*handle), (UiRect{73, 0, 4, 10}));
    // At the minimum the fraction is 0. The rectangles are read after another layout pass, which
    // is what places the parts.
    slider->setValue(10);
    layOutInterface(world.roots(), {200, 100});
    EXPECT_EQ(rectOf(*fill).width, 0.0f);
}

// The row decides position and size for each active child. Slots start at 10 + 10 = 20 and step by
// 100 + 10, giving 20, 130 and 240; the height is 60 less twice the padding of 5.
TEST_F(LayoutTest, ARowPlacesItsActiveChildrenSideBySide) {
    SceneObject* root = canvas({640, 360});
    SceneObject* buttons = world.createObject("Buttons", root);
    rect(buttons, {0, 0}, {0, 0}, {0, 0}, {10, 20}, {340, 60});
    auto* row = buttons->addComponent<RowLayout>();
    row->spacing = 10;
    row->padding = {10, 5};
    std::vector<SceneObject*> added;
    for (const char* name : {"Yes", "Gone", "No", "Cancel"}) {
        added.push_back(world.createObject(name, buttons));
        // A centred rectangle of 999 would show up at once if the row let a child's own placement
        // through.
        rect(added.back(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {999, 999});
    }
    // An inactive child in the middle must take neither a slot nor a gap.
    added[1]->setActive(false);
    SceneObject* caption = world.createObject("Caption", added[2]);
    rect(caption, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-10, -10});

    layOutInterface(world.roots(), {640, 360});
    // 340 less 2 x 10 padding less 2 gaps of 10 = 300, shared by three.
    EXPECT_EQ(rectOf(*added[0]), (UiRect{20, 25, 100, 50}));
    EXPECT_EQ(rectOf(*added[2]), (UiRect{130, 25, 100, 50}));
    EXPECT_EQ(rectOf(*added[3]), (UiRect{240, 25, 100, 50}));
    EXPECT_EQ(rectOf(*caption), (UiRect{135, 30, 90, 40})) << "a child's own children are laid out in its slot";
}

// At 0.02 a frame and 0.2 for a full fade, alpha moves 0.1 each frame: six frames reach 0.6, and
// six more would pass 1 but stop there. Going down, five frames reach 0.5 and the next ten stop at
// 0. The group is not told a parameter name, so the test relies on "Visible" being the one it
// follows.
TEST_F(LayoutTest, GroupFadesTowardsItsAnimatorParameterInUnscaledTime) {
    SceneObject* window = canvas();
    auto* animator = window->addComponent<Animator>();
    auto* group = window->addComponent<CanvasGroup>();
    group->alpha = 0.0f;
    group->fadeSeconds = 0.2f;
    world.setTimeScale(0.0);  // a paused game still fades its windows

    animator->setBool("Visible", true);
    test::runFor(world, 6 * 0.02, 0.02);
    EXPECT_NEAR(group->alpha, 0.6f, 1e-4f);
    test::runFor(world, 6 * 0.02, 0.02);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f) << "it stops at full";

    animator->setBool("Visible", false);
    test::runFor(world, 5 * 0.02, 0.02);
    EXPECT_NEAR(group->alpha, 0.5f, 1e-4f);
    test::runFor(world, 10 * 0.02, 0.02);
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);

    // A zero duration must not be used as a divisor; one frame is enough to reach the target.
    group->fadeSeconds = 0.0f;  // no fade time: at once
    animator->setBool("Visible", true);
    test::runFor(world, 1 * 0.02, 0.02);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
}

// Fields are set by name through the type table, as authored content would be: arrays fill vectors
// and names fill enums.
TEST_F(LayoutTest, AuthoredLayoutAndTextStyleFields) {
    SceneObject* o = world.createObject("Label");
    auto* r = o->addComponent<RectTransform>();
    auto* text = o->addComponent<Text>();
    authoring.set(*r, "anchorMin", json{0, 1});
    authoring.set(*r, "offset", json{12.5, -4});
    authoring.set(*text, "alignment", "LowerRight");
    authoring.set(*text, "fontStyle", "Bold");
    authoring.set(*text, "fontSize", 30);
    EXPECT_EQ(r->anchorMin, Vec2(0, 1));
    EXPECT_EQ(r->offset, Vec2(12.5f, -4));
    EXPECT_EQ(text->alignment, TextAlignment::LowerRight);
    EXPECT_EQ(horizontalOf(text->alignment), 2);
    EXPECT_EQ(verticalOf(text->alignment), 2);
    EXPECT_EQ(text->fontStyle, FontStyle::Bold);
    EXPECT_EQ(text->fontSize, 30);

    // Reads through the field itself, because the test needs the failed result and its message.
    const FieldInfo* alignment = types().find<Text>()->field("alignment");
    const auto wrong = alignment->read(static_cast<Component*>(text), "Centre", authoring);
    ASSERT_FALSE(wrong);
    EXPECT_NE(wrong.error().message.find("MiddleCenter"), std::string::npos) << "the error lists the names";
    // Three numbers for a two-part vector are refused, not cut to the first two.
    EXPECT_FALSE(types().find<RectTransform>()->field("size")->read(static_cast<Component*>(r), json{1, 2, 3},
                                                                    authoring));
}

}  // namespace
}  // namespace ve::widgettest
