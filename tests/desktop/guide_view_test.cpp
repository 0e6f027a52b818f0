#include "desktop/guide_view.h"

#include <gtest/gtest.h>

namespace veltra_desktop {
namespace {

using ve::MinimapMark;
using ve::Vec2;
using ve::Vec3;

ve::Vec2 middleOf(const GuideShape& shape) {
    Vec2 sum{0.0f};
    for (const Vec2& p : shape.points) sum += p;
    return sum / static_cast<float>(shape.points.size());
}

// A 200 x 200 minimap at (1000, 20) showing -100..100 on both axes: a unit is a pixel.
class GuideViewTest : public ::testing::Test {
protected:
    const ve::UiRect area{1000.0f, 20.0f, 200.0f, 200.0f};
    const Camera minimap{Vec2(0.0f), 1.0f, ViewRect{1000.0f, 20.0f, 200.0f, 200.0f}};
};

TEST_F(GuideViewTest, HaltsInsideTheMinimapAreSquaresAndALitOneBeyondItAnArrowOnItsEdge) {
    const std::vector<MinimapMark> marks{
        {MinimapMark::Kind::LitHalt, Vec3(50.0f, 0.0f, 0.0f)},
        {MinimapMark::Kind::Halt, Vec3(-50.0f, 0.0f, 0.0f)},
        {MinimapMark::Kind::Shed, Vec3(0.0f, 0.0f, -50.0f)},
        {MinimapMark::Kind::LitHalt, Vec3(0.0f, 0.0f, 400.0f)},   // far north: an arrow at the top edge
        {MinimapMark::Kind::Halt, Vec3(-400.0f, 0.0f, 0.0f)},     // far west and off: not shown
    };
    const std::vector<GuideShape> shapes = minimapMarkShapes(minimap, area, marks);
    ASSERT_EQ(shapes.size(), 4u);
    // The dim halt first, so what is lit is drawn over it.
    EXPECT_EQ(shapes[0].fill, guide_palette::kHaltDim);
    EXPECT_NEAR(middleOf(shapes[0]).x, 1050.0f, 1e-3f);
    EXPECT_EQ(shapes[1].fill, guide_palette::kHaltLit);
    EXPECT_NEAR(middleOf(shapes[1]).x, 1150.0f, 1e-3f);
    EXPECT_EQ(shapes[2].fill, guide_palette::kShed);
    EXPECT_NEAR(middleOf(shapes[2]).y, 170.0f, 1e-3f);  // z down the map is down the screen
    const GuideShape& arrow = shapes[3];
    ASSERT_EQ(arrow.points.size(), 3u);
    EXPECT_NEAR(arrow.points[0].x, 1100.0f, 1e-3f);
    EXPECT_NEAR(arrow.points[0].y, 23.0f, 1e-3f) << "its tip on the top edge";
    EXPECT_GT(arrow.points[1].y, arrow.points[0].y) << "pointing up, out of the map";
}

// The map view: 1280 x 720, centred on the bus at the origin, 10 pixels a unit.
TEST(WaypointPointerTest, OverTheHaltInViewElseAtTheEdgeTowardsIt) {
    const Camera view{Vec2(0.0f), 10.0f, ViewRect{0.0f, 0.0f, 1280.0f, 720.0f}};
    const auto near = waypointPointer(view, Vec2(0.0f), Vec2(20.0f, 0.0f));
    ASSERT_TRUE(near.has_value());
    EXPECT_TRUE(near->inView);
    EXPECT_NEAR(near->arrow.points[0].x, 840.0f, 1e-3f);
    EXPECT_LT(near->arrow.points[0].y, 360.0f) << "just above the halt, pointing down at it";
    EXPECT_GT(near->arrow.points[0].y, near->arrow.points[1].y);

    const auto far = waypointPointer(view, Vec2(0.0f), Vec2(500.0f, 0.0f));
    ASSERT_TRUE(far.has_value());
    EXPECT_FALSE(far->inView);
    EXPECT_NEAR(far->arrow.points[0].x, 1280.0f - 44.0f, 1e-3f);
    EXPECT_NEAR(far->arrow.points[0].y, 360.0f, 1e-3f);
    EXPECT_LT(far->label.x + far->label.width, far->arrow.points[0].x) << "the distance inside the arrow";

    EXPECT_FALSE(waypointPointer(view, Vec2(3.0f, 4.0f), Vec2(3.0f, 4.0f)).has_value()) << "standing on it";
}

}  // namespace
}  // namespace veltra_desktop
