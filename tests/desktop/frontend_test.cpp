/*
 * Runs a real engine world with a front end that draws onto a software surface, and judges it by
 * the pixels it leaves and by what components hear. A test places objects, passes hand-made SDL
 * events to the front end, runs a frame through the fixture, then samples the picture at map
 * points turned into pixels by the front end's camera, or at canvas positions. Mouse, text and key
 * input is gathered between frames and acted on inside the next one, so assertions on it follow a
 * frame. Tests that click or point run a frame first, because a control has to be laid out before
 * the pointer can find it.
 */
#include "desktop/frontend.h"
#include "desktop/town_painter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <optional>
#include <vector>

#include "desktop/keys.h"
#include "engine/audio/audio_board.h"
#include "platform/navigation.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/vehicle.h"
#include "platform/focus.h"
#include "platform/layout.h"
#include "platform/widgets.h"
#include "support/colours.h"

namespace veltra_desktop {
namespace {

using ve::Rgba8;
using ve::Vec3;

// The middle of the surface is (320, 180). The canvas made by button() uses this same size as its
// reference, so one canvas unit is one pixel and tests can give rectangles and pointer positions
// in the same numbers.
constexpr int kWidth = 640;
constexpr int kHeight = 360;

using test::near;

// A listener for button presses that sits on an object in the world. It counts instead of setting
// a flag, so a press delivered twice shows up as 2.
class Counter : public ve::Component {
public:
    int hits = 0;
    void Hit() { ++hits; }
};

// Keeps each pause notice in order, so a repeated notice shows as an extra entry and not just as
// the same final state.
class PauseProbe : public ve::Component {
public:
    std::vector<bool> heard;

protected:
    void onApplicationPause(bool paused) override { heard.push_back(paused); }
};

// A world drawn by a front end onto a software surface, one frame at a time.
class FrontendTest : public ::testing::Test {
protected:
    // The frame's events are all in, as in the window's loop, then the frame runs.
    ve::Texture frame() {
        // There is no separate draw call: the front end draws during world.frame, so the surface
        // is captured after it and shows this frame.
        frontend.finishEvents();
        world.frame(kFrameTime);
        auto picture = capture(target.renderer());
        // A failed capture is recorded without stopping the test, since a fatal assertion cannot
        // be used in a function that returns a value. The caller then gets an empty texture.
        EXPECT_TRUE(picture) << picture.error().message;
        return picture ? *picture : ve::Texture();
    }
    // Uses the camera as it stands at the time of the call, so the picture should come from the
    // latest frame. The cast drops the fraction, which can land one pixel beside a thin line; the
    // tests for thin marks look at neighbouring pixels too.
    Rgba8 pixelAt(const ve::Texture& picture, Vec3 where) const {
        const ve::Vec2 s = frontend.camera().toScreen(where);
        return picture.at(static_cast<int>(s.x), static_cast<int>(s.y));
    }
    // The object has no parent, so its local position is its position in the world. The tag
    // doubles as its name.
    ve::SceneObject* place(const char* tag, Vec3 position) {
        ve::SceneObject* o = world.createObject(tag);
        o->setTag(tag);
        o->setLocalPosition(position);
        return o;
    }
    // The size goes into the collider and the scale is left alone. Roads, pavements and crossings
    // are sized by their scale instead, through place().
    ve::SceneObject* block(const char* tag, Vec3 position, Vec3 size, bool trigger = false) {
        ve::SceneObject* o = place(tag, position);
        auto* c = o->addComponent<ve::BoxCollider>();
        c->setSize(size);
        c->setTrigger(trigger);
        return o;
    }
    // Fills the button part of the event, so it suits button-down and button-up types; motion() is
    // the one for pointer moves.
    SDL_Event mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) const {
        SDL_Event e{};
        e.type = type;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    SDL_Event motion(int x, int y) const {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        return e;
    }
    // Sets the key code, which follows the label on the key, and not the scan code, which follows
    // its place on the keyboard.
    SDL_Event key(Uint32 type, SDL_Keycode code, bool repeat = false) const {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = code;
        e.key.repeat = repeat ? 1 : 0;
        return e;
    }

    // A button at (400, 250), 200 x 80, on a canvas laid out at the surface's own size.
    ve::SceneObject* button(const char* name, ve::Color colour) {
        // The first button makes the canvas and later ones share it. Every button gets the same
        // rectangle, so a second one covers the first; the slider tests use this for a backdrop.
        if (!canvas) {
            canvas = world.createObject("Screen");
            canvas->addComponent<ve::Canvas>()->referenceSize = {kWidth, kHeight};
        }
        ve::SceneObject* o = world.createObject(name, canvas);
        auto* r = o->addComponent<ve::RectTransform>();
        // With both anchors and the pivot at zero, the offset is the distance from the canvas's
        // top left corner. The button therefore covers x 400 to 599 and y 250 to 329.
        r->anchorMin = r->anchorMax = r->pivot = {0, 0};
        r->offset = {400, 250};
        r->size = {200, 80};
        o->addComponent<ve::Image>()->setColor(colour);
        o->addComponent<ve::Button>();
        return o;
    }

    // The order of these members matters. The front end is built from the world, the target's
    // renderer and the fonts, so it comes after them, and as members are destroyed in reverse it
    // goes before anything it was given.
    ve::Engine world;
    ve::SceneObject* canvas = nullptr;
    Fonts fonts;
    SurfaceTarget target{kWidth, kHeight};
    Frontend frontend{world, target.renderer(), &fonts};
};

TEST_F(FrontendTest, MapFollowsTheVehicleAndDrawsWhatItShows) {
    // Checked first because nothing can be drawn without a renderer, and SDL's own message tells
    // why it is missing.
    ASSERT_NE(target.renderer(), nullptr) << SDL_GetError();
    ve::SceneObject* bus = block("Vehicle", {30, 0, 40}, {2, 1, 4});
    bus->addComponent<ve::Rigidbody>();
    bus->addComponent<ve::VehicleController>();
    // The road is 8 wide and centred on the bus, so it covers x 26 to 34 with its centre line at x
    // 30.
    place("Road", {30, 0, 40})->setLocalScale({8, 0.1f, 300});
    block("Building", {15, 0, 40}, {6, 1, 6});
    block("Traffic", {30, 0, 55}, {2, 1, 4});
    place("Passenger", {22, 0, 46});

    const ve::Texture picture = frame();
    ASSERT_FALSE(picture.empty());
    const ve::Vec2 centre = frontend.camera().toScreen(Vec3(30, 0, 40));
    // Half of 640 by 360, so (320, 180).
    EXPECT_FLOAT_EQ(centre.x, kWidth / 2.0f) << "the map fills the window, the standing bus in its middle";
    EXPECT_FLOAT_EQ(centre.y, kHeight / 2.0f);

    // A vehicle without a drawing of its own: its paint, and the windscreen across its front.
    EXPECT_TRUE(near(pixelAt(picture, {30, 0, 39}), palette::kVehicle));
    // The bus covers z 38 to 42 and faces +z. At z 41.6 the sample is 0.4 behind its front edge,
    // while z 39 above is well back on the paint.
    EXPECT_TRUE(near(pixelAt(picture, {30, 0, 41.6f}), look::kWindscreen));
    EXPECT_TRUE(near(pixelAt(picture, {30, 0, 55}), palette::kTraffic));
    EXPECT_TRUE(near(pixelAt(picture, {31.5f, 0, 48}), look::kAsphalt)) << "between the centre line and the edge line";
    const ve::Vec2 dash = frontend.camera().toScreen(Vec3(30, 0, 49.5f));
    bool marked = false;
    // The centre line is thin and the cast to whole pixels may miss it by one, so the pixels to
    // the left and right count as well.
    for (int dx = -1; dx <= 1; ++dx) marked |= near(picture.at(static_cast<int>(dash.x) + dx, static_cast<int>(dash.y)), look::kMarking);
    EXPECT_TRUE(marked) << "a dash of the centre line";
    // Here and for the passenger the exact colour is left open; it is enough that something covers
    // the ground.
    EXPECT_FALSE(near(pixelAt(picture, {15, 0, 40}), palette::kGround)) << "the building's roof";
    EXPECT_FALSE(near(pixelAt(picture, {22, 0, 46}), palette::kGround)) << "the passenger";
    EXPECT_TRUE(near(pixelAt(picture, {45, 0, 40}), palette::kGround));
}

// Where two roads meet, the pavement's corner is rounded off: the road fills it up to an arc with
// the kerb along it, and the straight kerbs stop where the arc begins rather than run on into the
// road beside it.
TEST_F(FrontendTest, ARoundedCornersKerbFollowsItsCurveAndNoStraightKerbRunsPastIt) {
    ASSERT_NE(target.renderer(), nullptr) << SDL_GetError();
    // The map follows the bus, so standing it at (-3, -3) keeps the junction in view. It covers x
    // -4 to -2 and z -5 to -1, clear of the corner being sampled.
    ve::SceneObject* bus = block("Vehicle", {-3, 0, -3}, {2, 1, 4});
    bus->addComponent<ve::Rigidbody>();
    bus->addComponent<ve::VehicleController>();
    // The two roads cross at the origin and are 12 wide, so their edges lie at 6 and -6 on both
    // axes.
    place("Road", {0, 0, 0})->setLocalScale({12, 0.1f, 100});
    place("Road", {0, 0, 0})->setLocalScale({100, 0.1f, 12});
    // The pavement round the block north-east of the junction, its corner at (6, 6).
    for (const auto& [at, size] : {std::pair{Vec3(20, 0, 8), Vec3(28, 0.1f, 4)}, {Vec3(8, 0, 22), Vec3(4, 0.1f, 24)}}) {
        // The two pieces form an L: the first covers x 6 to 34 and z 6 to 10, the second x 6 to 10
        // and z 10 to 34. They meet without overlapping, and the outer corner is where the road
        // edges cross.
        ve::SceneObject* pavement = place("Pavement", at);
        pavement->setLocalScale(size);
        pavement->addComponent<ve::NavMeshSurface>();
    }

    const ve::Texture picture = frame();
    // The kerb lies just on the road's side of the pavement edge at 6, so 5.88 is on it. At 14
    // along the edge the sample is far from the rounded corner.
    EXPECT_TRUE(near(pixelAt(picture, {5.88f, 0, 14}), look::kKerb)) << "the straight kerb";
    EXPECT_TRUE(near(pixelAt(picture, {20, 0, 5.88f}), look::kKerb));
    // Both this point and the next are on the diagonal through the corner at (6, 6). This one is
    // about 1.12 from it and the next about 0.42, so the road has to reach past the old corner and
    // the kerb has to curve behind it.
    EXPECT_TRUE(near(pixelAt(picture, {6.79f, 0, 6.79f}), look::kKerb)) << "the kerb round the corner";
    EXPECT_TRUE(near(pixelAt(picture, {6.3f, 0, 6.3f}), look::kAsphalt)) << "the road inside the curve";
    EXPECT_TRUE(near(pixelAt(picture, {8, 0, 14}), look::kPavement));
    // These points lie on the lines of the straight kerbs, 0.8 past the corner, where a kerb that
    // ran right up to the corner would still be drawn. All nine pixels round each must be asphalt,
    // so rounding cannot hide a leftover line.
    for (const Vec3 spur : {Vec3(5.88f, 0, 6.8f), Vec3(6.8f, 0, 5.88f)}) {
        const ve::Vec2 s = frontend.camera().toScreen(spur);
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                EXPECT_TRUE(near(picture.at(static_cast<int>(s.x) + dx, static_cast<int>(s.y) + dy), look::kAsphalt))
                    << "no straight kerb beside the curve, at " << spur.x << ", " << spur.z;
            }
        }
    }
}

