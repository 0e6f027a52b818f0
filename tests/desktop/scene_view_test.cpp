/*
 * Checks the map seen from above: collectShapes turns the scene's objects into outlines sorted by
 * drawing layer, findPlayerVehicle picks the vehicle to follow, and Camera maps the ground plane
 * to pixels. In the plane, a point's first coordinate is world x and its second is world z. Tests
 * build objects with tagged() and box(), collect, and compare shapes by index, so their
 * expectations rest on the layer order as well as on the geometry.
 */
#include "desktop/scene_view.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/world.h"
#include "platform/navigation.h"
#include "platform/physics.h"
#include "platform/vehicle.h"

namespace veltra_desktop {
namespace {

using ve::Vec2;
using ve::Vec3;

struct Extent {
    // Starting inside out lets the first point replace both corners. A circle made without points
    // would leave the extent at infinity, so this helper suits polygon shapes alone.
    Vec2 low{INFINITY};
    Vec2 high{-INFINITY};
};

Extent extentOf(const Shape& shape) {
    Extent e;
    for (const Vec2& p : shape.points) {
        e.low = glm::min(e.low, p);
        e.high = glm::max(e.high, p);
    }
    return e;
}

// The small tolerance absorbs rounding from the rotations, where the sine and cosine of 90 degrees
// do not come out exact.
void expectExtent(const Shape& shape, Vec2 low, Vec2 high) {
    const Extent e = extentOf(shape);
    EXPECT_NEAR(e.low.x, low.x, 1e-4f);
    EXPECT_NEAR(e.low.y, low.y, 1e-4f);
    EXPECT_NEAR(e.high.x, high.x, 1e-4f);
    EXPECT_NEAR(e.high.y, high.y, 1e-4f);
}

class SceneViewTest : public ::testing::Test {
protected:
    // The position is local: under a scaled parent it is multiplied by that scale, which the wing
    // in the outline test relies on.
    ve::SceneObject* tagged(const char* name, const char* tag, Vec3 position, ve::SceneObject* parent = nullptr) {
        ve::SceneObject* o = world.createObject(name, parent);
        o->setTag(tag);
        o->setLocalPosition(position);
        return o;
    }
    ve::BoxCollider* box(ve::SceneObject* o, Vec3 size, bool trigger = false) {
        auto* c = o->addComponent<ve::BoxCollider>();
        c->setSize(size);
        c->setTrigger(trigger);
        return c;
    }

