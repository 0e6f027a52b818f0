// The autopilot: its road graph on a small town of its own, and its driving on the real maps
// (reaching a halt from the spawn point, ten minutes without sticking, starts all over the roads).
// That a seed plays the same shift every time is the program's test (tests/app).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "core/data_saver.h"
#include "drive/autopilot.h"
#include "drive/map_scene_manager.h"
#include "drive/road_graph.h"
#include "engine/content/content.h"
#include "engine/engine_types.h"
#include "engine/world.h"
#include "game_types.h"
#include "platform/files.h"
#include "platform/minimap.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/traffic.h"
#include "platform/vehicle.h"
#include "support/log_capture.h"
#include "support/starter_profile.h"
#include "support/temp_dir.h"
#include "support/whole_game.h"
#include "support/world_steps.h"

namespace drivetest {
namespace {

using Veltra::RoadGraph;
using Veltra::RoadPiece;

// Roads along x = -60, 0, 60 and z = -60, 0, 60, each reaching 6 past the outer ones, as the map
// generator lays them.
std::vector<RoadPiece> town() {
    std::vector<RoadPiece> pieces;
    for (float line : {-60.0f, 0.0f, 60.0f}) {
        pieces.push_back({{line, 0.0f}, {0.0f, 1.0f}, 132.0f, 12.0f});
        pieces.push_back({{0.0f, line}, {1.0f, 0.0f}, 132.0f, 12.0f});
    }
    return pieces;
}

ve::Vec2 lastLeg(const RoadGraph::Route& route) {
    const auto& p = route.points;
    return glm::normalize(p[p.size() - 1] - p[p.size() - 2]);
}

TEST(RoadGraphTest, JunctionsAreNodesAndCornerOverhangsAreNoRoads) {
    const RoadGraph graph = RoadGraph::Build(town());
    EXPECT_EQ(graph.NodeCount(), 9u);
    EXPECT_EQ(graph.StretchCount(), 12u);
}

// A point beside the road is reached on the lane of its own side, driving with it on the right.
TEST(RoadGraphTest, RoutesArriveOnTheSideOfTheGoal) {
    const RoadGraph graph = RoadGraph::Build(town());
    struct Case {
        ve::Vec2 goal;
        ve::Vec2 arriving;  // the direction of the last stretch
        ve::Vec2 lanePoint;
    };
    const Case cases[] = {
        {{-56.0f, 30.0f}, {0.0f, 1.0f}, {-57.0f, 30.0f}},   // east of the west road: northbound
        {{-64.0f, 30.0f}, {0.0f, -1.0f}, {-63.0f, 30.0f}},  // west of it: southbound
        {{30.0f, 56.0f}, {1.0f, 0.0f}, {30.0f, 57.0f}},     // south of the north road: eastbound
        {{30.0f, 64.0f}, {-1.0f, 0.0f}, {30.0f, 63.0f}},
    };
    for (const Case& c : cases) {
        const auto route = graph.Plan({0.0f, -30.0f}, {0.0f, 1.0f}, c.goal);
        ASSERT_TRUE(route) << c.goal.x << ", " << c.goal.y;
        EXPECT_GT(glm::dot(lastLeg(*route), c.arriving), 0.99f) << c.goal.x << ", " << c.goal.y;
        EXPECT_LT(glm::length(route->points.back() - c.lanePoint), 1e-3f) << c.goal.x << ", " << c.goal.y;
        EXPECT_EQ(route->points.front(), ve::Vec2(0.0f, -30.0f));
    }
}

// A halt just ahead on the bus's lane is driven to directly; one just behind it is reached on the
// same lane, facing the same way, by going round (a block, or turning where the road allows).
TEST(RoadGraphTest, AGoalBehindIsReachedOnItsOwnLane) {
    const RoadGraph graph = RoadGraph::Build(town());
    const auto ahead = graph.Plan({3.0f, -30.0f}, {0.0f, 1.0f}, {4.0f, -10.0f});
    ASSERT_TRUE(ahead);
    EXPECT_NEAR(ahead->length, 20.0f, 0.5f);
    EXPECT_NEAR(ahead->cost, ahead->length, 0.5f);
    const auto behind = graph.Plan({3.0f, -30.0f}, {0.0f, 1.0f}, {4.0f, -40.0f});
    ASSERT_TRUE(behind);
    EXPECT_GT(lastLeg(*behind).y, 0.99f);
    EXPECT_GT(behind->length, 40.0f);
    EXPECT_GT(behind->cost, behind->length);
}

float nearestApproach(const RoadGraph::Route& route, ve::Vec2 point) {
    float nearest = 1e9f;
    for (std::size_t k = 0; k + 1 < route.points.size(); ++k) {
        const ve::Vec2 a = route.points[k];
        const ve::Vec2 ab = route.points[k + 1] - a;
        const float t = std::clamp(glm::dot(point - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
        nearest = std::min(nearest, glm::length(point - (a + ab * t)));
    }
    return nearest;
}

// A place to avoid on the lane ahead (the bus stand, whose panel ends the run) is driven round.
TEST(RoadGraphTest, APlaceToAvoidIsDrivenRound) {
    RoadGraph graph = RoadGraph::Build(town());
    const ve::Vec2 stand{4.0f, -10.0f};
    const auto straight = graph.Plan({3.0f, -30.0f}, {0.0f, 1.0f}, {4.0f, 30.0f});
    ASSERT_TRUE(straight);
    EXPECT_LT(nearestApproach(*straight, stand), 2.0f);
    graph.AvoidNear(stand, 5.0f, 1000.0f);
    const auto round = graph.Plan({3.0f, -30.0f}, {0.0f, 1.0f}, {4.0f, 30.0f});
    ASSERT_TRUE(round);
    EXPECT_GT(nearestApproach(*round, stand), 5.0f);
    EXPECT_GT(lastLeg(*round).y, 0.99f);
}

TEST(RoadGraphTest, NoRouteToARoadThatJoinsNoOther) {
    std::vector<RoadPiece> pieces = town();
    pieces.push_back({{300.0f, 0.0f}, {0.0f, 1.0f}, 50.0f, 12.0f});
    const RoadGraph graph = RoadGraph::Build(pieces);
    EXPECT_FALSE(graph.Plan({3.0f, -30.0f}, {0.0f, 1.0f}, {304.0f, 0.0f}));
    EXPECT_FALSE(RoadGraph::Build({}).Plan({0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}));
}

// ---- On the real maps ----

// The first launch's profile with money for fuel: no advertisement network runs here to fill an
// empty tank.
void saveProfileWithMoney(int money) {
    test::saveStarterProfile();
    auto profile = DataSaver::loadData<Veltra::Player>(Veltra::kProfileFileName);
    ASSERT_TRUE(profile && *profile);
    (*profile)->AddMoney(money);
    DataSaver::saveData(**profile, Veltra::kProfileFileName);
}

class AutopilotMapTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        test::registerWholeGameTypes();
        ve::files::setPersistentDataPath(data.path());
        ve::random::seed(7);
        saveProfileWithMoney(1000);
        ASSERT_TRUE(ve::content::install(world, VELTRA_TEST_CONTENT));
        world.loadSceneNow(GetParam());
        world.frame(test::kFrame);
        for (ve::SceneObject* root : world.roots()) {
            if (auto* found = root->getComponentInChildren<Veltra::Autopilot>(true)) autopilot = found;
        }
        ASSERT_NE(autopilot, nullptr);
        bus = Veltra::MapSceneManager::Instance()->GetPlayerVehicle();
        ASSERT_NE(bus, nullptr);
        EXPECT_FALSE(autopilot->IsOn());
        autopilot->TurnOn();
    }

    // Runs until the first stop, or the time is out; the seconds it took.
    double secondsToFirstStop(double most) {
        double t = 0.0;
        while (t < most && autopilot->Figures().stops == 0) {
            world.frame(test::kFrame);
            t += test::kFrame;
        }
        return t;
    }

    bool logged(const std::string& prefix) const { return log.containsPrefix(ve::LogKind::Warning, prefix); }

    test::TempDir data;
    test::LogCapture log;
    ve::Engine world;
    Veltra::Autopilot* autopilot = nullptr;
    ve::SceneObject* bus = nullptr;
};

TEST_P(AutopilotMapTest, ReachesASwitchedOnHaltFromTheSpawnPoint) {
    const double seconds = secondsToFirstStop(90.0);
    EXPECT_LT(seconds, 90.0);
    // It pressed pick up standing inside the halt: the press paid (nobody was aboard: 0) and saved.
    EXPECT_EQ(autopilot->Figures().fares, 0);
    EXPECT_EQ(bus->getComponent<ve::VehicleController>()->throttleInput(), 0.0f);
}

// Ten minutes of driving: many stops, never more than ten seconds in a row without progress.
TEST_P(AutopilotMapTest, TenMinutesWithoutSticking) {
    test::runFor(world, 600.0);
    EXPECT_LE(autopilot->LongestStuck(), 10.0f);
    EXPECT_GE(autopilot->Figures().stops, 20);
    EXPECT_GT(autopilot->Figures().fares, 0);
    EXPECT_FALSE(logged("Autopilot:"));
}

// From points all over the roads (on the middle line, facing either way), it gets on to halts
// without sticking.
TEST_P(AutopilotMapTest, StartsAllOverTheRoadsGetOn) {
    test::runFor(world, 1.0);
    const RoadGraph& roads = autopilot->Roads();
    ASSERT_FALSE(roads.Empty());
    std::mt19937 draw(3);  // the engine's numbers are the game's; the test draws its own
    const auto share = [&] { return 0.1f + 0.8f * static_cast<float>(draw() % 1000) / 1000.0f; };
    auto* body = bus->getComponent<ve::Rigidbody>();
    for (std::size_t k = 0; k < roads.StretchCount(); k += 2) {
        auto [at, direction] = roads.PointOnStretch(k, share());
        if (draw() % 2) direction = -direction;
        const float yaw = glm::degrees(std::atan2(direction.x, direction.y));
        bus->setPositionAndRotation({at.x, bus->position().y, at.y}, ve::quatFromEuler({0.0f, yaw, 0.0f}));
        body->setVelocity(ve::Vec3(0.0f));
        autopilot->TurnOff();
        autopilot->TurnOn();
        const int before = autopilot->Figures().stops + autopilot->Figures().fuelBought;
        test::runFor(world, 60.0);
        // A stop, or a full tank first when it ran low on the way.
        EXPECT_GT(autopilot->Figures().stops + autopilot->Figures().fuelBought, before)
            << "from " << at.x << ", " << at.y;
    }
    EXPECT_LE(autopilot->LongestStuck(), 10.0f);
    EXPECT_FALSE(logged("Autopilot:"));
}

INSTANTIATE_TEST_SUITE_P(Maps, AutopilotMapTest, ::testing::Values("HarbourTown", "GreenHills"));

}  // namespace
}  // namespace drivetest