// A zebra over a road stands clear of the kerbs on both sides, and the traffic coming up to it on
// either side (keeping to the right) has a give-way line across its lane, not across the other.
TEST_F(FrontendTest, AZebraStandsClearOfTheKerbsWithAGiveWayLineOnEachLaneComingUpToIt) {
    ASSERT_NE(target.renderer(), nullptr) << SDL_GetError();
    ve::SceneObject* bus = block("Vehicle", {0, 0, -6}, {2, 1, 4});
    bus->addComponent<ve::Rigidbody>();
    bus->addComponent<ve::VehicleController>();
    place("Road", {0, 0, 0})->setLocalScale({12, 0.1f, 100});
    // The pavements are 4 wide, so their inner edges fall at x -6 and 6, exactly on the road's
    // edges.
    for (const float side : {-8.0f, 8.0f}) {
        ve::SceneObject* pavement = place("Pavement", {side, 0, 0});
        pavement->setLocalScale({4, 0.1f, 100});
        pavement->addComponent<ve::NavMeshSurface>();
    }
    ve::SceneObject* zebra = place("Crossing", {0, 0, 8});
    // The crossing is 14 wide over a road of 12, so it reaches 1 onto each pavement. The stripes
    // must nevertheless stop short of the kerbs, which the samples at 5.85 check.
    zebra->setLocalScale({14, 0.1f, 3});
    zebra->addComponent<ve::NavMeshSurface>();

    const ve::Texture picture = frame();
    EXPECT_TRUE(near(pixelAt(picture, {0.55f, 0, 8}), look::kMarking)) << "a stripe";
    for (const float side : {-5.85f, 5.85f}) {
        EXPECT_TRUE(near(pixelAt(picture, {side, 0, 8}), look::kKerb)) << "the kerb past the stripes, at " << side;
    }
    // Northbound traffic keeps to the east half, southbound to the west; the zebra spans z 6.5 to 9.5.
    EXPECT_TRUE(near(pixelAt(picture, {2.5f, 0, 5.3f}), look::kMarking)) << "give way, coming north";
    EXPECT_TRUE(near(pixelAt(picture, {-2.5f, 0, 5.3f}), look::kAsphalt)) << "the lane leaving it";
    EXPECT_TRUE(near(pixelAt(picture, {-2.5f, 0, 10.7f}), look::kMarking)) << "give way, coming south";
    EXPECT_TRUE(near(pixelAt(picture, {2.5f, 0, 10.7f}), look::kAsphalt));
}

