/*
 * Checks how a tree of scene objects becomes a flat UiFrame of things to draw and places to press.
 * The fixture puts objects on a canvas by screen rectangle, and collect() lays the tree out and
 * gathers the frame, so a test can change a component and collect again to see the difference.
 * Draws are compared in order, as later ones cover earlier ones, while presses are looked up in
 * the same frame with targetAt. No window or renderer is needed.
 */
#include "desktop/interface_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/world.h"
#include "platform/image.h"
#include "platform/render.h"

namespace veltra_desktop {
namespace {

using ve::SceneObject;
using ve::UiRect;

// A canvas laid out at 1:1 on a 400 x 300 screen, and objects placed on it by pixel rectangles.
class InterfaceViewTest : public ::testing::Test {
protected:
    // The reference size equals the screen size given in collect(), so the scale is 1 and the
    // tests can state plain pixels.
    InterfaceViewTest() {
        canvas = world.createObject("Screen");
        canvas->addComponent<ve::Canvas>()->referenceSize = {400, 300};
    }

    // With anchors and pivot all at zero, an offset runs from the parent's corner to the object's.
    // A label at 20, 20 in a panel at 10, 10 thus gets the offset 10, 10. Without a parent the
    // object goes on the canvas, whose corner is the origin.
    SceneObject* at(const char* name, UiRect r, SceneObject* parent = nullptr) {
        SceneObject* o = world.createObject(name, parent ? parent : canvas);
        auto* layout = o->addComponent<ve::RectTransform>();
        layout->anchorMin = layout->anchorMax = layout->pivot = {0, 0};
        // Offsets are from the parent's corner; the tests give screen rectangles.
        const UiRect base = parent ? placed(parent) : UiRect{};
        layout->offset = {r.x - base.x, r.y - base.y};
        layout->size = {r.width, r.height};
        rects[o] = r;
        return o;
    }
    // Knows only objects made by at(); map::at throws for others, so a parent passed to at() must
    // itself come from there.
    UiRect placed(SceneObject* o) { return rects.at(o); }
    ve::Image* image(SceneObject* o, ve::Color c) {
        auto* i = o->addComponent<ve::Image>();
        i->setColor(c);
        return i;
    }
    // Layout has to run before gathering, as the frame takes its rectangles from it. Both are done
    // afresh on each call.
    UiFrame collect(const PointerLook& look = {}) {
        ve::layOutInterface(world.roots(), {400, 300});
        return collectInterface(world.roots(), look);
    }

