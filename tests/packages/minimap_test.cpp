/*
 * Checks how the minimap turns a world position into a marker position between 0 and 1. The
 * fixture authors the world extent, a test gives the minimap a target, and a frame must run before
 * a later move of that target shows in the marker.
 */
#include <gtest/gtest.h>

#include "packages_fixture.h"

namespace ve::packagestest {
namespace {

class MinimapTest : public PackagesTest {
protected:
    void SetUp() override {
        minimap = createObject("Minimap")->addComponent<Minimap>();
        // The extent is 400 wide in x and 200 deep in z and does not start at the origin, so both
        // offset and scale matter: x = 200 gives (200 + 100) / 400 = 0.75, and z = 100 gives (100
        // + 50) / 200 = 0.75.
        authoring.set(*minimap, "worldMin", nlohmann::json::array({-100, 0, -50}));
        authoring.set(*minimap, "worldMax", nlohmann::json::array({300, 0, 150}));
        target = place("Bus", {0.0f, 0.0f, 0.0f});
    }

    Minimap* minimap = nullptr;
    SceneObject* target = nullptr;
};

struct MarkerCase {
    Vec3 position;
    Vec2 marker;
};

class MarkerTest : public MinimapTest, public ::testing::WithParamInterface<MarkerCase> {};

TEST_P(MarkerTest, MarkerIsTheTargetsGroundPositionAcrossTheExtent) {
    minimap->setTarget(target);
    target->setPosition(GetParam().position);
    world.frame(kFrame);
    EXPECT_NEAR(minimap->markerPosition().x, GetParam().marker.x, 1e-5f);
    EXPECT_NEAR(minimap->markerPosition().y, GetParam().marker.y, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Places, MarkerTest,
                         ::testing::Values(MarkerCase{{-100, 0, -50}, {0.0f, 0.0f}},
                                           MarkerCase{{300, 0, 150}, {1.0f, 1.0f}},
                                           MarkerCase{{0, 7, 0}, {0.25f, 0.25f}},  // height is ignored
                                           MarkerCase{{200, 0, 100}, {0.75f, 0.75f}},
                                           MarkerCase{{-500, 0, 900}, {0.0f, 1.0f}}));  // kept on the map

TEST_F(MinimapTest, FollowsTheTargetEveryFrameAndStaysPutWithoutOne) {
    EXPECT_EQ(minimap->target(), nullptr);
    minimap->setTarget(target);
    EXPECT_EQ(minimap->target(), target);
    EXPECT_NEAR(minimap->markerPosition().x, 0.25f, 1e-5f) << "placed as soon as it is set";

    for (int i = 1; i <= 10; ++i) {
        target->setPosition({10.0f * static_cast<float>(i), 0.0f, 0.0f});
        target->setEulerAngles({0.0f, 90.0f, 0.0f});
        world.frame(kFrame);
        // Ten units out of 400 move the marker by 0.025 a step, starting from 0.25.
        ASSERT_NEAR(minimap->markerPosition().x, 0.25f + 0.025f * static_cast<float>(i), 1e-5f);
    }
    EXPECT_NEAR(minimap->markerHeading(), 90.0f, 1e-3f);

    // The last position was x = 100, which is 0.5 on the map. The marker must keep it after the
    // target is gone, and target() must give null and not a dangling pointer.
    destroy(target);
    world.frame(kFrame);
    EXPECT_EQ(minimap->target(), nullptr);
    world.frame(kFrame);
    EXPECT_NEAR(minimap->markerPosition().x, 0.5f, 1e-5f);
}

}  // namespace
}  // namespace ve::packagestest