TEST_F(FrontendTest, ABusIsPaintedWithItsMaterialsAndLiveriesUnderItsWindscreen) {
    // The bus covers x -2 to 2 and z -4 to 4, so (-1.2, -3) is near a rear corner, (0, -1) near
    // the middle and (0, 3.6) just behind the front edge.
    ve::SceneObject* bus = block("Vehicle", {0, 0, 0}, {4, 1, 8});
    bus->addComponent<ve::Rigidbody>();
    bus->addComponent<ve::VehicleController>();
    auto body = std::make_shared<ve::Material>("Body");
    body->setColor({0.0f, 0.5f, 1.0f, 1.0f});
    auto sticker = std::make_shared<ve::Material>("Sticker");
    // The order counts: the body comes first and the sticker after it, to be painted on top.
    bus->addComponent<ve::Renderer>()->setMaterials({body, sticker});

    // No livery yet: the body's paint, and a sticker with no picture shows nothing.
    const Rgba8 paint{0, 128, 255, 255};
    ve::Texture picture = frame();
    EXPECT_TRUE(near(pixelAt(picture, {-1.2f, 0, -3}), paint));
    EXPECT_TRUE(near(pixelAt(picture, {0, 0, -1}), paint));

    // A body livery covers the roof untinted, the sticker sits in its middle, and the windscreen
    // stays over the front whatever is painted.
    auto solid = [](Rgba8 c) {
        // One colour all over, so a sample does not depend on how the picture is stretched or
        // turned on the roof.
        auto t = std::make_shared<ve::Texture>(8, 8);
        for (Rgba8& p : t->pixels()) p = c;
        return t;
    };
    // The renderer shares these materials, so changing them here is enough for the next frame. The
    // body colour still has no red in it: were the livery multiplied by it, its red of 200 would
    // come out as 0.
    body->setMainTexture(solid({200, 30, 30, 255}));
    sticker->setMainTexture(solid({20, 200, 40, 255}));
    picture = frame();
    EXPECT_TRUE(near(pixelAt(picture, {-1.2f, 0, -3}), {200, 30, 30, 255})) << "the livery near the rear corner";
    EXPECT_TRUE(near(pixelAt(picture, {0, 0, -1}), {20, 200, 40, 255})) << "the sticker in the middle";
    EXPECT_TRUE(near(pixelAt(picture, {0, 0, 3.6f}), look::kWindscreen)) << "the windscreen at the front";
}