    ve::Engine world;
    SceneObject* canvas = nullptr;
    std::map<SceneObject*, UiRect> rects;
};

// Of the five objects with something to show, the inactive one and the text with no words leave no
// draw, which makes three.
TEST_F(InterfaceViewTest, DrawsInHierarchyOrderAtTheLaidOutRectangles) {
    SceneObject* panel = at("Panel", {10, 10, 200, 100});
    image(panel, {0.1f, 0.1f, 0.1f, 0.8f});
    SceneObject* label = at("Label", {20, 20, 100, 30}, panel);
    auto* text = label->addComponent<ve::Text>();
    text->setText("Money");
    text->fontSize = 20;
    text->alignment = ve::TextAlignment::MiddleRight;
    text->padding = {6, 2};
    SceneObject* hidden = at("Hidden", {0, 0, 50, 50});
    image(hidden, {1, 0, 0, 1});
    hidden->setActive(false);
    SceneObject* empty = at("Empty", {0, 0, 50, 50});
    empty->addComponent<ve::Text>();  // nothing to write yet
    // A window canvas drawn over the screen, though it comes first in the scene.
    SceneObject* window = world.createObject("Window");
    window->addComponent<ve::Canvas>()->sortOrder = 5;
    image(window, {0, 0, 0, 0.5f});

    const UiFrame frame = collect();
    ASSERT_EQ(frame.draws.size(), 3u);
    EXPECT_EQ(frame.draws[0].kind, UiDraw::Kind::Fill);
    EXPECT_EQ(frame.draws[0].rect, (UiRect{10, 10, 200, 100}));
    EXPECT_EQ(frame.draws[1].kind, UiDraw::Kind::Text);
    // Padding of 6 by 2 is taken from both sides: x is 20 + 6, y is 20 + 2, the width 100 - 12 and
    // the height 30 - 4.
    EXPECT_EQ(frame.draws[1].rect, (UiRect{26, 22, 88, 26})) << "the rectangle less the padding";
    EXPECT_EQ(frame.draws[1].text, "Money");
    EXPECT_FLOAT_EQ(frame.draws[1].fontPixels, 20.0f);
    EXPECT_EQ(frame.draws[1].alignment, ve::TextAlignment::MiddleRight);
    EXPECT_EQ(frame.draws[2].rect, (UiRect{0, 0, 400, 300})) << "the window's root is the screen";
}

TEST_F(InterfaceViewTest, AVehiclePictureShowsItsMaterialsAndLiveries) {
    auto body = std::make_shared<ve::Material>("Body");
    body->setColor({0.9f, 0.7f, 0.1f, 1.0f});
    auto sticker = std::make_shared<ve::Material>("Sticker");
    // The order matters: the first material is drawn as the body over the whole rectangle, the
    // second as the sticker. They are shared pointers, so pictures set on them later show in the
    // next collect() without setting them again.
    at("Bus", {100, 100, 200, 100})->addComponent<ve::Renderer>()->setMaterials({body, sticker});

    // Paint only: the body's colour, and a sticker without a picture draws nothing.
    UiFrame frame = collect();
    ASSERT_EQ(frame.draws.size(), 1u);
    EXPECT_EQ(frame.draws[0].kind, UiDraw::Kind::Fill);
    EXPECT_FLOAT_EQ(frame.draws[0].colour.r, 0.9f);

    auto picture = std::make_shared<ve::Texture>(2, 2);
    body->setMainTexture(picture);
    // Both materials share one picture, so the two draws are told apart by their rectangles.
    sticker->setMainTexture(picture);
    frame = collect();
    ASSERT_EQ(frame.draws.size(), 2u);
    EXPECT_EQ(frame.draws[0].kind, UiDraw::Kind::Picture);
    EXPECT_EQ(frame.draws[0].rect, (UiRect{100, 100, 200, 100}));
    EXPECT_FLOAT_EQ(frame.draws[0].colour.r, 1.0f) << "a livery shows as picked, untinted";
    EXPECT_EQ(frame.draws[1].kind, UiDraw::Kind::Picture);
    const UiRect middle = frame.draws[1].rect;  // the sticker, in the middle 60%
    // A fifth of the 200 x 100 rectangle is left free on each side: 100 + 40 across and 100 + 20
    // down, leaving 120 x 60.
    EXPECT_NEAR(middle.x, 140, 1e-3);
    EXPECT_NEAR(middle.y, 120, 1e-3);
    EXPECT_NEAR(middle.width, 120, 1e-3);
    EXPECT_NEAR(middle.height, 60, 1e-3);
}

// Drawing and pressing are decided apart: the group's alpha fades what is drawn, while the
// animator's Visible flag decides whether a press can land.
TEST_F(InterfaceViewTest, GroupsFadeEverythingUnderThemAndAClosingOneTakesNoPresses) {
    SceneObject* window = at("Window", {100, 100, 200, 100});
    auto* group = window->addComponent<ve::CanvasGroup>();
    auto* animator = window->addComponent<ve::Animator>();
    SceneObject* ok = at("Ok", {120, 150, 80, 30}, window);
    image(ok, {0.2f, 0.6f, 0.3f, 0.8f});
    ok->addComponent<ve::Button>();

    group->alpha = 0.5f;
    animator->setBool("Visible", true);
    UiFrame frame = collect();
    ASSERT_EQ(frame.draws.size(), 1u);
    // The image's own alpha times the group's: 0.8 * 0.5.
    EXPECT_FLOAT_EQ(frame.draws[0].colour.a, 0.4f);
    ASSERT_NE(targetAt(frame, {130, 160}), nullptr);

    animator->setBool("Visible", false);  // closing: still fading out, no longer pressable
    frame = collect();
    EXPECT_EQ(frame.draws.size(), 1u);
    EXPECT_EQ(targetAt(frame, {130, 160}), nullptr);

    group->alpha = 0.0f;
    frame = collect();
    EXPECT_TRUE(frame.draws.empty()) << "nothing of a group at alpha 0 is drawn";
}

// Two steps are tested: the topmost target under the point wins, and then the nearest handler at
// or above it in the hierarchy gets the press. A plain image has no handler but still stops the
// press from reaching what lies behind.
TEST_F(InterfaceViewTest, APressGoesToTheNearestHandlerOfTheTopmostTarget) {
    SceneObject* behind = at("Behind", {0, 0, 400, 300});
    auto* behindButton = behind->addComponent<ve::Button>();
    SceneObject* panel = at("Panel", {100, 50, 200, 200});
    image(panel, {0.2f, 0.2f, 0.2f, 1});
    SceneObject* buy = at("Buy", {120, 200, 160, 40}, panel);
    auto* buyButton = buy->addComponent<ve::Button>();
    SceneObject* icon = at("Icon", {130, 205, 30, 30}, buy);
    image(icon, {1, 1, 1, 1});
    SceneObject* name = at("Name", {120, 60, 160, 40}, panel);
    auto* field = name->addComponent<ve::InputField>();

    const UiFrame frame = collect();
    // Null has two meanings here, no target at all or a target without a button, which is why the
    // panel's check below first asserts that there is a target.
    auto buttonAt = [&](float x, float y) {
        const UiTarget* t = targetAt(frame, {x, y});
        return t ? t->button.get() : nullptr;
    };
    // This point is inside the icon, at 130..160 x 205..235; the next one is on the button but
    // clear of the icon.
    EXPECT_EQ(buttonAt(140, 220), buyButton) << "the icon belongs to the button it sits on";
    EXPECT_EQ(buttonAt(250, 220), buyButton);
    EXPECT_EQ(buttonAt(20, 20), behindButton);
    ASSERT_NE(targetAt(frame, {200, 150}), nullptr) << "the panel takes presses on it";
    EXPECT_EQ(buttonAt(200, 150), nullptr) << "and passes them to nothing behind";
    ASSERT_NE(targetAt(frame, {200, 80}), nullptr);
    EXPECT_EQ(targetAt(frame, {200, 80})->field.get(), field);
}

TEST_F(InterfaceViewTest, AButtonsFaceShowsHoverHoldAndDisabled) {
    SceneObject* go = at("Go", {10, 10, 100, 40});
    const ve::Color face{0.2f, 0.4f, 0.6f, 1.0f};
    image(go, face);
    auto* button = go->addComponent<ve::Button>();
    // The look holds the button under the pointer first and the one held down second. at(0) throws
    // on a frame without draws, so a missing face fails the test instead of reading past the end.
    auto colourWith = [&](PointerLook look) { return collect(look).draws.at(0).colour; };

    EXPECT_EQ(colourWith({}), face);
    const ve::Color hovered = colourWith({button, nullptr});
    EXPECT_GT(hovered.r, face.r);
    EXPECT_GT(hovered.b, face.b);
    const ve::Color held = colourWith({button, button});
    EXPECT_LT(held.r, face.r);
    button->setInteractable(false);
    const ve::Color off = colourWith({button, nullptr});
    EXPECT_LT(off.a, face.a) << "a button that cannot be pressed does not light up";
    // Greyer means the channels lie closer together: the face's red and blue are 0.4 apart, and
    // the disabled ones must be less than that.
    EXPECT_LT(std::abs(off.r - off.b), std::abs(face.r - face.b)) << "and is greyer";
    button->colorTint = false;  // a face that keeps its look, such as a window's backdrop
    // The button is still disabled here, and hovered and held as well, so turning the tint off has
    // to override all three looks.
    EXPECT_EQ(colourWith({button, button}), face);
}

TEST_F(InterfaceViewTest, AFocusedFieldShowsACaretAfterItsText) {
    SceneObject* name = at("Name", {10, 10, 200, 40});
    auto* field = name->addComponent<ve::InputField>();
    SceneObject* shown = at("Text", {15, 10, 190, 40}, name);
    field->setTextComponent(shown->addComponent<ve::Text>());
    field->setText("Ana");
    EXPECT_EQ(shown->getComponent<ve::Text>()->text(), "Ana") << "the text component shows the field's text";

    auto carets = [&] {
        int n = 0;
        // The loop's reference to the draws member keeps the whole temporary frame alive until the
        // loop ends. Each comparison adds 0 or 1 to the count.
        for (const UiDraw& d : collect().draws) n += d.kind == UiDraw::Kind::Caret;
        return n;
    };
    EXPECT_EQ(carets(), 0);
    field->focus();
    EXPECT_EQ(carets(), 1);
    EXPECT_EQ(focusedField(world.roots()), field);
}

TEST_F(InterfaceViewTest, TheMinimapShowsItsExtentAndTheVehicleOnIt) {
    SceneObject* map = at("Minimap", {300, 0, 100, 100});
    auto* minimap = map->addComponent<ve::Minimap>();
    // The bus stands outside the canvas and has nothing to draw, so the minimap's is the one draw
    // in the frame.
    SceneObject* bus = world.createObject("Bus");
    bus->setPosition({30, 0, -40});
    minimap->setTarget(bus);

    const UiFrame frame = collect();
    ASSERT_EQ(frame.draws.size(), 1u);
    const UiDraw& draw = frame.draws[0];
    EXPECT_EQ(draw.kind, UiDraw::Kind::Minimap);
    EXPECT_EQ(draw.extentMin, ve::Vec2(-100, -100));
    EXPECT_TRUE(draw.hasMarker);
    // The map is seen from above: the marker takes the world's x and z, and the height is dropped.
    EXPECT_EQ(draw.marker, ve::Vec2(30, -40));
}

}  // namespace
}  // namespace veltra_desktop
