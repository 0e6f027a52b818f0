/*
 * Checks the side panel that lists a scene's widgets as plain rows. collectPanelItems walks the
 * canvases and returns labels, buttons and sliders with their depth, layoutPanel then gives each
 * row its box, and buttonAt finds the button under a point. The order matters: boxes mean nothing
 * until layout has run, and buttonAt returns pointers into the item list, which must stay alive
 * and unchanged while they are used.
 */
#include "desktop/panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/world.h"

namespace veltra_desktop {
namespace {

ve::SceneObject* withText(ve::Engine& world, const char* name, const char* text, ve::SceneObject* parent) {
    ve::SceneObject* o = world.createObject(name, parent);
    o->addComponent<ve::Text>()->setText(text);
    return o;
}

// The caption is a text on a child object. An empty caption creates no child at all, which is how
// a test gets a button that must fall back on its object's name.
ve::Button* button(ve::Engine& world, const char* name, const char* caption, ve::SceneObject* parent) {
    ve::SceneObject* o = world.createObject(name, parent);
    auto* b = o->addComponent<ve::Button>();
    if (*caption) withText(world, "Caption", caption, o);
    return b;
}

// Flattens each item into one line, such as "button (off) Fuel @1", so a whole list can be
// compared at once and a mismatch is readable. The "(off)" part appears for buttons alone.
std::vector<std::string> describe(const std::vector<PanelItem>& items) {
    std::vector<std::string> out;
    for (const PanelItem& item : items) {
        const char* kind = item.kind == PanelItem::Kind::Label    ? "label"
                           : item.kind == PanelItem::Kind::Button ? (item.pressable ? "button" : "button (off)")
                                                                  : "slider";
        out.push_back(std::string(kind) + " " + item.text + " @" + std::to_string(item.depth));
    }
    return out;
}

TEST(PanelTest, ListsTheActiveWidgetsUnderEachCanvasInHierarchyOrder) {
    ve::Engine world;
    ve::SceneObject* canvas = world.createObject("Canvas");
    withText(world, "Money", "$ 120", canvas);
    ve::SceneObject* menu = world.createObject("Menu", canvas);
    button(world, "Start", "Start", menu);
    button(world, "Throttle", "", menu);  // no caption: the object's name stands in
    button(world, "Fuel", "Fuel", menu)->setInteractable(false);
    button(world, "Hidden", "Hidden", menu)->object().setActive(false);
    withText(world, "Gauge", "", menu);  // nothing to show yet
    auto* damage = world.createObject("Damage", menu)->addComponent<ve::Slider>();
    damage->setMaxValue(4.0f);
    damage->setValue(1.0f);
    // This text has no canvas above it, so it must not be listed.
    withText(world, "Elsewhere", "not interface", nullptr);
    ve::SceneObject* shut = world.createObject("Canvas");
    withText(world, "Closed", "closed panel", shut);
    shut->setActive(false);
    withText(world, "Toast", "Saved", world.createObject("Canvas"));

    const std::vector<PanelItem> items = collectPanelItems(world.roots());
    EXPECT_EQ(describe(items), (std::vector<std::string>{
                                   "label $ 120 @0",
                                   "button Start @1",
                                   "button Throttle @1",
                                   "button (off) Fuel @1",
                                   "slider Damage @1",
                                   "label Saved @0",
                               }));
    // Item 4 is the slider: a value of 1 with a maximum of 4 fills a quarter of it.
    EXPECT_FLOAT_EQ(items[4].fraction, 0.25f);
}

TEST(PanelTest, LayoutStacksItemsSoEachPointHasAtMostOneButton) {
    ve::Engine world;
    ve::SceneObject* canvas = world.createObject("Canvas");
    withText(world, "Note", "two\nlines", canvas);
    button(world, "A", "A", canvas);
    button(world, "B", "B", world.createObject("Group", canvas));

    std::vector<PanelItem> items = collectPanelItems(world.roots());
    const PanelBox area{500, 0, 200, 400};
    // Stands in for real font measuring with 16 pixels a line and ignores the width, so the
    // expected heights do not depend on a font. "two\nlines" has one line break and measures 32.
    layoutPanel(items, area, [](const std::string& text, int) {
        return 16 * static_cast<int>(1 + std::count(text.begin(), text.end(), '\n'));
    });

    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].box.height, 32);
    EXPECT_EQ(items[1].box.y, items[0].box.y + 32 + kPanelGap);
    EXPECT_GE(items[1].box.height, kButtonMinHeight);
    EXPECT_GT(items[2].box.x, items[1].box.x);  // one level deeper
    for (const PanelItem& item : items) {
        EXPECT_GE(item.box.x, area.x);
        EXPECT_LE(item.box.x + item.box.width, area.x + area.width);
    }

    const PanelBox& b = items[2].box;
    EXPECT_EQ(buttonAt(items, b.x + 1, b.y + 1), &items[2]);
    // The right edge is exclusive: a box covers x up to, but not including, b.x + b.width.
    EXPECT_EQ(buttonAt(items, b.x + b.width, b.y), nullptr);     // just right of it
    EXPECT_EQ(buttonAt(items, b.x + 1, b.y - 1), nullptr);       // in the gap above
    EXPECT_EQ(buttonAt(items, items[0].box.x + 1, items[0].box.y + 1), nullptr);  // a label
}

}  // namespace
}  // namespace veltra_desktop