TEST_F(FrontendTest, WithoutAVehicleTheMapFitsTheScene) {
    // The two buildings are 200 apart, so a view holding both has at most about 3 pixels to a
    // unit. The point halfway between them, (0, 30), is bare ground.
    block("Building", {-100, 0, 0}, {10, 1, 10});
    block("Building", {100, 0, 60}, {10, 1, 10});

    const ve::Texture picture = frame();
    EXPECT_FALSE(near(pixelAt(picture, {-100, 0, 0}), palette::kGround));
    EXPECT_FALSE(near(pixelAt(picture, {100, 0, 60}), palette::kGround));
    EXPECT_TRUE(near(pixelAt(picture, {0, 0, 30}), palette::kGround));
}

TEST_F(FrontendTest, AButtonIsDrawnAtItsRectangleInItsColourWithItsCaption) {
    ve::SceneObject* go = button("Go", {0.9f, 0.2f, 0.1f, 1.0f});
    world.createObject("Caption", go)->addComponent<ve::Text>()->setText("Go");

    const ve::Texture picture = frame();
    const ve::UiRect r = ve::rectOf(*go);
    // Fatal, because the pixel positions below mean nothing if the button is somewhere else.
    ASSERT_EQ(r, (ve::UiRect{400, 250, 200, 80}));
    // 0.9, 0.2 and 0.1 times 255 give 230, 51 and 26 after rounding. Five pixels in from the
    // corner is clear of the caption.
    EXPECT_TRUE(near(picture.at(405, 255), {230, 51, 26, 255})) << "inside, near its corner";
    // Clear of the focus ring, which stands a few pixels round the only button there is.
    EXPECT_TRUE(near(picture.at(390, 255), palette::kGround)) << "left of it";
    EXPECT_TRUE(near(picture.at(405, 340), palette::kGround)) << "below it";
    int bright = 0;
    for (int y = 250; y < 330; ++y) {
        for (int x = 400; x < 600; ++x) {
            const Rgba8 p = picture.at(x, y);
            // The button's own green is 51 and its blue 26, so neither passes 200 and what is
            // counted belongs to the letters.
            if (p.r > 240 && p.g > 200 && p.b > 200) ++bright;
        }
    }
    EXPECT_GT(bright, 10) << "the caption's letters, white by default";
}