    ve::Engine world;
};

TEST_F(SceneViewTest, ShapesComeInDrawingOrderAndOnlyForWhatIsThere) {
    box(tagged("Car", "Vehicle", {0, 0, 0}), {2, 1, 4});
    box(tagged("Halt", "Halt", {5, 0, 0}), {3, 1, 3}, /*trigger=*/true);
    box(tagged("Block", "Building", {10, 0, 0}), {4, 1, 4});
    // The road has no collider, so its outline comes from the object's scale.
    tagged("Road", "Road", {0, 0, 0})->setLocalScale({6, 0.1f, 50});
    tagged("Rider", "Passenger", {1, 0, 1});
    box(tagged("Van", "Traffic", {0, 0, 10}), {2, 1, 4});
    // The next three objects are absent for different reasons: an inactive object, a disabled
    // collider on an active object, and an inactive parent above an active child.
    box(tagged("Hidden", "Building", {20, 0, 0}), {1, 1, 1})->object().setActive(false);
    box(tagged("Switched off", "Building", {30, 0, 0}), {1, 1, 1})->setEnabled(false);
    tagged("Under hidden", "Road", {0, 0, 0}, world.createObject("Closed"))->parent()->setActive(false);

    using L = Shape::Layer;
    std::vector<L> layers;
    for (const Shape& s : collectShapes(world.roots())) layers.push_back(s.layer);
    // The objects were created in another order, so this shows the sorting. Six visible objects
    // give seven shapes because the vehicle adds a nose mark as well as its body.
    EXPECT_EQ(layers, (std::vector<L>{L::Road, L::Solid, L::Trigger, L::Passenger, L::Traffic, L::Vehicle, L::Mark}));

    const std::vector<Shape> shapes = collectShapes(world.roots());
    EXPECT_EQ(shapes[1].fill, palette::kBuilding);
    EXPECT_EQ(shapes[2].outline, palette::kHalt);
    EXPECT_EQ(shapes[2].fill.a, palette::kTriggerAlpha);
}

TEST_F(SceneViewTest, WalkwaysLieUnderTheRoadsAndCrossingsOverThem) {
    tagged("Road", "Road", {0, 0, 0})->setLocalScale({12, 0.1f, 50});
    ve::SceneObject* pavement = tagged("Pavement", "Pavement", {8, 0, 0});
    pavement->setLocalScale({4, 0.1f, 50});
    pavement->addComponent<ve::NavMeshSurface>();
    ve::SceneObject* crossing = tagged("Crossing", "Crossing", {0, 0, 0});
    crossing->setLocalScale({14, 0.1f, 3});
    crossing->addComponent<ve::NavMeshSurface>();
    tagged("Walker", "Pedestrian", {8, 0, 3});

    const std::vector<Shape> shapes = collectShapes(world.roots());
    ASSERT_EQ(shapes.size(), 4u);
    EXPECT_EQ(shapes[0].layer, Shape::Layer::Pavement);
    // A width of 4 around x = 8 spans 6 to 10, and a length of 50 around z = 0 spans -25 to 25.
    expectExtent(shapes[0], {6, -25}, {10, 25});
    EXPECT_EQ(shapes[1].layer, Shape::Layer::Road);
    EXPECT_EQ(shapes[2].layer, Shape::Layer::Crossing);
    EXPECT_EQ(shapes[2].fill, palette::kCrossing);
    EXPECT_EQ(shapes[3].layer, Shape::Layer::Pedestrian);
    EXPECT_TRUE(shapes[3].circle);
}

TEST_F(SceneViewTest, ADecorationShowsItsSpinFromAboveAndLooksLargerWhenHigher) {
    // Forward turned up, as the fans are authored: a spin about forward is a turn in the plane.
    ve::SceneObject* fan = tagged("Fan", "Decoration", {0, 0, 0});
    fan->setLocalScale({4, 1, 0.5f});
    fan->setLocalEulerAngles({-90, 0, 0});
    // Pitched by -90 degrees, the fan's local x and y lie in the plane, so the outline measures 4
    // by 1 and the 0.5 is its thickness. The quarter turn that follows swaps the two sides.
    expectExtent(collectShapes(world.roots()).at(0), {-2, -0.5f}, {2, 0.5f});
    fan->rotateLocal({0, 0, 90});
    expectExtent(collectShapes(world.roots()).at(0), {-0.5f, -2}, {0.5f, 2});

    fan->setLocalPosition({0, 5, 0});
    const Shape raised = collectShapes(world.roots()).at(0);
    EXPECT_EQ(raised.layer, Shape::Layer::Decoration);
    // On the ground the outline reached 2, so passing 2.5 at height 5 proves a clear enlargement.
    EXPECT_GT(extentOf(raised).high.y, 2.5f);
}

// Where an outline lands decides every pixel of the map; a turn or a scale taken the wrong way
// round moves whole streets.
TEST_F(SceneViewTest, OutlinesFollowPositionYawAndScale) {
    ve::SceneObject* road = tagged("Road", "Road", {5, 0, 0});
    road->setLocalScale({2, 0.1f, 20});
    road->setLocalEulerAngles({0, 90, 0});  // the long side now runs along x

    ve::SceneObject* block = tagged("Block", "Building", {0, 0, 0});
    block->setLocalScale({2, 1, 3});
    ve::SceneObject* wing = tagged("Wing", "Untagged", {1, 0, 1}, block);
    // At the block's scale the size {1, 1, 2} becomes 2 by 6. Around the scaled centre (4, 3) that
    // covers x from 3 to 5 and z from 0 to 6.
    box(wing, {1, 1, 2})->setCenter({1, 0, 0});

    auto* fountain = tagged("Fountain", "Building", {-10, 0, 4})->addComponent<ve::SphereCollider>();
    fountain->setRadius(1.5f);
    // The scale is uneven, yet the shape stays a circle: the radius 1.5 grows by the 2 along x to
    // 3.
    fountain->object().setLocalScale({2, 1, 1});

    const std::vector<Shape> shapes = collectShapes(world.roots());
    // The block itself has no collider and adds no shape, which leaves the road, the wing and the
    // fountain.
    ASSERT_EQ(shapes.size(), 3u);
    // Turned by 90 degrees, the length of 20 runs along x around 5, from -5 to 15, and the width
    // of 2 lies along z.
    expectExtent(shapes[0], {-5, -1}, {15, 1});
    // The wing sits at (2, 3) in the world and its center (1, 0, 0) is two world units along x at
    // the building's scale; the untagged part takes its colour from the tagged building above it.
    expectExtent(shapes[1], {3, 0}, {5, 6});
    EXPECT_EQ(shapes[1].fill, palette::kBuilding);
    EXPECT_TRUE(shapes[2].circle);
    EXPECT_FLOAT_EQ(shapes[2].radius, 3.0f);
    EXPECT_EQ(shapes[2].center, Vec2(-10, 4));
}

TEST_F(SceneViewTest, NoseMarkSitsAtTheFrontOfTheVehicle) {
    ve::SceneObject* car = tagged("Car", "Vehicle", {0, 0, 0});
    box(car, {2, 1, 4});
    car->setLocalEulerAngles({0, 90, 0});  // facing +x

    const std::vector<Shape> shapes = collectShapes(world.roots());
    ASSERT_EQ(shapes.size(), 2u);
    ASSERT_EQ(shapes[1].layer, Shape::Layer::Mark);
    const Extent nose = extentOf(shapes[1]);
    EXPECT_GT(nose.low.x, 0.0f);
    // The car is 4 long and faces +x, so its front is at x = 2. The mark must lie wholly in the
    // front half and not stick out beyond the body.
    EXPECT_LE(nose.high.x, 2.0f + 1e-4f);
}

// An enabled controller is a preference, not a requirement: with nothing better, a vehicle whose
// controller is disabled is still returned. A vehicle without a controller is passed over, and so
// is an inactive one even if its controller is enabled.
TEST_F(SceneViewTest, PlayerVehicleIsTheActiveOneWithAnEnabledController) {
    EXPECT_EQ(findPlayerVehicle(world.roots()), nullptr);

    tagged("Shell", "Vehicle", {0, 0, 0});  // no controller: scenery
    ve::SceneObject* display = tagged("Display", "Vehicle", {0, 0, 0});
    display->addComponent<ve::VehicleController>()->setEnabled(false);
    EXPECT_EQ(findPlayerVehicle(world.roots()), display);

    ve::SceneObject* parked = tagged("Parked", "Vehicle", {0, 0, 0});
    parked->addComponent<ve::VehicleController>();
    parked->setActive(false);
    // The bus comes last and sits under another object, so finding it takes a search below the
    // roots that does not stop at the earlier display vehicle.
    ve::SceneObject* bus = tagged("Bus", "Vehicle", {0, 0, 0}, world.createObject("Spawned"));
    bus->addComponent<ve::VehicleController>();
    EXPECT_EQ(findPlayerVehicle(world.roots()), bus);
}

TEST(CameraTest, FollowingCentresTheTargetAndZUpTheScreen) {
    const ViewRect view{0, 0, 400, 300};
    const Camera camera = Camera::following({30, 40}, view);
    EXPECT_EQ(camera.toScreen(Vec2(30, 40)), Vec2(200, 150));
    // The follow span fills the view's height of 300 pixels; at the same scale the width of 400
    // shows a third more.
    EXPECT_FLOAT_EQ(camera.pixelsPerUnit(), 300.0f / Camera::kFollowSpan);
    // One unit more in x and in z must move the point right and up, and up means a smaller y on
    // screen.
    const Vec2 ahead = camera.toScreen(Vec3(31, 5, 41));
    EXPECT_GT(ahead.x, 200.0f);
    EXPECT_LT(ahead.y, 150.0f);
}

TEST(CameraTest, FittingShowsEveryShapeInsideTheView) {
    Shape wide;
    // This shape is 400 units wide and, together with the dot, the scene is 65 high, so in a 400 x
    // 300 view the width decides the scale. The last check asks for more than 340 of the 400
    // pixels.
    wide.points = {{-100, -10}, {300, -10}, {300, 10}, {-100, 10}};
    Shape dot;
    dot.circle = true;
    dot.center = {0, 50};
    dot.radius = 5;
    // The view starts at x = 20, so a camera that ignored the view's offset could place the left
    // corner outside it.
    const ViewRect view{20, 0, 400, 300};
    const Camera camera = Camera::fitting({wide, dot}, view);

    // The point (0, 55) is the top of the dot, 50 + 5, so the fit has to count a circle's radius
    // and not just its centre.
    for (const Vec2 corner : {Vec2(-100, -10), Vec2(300, -10), Vec2(0, 55)}) {
        const Vec2 s = camera.toScreen(corner);
        EXPECT_GE(s.x, view.x);
        EXPECT_LE(s.x, view.x + view.width);
        EXPECT_GE(s.y, view.y);
        EXPECT_LE(s.y, view.y + view.height);
    }
    // The wide side fills nearly the whole width: the margin is small.
    EXPECT_GT(camera.pixelsPerUnit() * 400.0f, 0.85f * view.width);
}

}  // namespace
}  // namespace veltra_desktop