// A text too long for its box is drawn smaller instead of over its neighbours: a sentence whose
// wrapped lines are taller than the box, and one word wider than it.
TEST_F(FrontendTest, ATextTooLongForItsBoxIsDrawnSmallerInsideIt) {
    for (const char* words : {"Your progress could not be saved. Free some space on the disk and try again, please.",
                              "Supercalifragilisticexpialidocious"}) {
        SCOPED_TRACE(words);
        // The box is fully transparent, so the bright pixels counted below come from the text and
        // not from its background.
        ve::SceneObject* box = button("Box", {0.0f, 0.0f, 0.0f, 0.0f});
        box->getComponent<ve::RectTransform>()->size = {160, 60};
        auto* text = box->addComponent<ve::Text>();
        text->setText(words);
        text->fontSize = 20;

        const ve::Texture picture = frame();
        int inside = 0;
        int outside = 0;
        // The search starts 50 pixels above and to the left of the box and runs to the window's
        // right and bottom edges, so letters that spill out on any side are found.
        for (int y = 200; y < kHeight; ++y) {
            for (int x = 350; x < kWidth; ++x) {
                const Rgba8 p = picture.at(x, y);
                if (p.r < 200 || p.g < 200 || p.b < 200) continue;
                const bool inBox = x >= 400 && x < 560 && y >= 250 && y < 310;
                ++(inBox ? inside : outside);
            }
        }
        EXPECT_GT(inside, 20) << "its letters";
        EXPECT_EQ(outside, 0) << "nothing spills out";
        // Both rounds share one world and one rectangle. Left active, the first text would be
        // counted along with the second.
        box->setActive(false);
    }
}

TEST_F(FrontendTest, AClickOnAButtonPressesItInTheNextInputPhase) {
    ve::SceneObject* go = button("Go", {0.2f, 0.4f, 0.8f, 1.0f});
    auto* counter = go->addComponent<Counter>();
    go->getComponent<ve::Button>()->addListener(counter, &Counter::Hit);
    // Lays the button out, so that the clicks below have a rectangle to hit.
    frame();
    const int inX = 500;
    const int inY = 290;
    // The button ends at y 330, so this is 20 below it at the same x.
    const int outY = 350;

    struct Case {
        const char* what;
        int downY;
        int upY;
        Uint8 button;
        int presses;
    };
    for (const Case& c : {Case{"down and up on it", inY, inY, SDL_BUTTON_LEFT, 1},
                          Case{"slid off before the release", inY, outY, SDL_BUTTON_LEFT, 0},
                          Case{"only released on it", outY, inY, SDL_BUTTON_LEFT, 0},
                          Case{"another mouse button", inY, inY, SDL_BUTTON_RIGHT, 0}}) {
        // The cases share one button and one counter, so each starts again from zero.
        counter->hits = 0;
        // Press and release both arrive before the frame runs, so a click shorter than a frame
        // must still count.
        frontend.handleEvent(mouse(SDL_MOUSEBUTTONDOWN, inX, c.downY, c.button));
        frontend.handleEvent(mouse(SDL_MOUSEBUTTONUP, inX, c.upY, c.button));
        EXPECT_EQ(counter->hits, 0) << c.what << ": nothing happens between frames";
        frame();
        EXPECT_EQ(counter->hits, c.presses) << c.what;
    }
}

TEST_F(FrontendTest, AButtonBrightensUnderThePointer) {
    button("Go", {0.2f, 0.4f, 0.6f, 1.0f});
    // The colour before any pointer event, to compare the lit and dimmed faces with.
    const Rgba8 face = frame().at(405, 255);
    SDL_Event moved{};
    moved.type = SDL_MOUSEMOTION;
    moved.motion.x = 500;
    moved.motion.y = 290;
    frontend.handleEvent(moved);
    const Rgba8 lit = frame().at(405, 255);
    // A margin of 20 keeps a rounding difference from passing as a highlight.
    EXPECT_GT(lit.r, face.r + 20);
    EXPECT_GT(lit.b, face.b + 20);
    moved.motion.y = 20;
    frontend.handleEvent(moved);
    EXPECT_TRUE(near(frame().at(405, 255), face)) << "and dims again when it leaves";
}

TEST_F(FrontendTest, ThePointerComingOntoAButtonThatCanBePressedTicksOnce) {
    ve::Button* go = button("Go", {0.2f, 0.4f, 0.6f, 1.0f})->getComponent<ve::Button>();
    const ve::detail::AudioBoard& board = ve::detail::AudioBoard::of(world);
    frame();
    SDL_Event moved{};
    moved.type = SDL_MOUSEMOTION;
    // Runs a frame for each move, so the button sees every position and not just the last one.
    auto pointAt = [&](int y) {
        moved.motion.x = 500;
        moved.motion.y = y;
        frontend.handleEvent(moved);
        frame();
    };
    pointAt(290);
    pointAt(280);  // still on it
    EXPECT_EQ(board.playedCount("Sounds/Hover.wav"), 1u);
    pointAt(20);
    // Switched off while the pointer is away. The next move is then a fresh arrival, which would
    // have ticked on a button that can be pressed.
    go->setInteractable(false);
    pointAt(290);
    EXPECT_EQ(board.playedCount("Sounds/Hover.wav"), 1u) << "a button that cannot be pressed is silent";
}

// A volume slider as the settings build it: a track that carries the slider and a button, over
// the button's rectangle (400 to 600 across), with every value it is given heard.
class SliderTest : public FrontendTest {
protected:
    // The track takes the button's rectangle, so a pointer at x stands for (x - 400) / 200, held
    // between 0 and 1. The subscription is declared after the list its callback fills, and so is
    // destroyed before it.
    SliderTest() {
        ve::SceneObject* track = button("Volume", {0.3f, 0.3f, 0.3f, 1.0f});
        slider = track->addComponent<ve::Slider>();
        listening = slider->valueChanged().subscribe([this](float v) { heard.push_back(v); });
    }
    void press(int x) { frontend.handleEvent(mouse(SDL_MOUSEBUTTONDOWN, x, 290)); }
    void release(int x) { frontend.handleEvent(mouse(SDL_MOUSEBUTTONUP, x, 290)); }

    ve::Slider* slider = nullptr;
    std::vector<float> heard;
    ve::Subscription listening;
};

TEST_F(SliderTest, APressSetsTheValueFromThePointerAndADragMovesItUntilTheRelease) {
    frame();
    press(450);
    EXPECT_TRUE(heard.empty()) << "nothing happens between frames";
    frame();
    // (450 - 400) / 200 is 0.25. This and the other expected values are exact in binary, so they
    // can be compared for equality.
    EXPECT_EQ(heard, std::vector<float>{0.25f});
    EXPECT_EQ(ve::focus::focused(), slider->getComponent<ve::Button>()) << "the keys go on from the slider";
    // However often the pointer moves in a frame, the slider takes its last value once.
    frontend.handleEvent(motion(550, 290));
    // 175 / 200 is 0.875. The move to 550 just before would have given 0.75, and its absence from
    // the list shows that the last position in the frame wins.
    frontend.handleEvent(motion(575, 200));  // off the track's height, still held
    frame();
    frontend.handleEvent(motion(575, 320));  // no new value: nothing sent
    frame();
    frontend.handleEvent(motion(900, 290));  // past the end: the maximum
    frame();
    // The release counts as a position too: 300 is left of the track, which gives the minimum, 0.
    release(300);
    frame();
    // Would send 0.5 if the drag were still going on.
    frontend.handleEvent(motion(500, 290));
    frame();
    EXPECT_EQ(heard, (std::vector<float>{0.25f, 0.875f, 1.0f, 0.0f})) << "the release ends the drag";
}

TEST_F(SliderTest, ASliderThatCannotTakeThePressIsNotMoved) {
    ve::Button* own = slider->getComponent<ve::Button>();
    // Each case blocks the slider in one way with before and lifts the block again with after, so
    // that the next case is tested for its own reason alone.
    struct Case {
        const char* what;
        std::function<void()> before;
        std::function<void()> after;
    };
    // Shared by the two steps of the last case: one sets it, the other hides the same object.
    ve::SceneObject* cover = nullptr;
    const Case cases[] = {
        {"not interactable", [&] { own->setInteractable(false); }, [&] { own->setInteractable(true); }},
        {"under a group that takes no presses", [&] { canvas->addComponent<ve::CanvasGroup>()->interactable = false; },
         [&] { canvas->getComponent<ve::CanvasGroup>()->interactable = true; }},
        {"covered by a window's backdrop",
         [&] { cover = button("Backdrop", {0, 0, 0, 0.5f}); },
         [&] { cover->setActive(false); }},
    };
    for (const Case& c : cases) {
        heard.clear();
        c.before();
        // Lets the block take effect, and lays out the backdrop, before the pointer comes down.
        frame();
        press(450);
        // A slider that took this press would end at 150 / 200, or 0.75, and the list would not be
        // empty.
        frontend.handleEvent(motion(550, 290));
        release(550);
        frame();
        EXPECT_TRUE(heard.empty()) << c.what;
        c.after();
    }
    // Taken away in the middle of a drag, it keeps the value it had.
    heard.clear();
    frame();
    press(450);
    frame();
    own->setInteractable(false);
    // The drag has to end in this one frame. The button can be pressed again before the next, yet
    // neither the move to 550 nor the one to 575 is picked up, so the list stays at 0.25.
    frame();
    frontend.handleEvent(motion(550, 290));
    own->setInteractable(true);
    frame();
    frontend.handleEvent(motion(575, 290));
    frame();
    EXPECT_EQ(heard, std::vector<float>{0.25f});
}

// A switch is a button whose face holds a slider: a click presses the button, which flips it, and a
// drag across the face does not move the handle.
TEST_F(FrontendTest, AClickOnASwitchPressesItsButtonAndDoesNotDragItsHandle) {
    ve::SceneObject* face = button("Switch", {0.3f, 0.3f, 0.3f, 1.0f});
    auto* counter = face->addComponent<Counter>();
    face->getComponent<ve::Button>()->addListener(counter, &Counter::Hit);
    ve::SceneObject* track = world.createObject("Track", face);
    auto* fill = track->addComponent<ve::RectTransform>();
    // Anchored from corner to corner, the track fills the face, so a press on the face is also
    // over the slider.
    fill->anchorMin = {0, 0};
    fill->anchorMax = {1, 1};
    auto* handle = track->addComponent<ve::Slider>();
    ve::SceneObject* knob = world.createObject("Handle", track);
    handle->handleRect = knob->addComponent<ve::RectTransform>();
    knob->addComponent<ve::Image>();
    frame();
    // From 410 to 590 would drag a free slider from 0.05 to 0.95. Both ends are on the face, so
    // the button still gets its click.
    frontend.handleEvent(mouse(SDL_MOUSEBUTTONDOWN, 410, 290));
    frontend.handleEvent(motion(590, 290));
    frontend.handleEvent(mouse(SDL_MOUSEBUTTONUP, 590, 290));
    frame();
    EXPECT_EQ(counter->hits, 1);
    EXPECT_EQ(handle->value(), 0.0f);
}

TEST_F(FrontendTest, AClickFocusesAFieldThatThenTakesTypingUntilAClickElsewhere) {
    ve::SceneObject* name = button("Name", {1, 1, 1, 1});
    name->getComponent<ve::Button>()->setEnabled(false);  // the field, not a button, takes the click
    auto* field = name->addComponent<ve::InputField>();
    ve::SceneObject* shown = world.createObject("Text", name);
    field->setTextComponent(shown->addComponent<ve::Text>());
    frame();
    // The event holds its text in a small fixed array; snprintf cuts a longer string to fit and
    // ends it properly.
    auto text = [](const char* typed) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::snprintf(e.text.text, sizeof e.text.text, "%s", typed);
        return e;
    };

    frontend.handleEvent(text("lost"));  // no field has focus yet
    frontend.handleEvent(mouse(SDL_MOUSEBUTTONDOWN, 500, 290));
    frontend.handleEvent(mouse(SDL_MOUSEBUTTONUP, 500, 290));
    frame();
    ASSERT_TRUE(field->isFocused());
    // The last letter takes two bytes in UTF-8, so this is three characters in four bytes.
    // Removing a single byte with backspace would leave half a letter behind.
    frontend.handleEvent(text("Zo\xc3\xab"));
    frontend.handleEvent(key(SDL_KEYDOWN, SDLK_w));  // a letter typed is text, not a driving key
    frame();
    EXPECT_EQ(field->text(), "Zo\xc3\xab");
    EXPECT_FALSE(world.keyDown(ve::Key::W));
    frontend.handleEvent(key(SDL_KEYDOWN, SDLK_BACKSPACE));
    frame();
    EXPECT_EQ(field->text(), "Zo") << "backspace takes a whole character";
    EXPECT_EQ(shown->getComponent<ve::Text>()->text(), "Zo");
    frontend.handleEvent(key(SDL_KEYDOWN, SDLK_RETURN));
    frame();
    EXPECT_TRUE(world.keyDown(ve::Key::Return)) << "Return still reaches the game, to submit";

    // A point outside the field, with nothing under it, is enough to take the focus away.
    frontend.handleEvent(mouse(SDL_MOUSEBUTTONDOWN, 20, 20));
    frontend.handleEvent(mouse(SDL_MOUSEBUTTONUP, 20, 20));
    frame();
    EXPECT_FALSE(field->isFocused());
}

// The caret of a waiting field blinks, half a second lit and half dark, and lights at once when the
// text changes, also in a window that skips unchanged frames.
TEST_F(FrontendTest, TheCaretBlinksWhileTheFieldWaitsAndLightsAtEachChange) {
    // With unchanged frames skipped, the caret blinks on the surface only if its turning on or off
    // counts as a change to the picture.
    frontend.setSkipUnchangedFrames(true);
    ve::SceneObject* name = button("Name", {0.1f, 0.1f, 0.1f, 1.0f});
    name->getComponent<ve::Button>()->setEnabled(false);
    auto* field = name->addComponent<ve::InputField>();
    field->setTextComponent(world.createObject("Text", name)->addComponent<ve::Text>());
    frame();  // laid out, so the click finds the field
    frontend.handleEvent(mouse(SDL_MOUSEBUTTONDOWN, 500, 290));
    frontend.handleEvent(mouse(SDL_MOUSEBUTTONUP, 500, 290));
    frame();
    ASSERT_TRUE(field->isFocused());

    // The caret and the letters are white on the dark field.
    auto brightAfterAFrame = [&] {
        // Runs the world directly, as no events are waiting. Each call also moves the caret's
        // clock on by one frame.
        world.frame(kFrameTime);
        auto picture = capture(target.renderer());
        int bright = 0;
        for (int y = 250; picture && y < 330; ++y) {
            for (int x = 400; x < 600; ++x) bright += picture->at(x, y).r > 200;
        }
        return bright;
    };
    auto wait = [&](double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrameTime); ++i) world.frame(kFrameTime);
    };
    EXPECT_GT(brightAfterAFrame(), 10) << "lit when focused";
    // Counted from the focus, the samples fall at about 0.6 s (dark), 1.1 s (lit) and 1.6 s
    // (dark), each well inside its half second, so the extra frames spent on sampling do not
    // matter.
    wait(0.6);
    EXPECT_EQ(brightAfterAFrame(), 0) << "dark in the second half second";
    wait(0.5);
    EXPECT_GT(brightAfterAFrame(), 10) << "lit again in the next period";
    wait(0.5);
    // Fatal, because the change below has to come while the caret is dark; if it were already lit,
    // finding it lit would prove nothing.
    ASSERT_EQ(brightAfterAFrame(), 0);
    field->setText("A");
    const int letterAndCaret = brightAfterAFrame();
    wait(0.6);
    // The letter is in both pictures, so the difference of more than 10 pixels is the caret, which
    // has gone dark again 0.6 s after the change.
    EXPECT_GT(letterAndCaret, brightAfterAFrame() + 10) << "a change lights it at once";
}

TEST_F(FrontendTest, AWindowSkipsDrawingFramesThatWouldShowTheSame) {
    frontend.setSkipUnchangedFrames(true);
    ve::SceneObject* go = button("Go", {0.2f, 0.4f, 0.8f, 1.0f});
    frame();
    EXPECT_TRUE(frontend.drewLastFrame());
    frame();
    EXPECT_FALSE(frontend.drewLastFrame()) << "nothing changed";
    go->getComponent<ve::Image>()->setColor({0.9f, 0.1f, 0.1f, 1.0f});
    // The new colour has to reach the surface, so the skip must notice a changed component as well
    // as new input.
    EXPECT_TRUE(near(frame().at(405, 255), {230, 26, 26, 255}));
    EXPECT_TRUE(frontend.drewLastFrame());

    SDL_Event exposed{};
    // Nothing in the world has changed here, but the window's contents may have been lost while it
    // was covered, so the skip must give way.
    exposed.type = SDL_WINDOWEVENT;
    exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
    frontend.handleEvent(exposed);
    frame();
    EXPECT_TRUE(frontend.drewLastFrame()) << "an uncovered window is drawn again";
}

TEST_F(FrontendTest, KeysReachTheWorldOnceForEachChange) {
    frontend.handleEvent(key(SDL_KEYDOWN, SDLK_w));
    frame();
    // keyDown marks the frame in which the key went down, while keyHeld lasts until it is let go;
    // the two are told apart by the repeat below.
    EXPECT_TRUE(world.keyDown(ve::Key::W));
    EXPECT_TRUE(world.keyHeld(ve::Key::W));

    frontend.handleEvent(key(SDL_KEYDOWN, SDLK_w, /*repeat=*/true));
    frame();
    EXPECT_FALSE(world.keyDown(ve::Key::W)) << "a repeat is not a new press";
    EXPECT_TRUE(world.keyHeld(ve::Key::W));

    frontend.handleEvent(key(SDL_KEYUP, SDLK_w));
    frontend.handleEvent(key(SDL_KEYDOWN, SDLK_F1));  // no game key: ignored
    frame();
    EXPECT_TRUE(world.keyUp(ve::Key::W));
    EXPECT_FALSE(world.keyHeld(ve::Key::W));
}

TEST(KeysTest, SdlKeysByLabel) {
    // Keypad digits and the keypad's Enter share a key with their main counterparts, and the left
    // Shift and right Alt map to keys without a side. Keys the game does not know give no value.
    const std::vector<std::pair<SDL_Keycode, std::optional<ve::Key>>> cases{
        {SDLK_a, ve::Key::A},           {SDLK_z, ve::Key::Z},         {SDLK_0, ve::Key::Num0},
        {SDLK_9, ve::Key::Num9},        {SDLK_KP_0, ve::Key::Num0},   {SDLK_KP_1, ve::Key::Num1},
        {SDLK_KP_9, ve::Key::Num9},     {SDLK_UP, ve::Key::Up},       {SDLK_LEFT, ve::Key::Left},
        {SDLK_SPACE, ve::Key::Space},   {SDLK_ESCAPE, ve::Key::Escape}, {SDLK_RETURN, ve::Key::Return},
        {SDLK_KP_ENTER, ve::Key::Return}, {SDLK_F1, std::nullopt},    {SDLK_LSHIFT, ve::Key::Shift},
        {SDLK_RALT, ve::Key::Alt},      {SDLK_F11, ve::Key::F11},     {SDLK_LCTRL, std::nullopt},
    };
    for (const auto& [code, expected] : cases) EXPECT_EQ(keyFromSdl(code), expected) << SDL_GetKeyName(code);
}

TEST_F(FrontendTest, MinimisingPausesTheApplicationOnce) {
    auto* probe = world.createObject("Probe")->addComponent<PauseProbe>();
    auto window = [](Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    };
    // No frame is run in this test: the notice reaches components straight from handleEvent. The
    // doubled events must give one pause and one resume.
    frontend.handleEvent(window(SDL_WINDOWEVENT_MINIMIZED));
    frontend.handleEvent(window(SDL_WINDOWEVENT_MINIMIZED));
    frontend.handleEvent(window(SDL_WINDOWEVENT_RESTORED));
    frontend.handleEvent(window(SDL_WINDOWEVENT_RESTORED));
    EXPECT_EQ(probe->heard, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace veltra_desktop
