#include "engine/navigation/nav_mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/world.h"
#include "platform/navigation.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "support/log_capture.h"
#include "support/world_steps.h"

namespace ve {
namespace {

using test::kFrame;

// Walkable ground, seen from above:
//
//   z 10  +-------+     +-------+   West (area 0), East (area 1)   Island (area 0), 6 units off
//         |  West |=====| East  |   Bridge (area 2, 4 wide) joins them, overlapping each by 1
//   z -10 +-------+     +-------+
//        x -30  -10    10      30                         x 50..60, z -5..5
class NavigationTest : public ::testing::Test {
protected:
    NavigationTest() {
        registerNavigationTypes();
        west = surface("West", {-20.0f, 0.0f, 0.0f}, {20.0f, 1.0f, 20.0f}, 0);
        surface("East", {20.0f, 0.0f, 0.0f}, {20.0f, 1.0f, 20.0f}, 1);
        bridge = surface("Bridge", {0.0f, 0.0f, 0.0f}, {22.0f, 1.0f, 4.0f}, 2);
        surface("Island", {55.0f, 0.0f, 0.0f}, {10.0f, 1.0f, 10.0f}, 0);
    }

    SceneObject* surface(const char* name, Vec3 position, Vec3 size, int area) {
        SceneObject* o = createObject(name);
        o->setPosition(position);
        o->setLocalScale(size);
        auto* s = o->addComponent<NavMeshSurface>();
        const FieldInfo* field = types().find<NavMeshSurface>()->field("area");
        struct NoRefs final : ContentContext {
            Result<SceneObject*> object(const nlohmann::json&) override { return makeError("none"); }
            Result<Component*> component(const nlohmann::json&) override { return makeError("none"); }
            Result<std::shared_ptr<Asset>> asset(const nlohmann::json&) override { return makeError("none"); }
            Result<std::shared_ptr<Material>> material(const nlohmann::json&) override { return makeError("none"); }
            Result<std::shared_ptr<Sprite>> sprite(const nlohmann::json&) override { return makeError("none"); }
        } none;
        EXPECT_TRUE(field->read(static_cast<Component*>(s), area, none).ok());
        return o;
    }

    NavMeshAgent* agentAt(Vec3 position, float speed = 2.0f) {
        SceneObject* o = createObject("Walker");
        o->setPosition(position);
        auto* agent = o->addComponent<NavMeshAgent>();
        agent->setSpeed(speed);
        return agent;
    }

    Engine world;
    test::LogCapture log;
    SceneObject* west = nullptr;
    SceneObject* bridge = nullptr;
};

TEST_F(NavigationTest, SamplingFindsTheNearestPointWithinReachInTheMaskedAreas) {
    struct Case {
        const char* name;
        Vec3 from;
        float reach;
        int mask;
        bool hit;
        Vec3 at;  // where the point lies, to within a cell and the edge clearance
        int area;
    };
    const Case cases[] = {
        {"on the square", {-20, 0, 0}, 1, nav::kAllAreas, true, {-20, 0, 0}, 0},
        {"above it", {-20, 1.5f, 3}, 2, nav::kAllAreas, true, {-20, 0, 3}, 0},
        {"beside it", {-20, 0, 13}, 5, nav::kAllAreas, true, {-20, 0, 9.7f}, 0},
        {"beside it, out of reach", {-20, 0, 13}, 2, nav::kAllAreas, false, {}, 0},
        {"the box reaches, the sphere does not", {-6, 0, 14}, 4.5f, nav::kAllAreas, false, {}, 0},
        {"only the east square", {0, 0, 8}, 15, 1 << 1, true, {10.3f, 0, 8}, 1},
        // Where the bridge overlaps a square, the bridge's area wins.
        {"only the bridge", {-15, 0, 8}, 20, 1 << 2, true, {-11, 0, 1.7f}, 2},
        {"no area at all", {-20, 0, 0}, 5, 0, false, {}, 0},
        {"an area no surface has", {-20, 0, 0}, 5, 1 << 7, false, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const nav::SampleHit hit = nav::samplePosition(c.from, c.reach, c.mask);
        ASSERT_EQ(hit.hit, c.hit);
        if (!c.hit) {
            EXPECT_EQ(hit.position, c.from);
            continue;
        }
        EXPECT_NEAR(hit.position.x, c.at.x, 0.8f);
        EXPECT_NEAR(hit.position.y, c.at.y, 0.25f);
        EXPECT_NEAR(hit.position.z, c.at.z, 0.8f);
        EXPECT_NEAR(hit.distance, distance(hit.position, c.from), 1e-4f);
        EXPECT_EQ(hit.area, c.area);
    }
}

TEST_F(NavigationTest, WithoutSurfacesEveryQueryMissesAndAgentsStandStill) {
    Engine empty;
    EXPECT_FALSE(nav::samplePosition({0, 0, 0}, 100, nav::kAllAreas).hit);
    NavMeshAgent* agent = agentAt({0, 0, 0});
    EXPECT_FALSE(agent->setDestination({5, 0, 0}));
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathInvalid);
    test::runFor(empty, 1.0);
    EXPECT_EQ(agent->object().position(), Vec3(0.0f));
    EXPECT_TRUE(log.entries.empty());
}

TEST_F(NavigationTest, AnAgentWalksACompletePathAtItsSpeedAndFacesItsWay) {
    NavMeshAgent* agent = agentAt({-20, 0, 0}, 4.0f);
    ASSERT_TRUE(agent->setDestination({20, 0, 5}));
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathComplete);
    EXPECT_FALSE(agent->pathPending());
    const float length = agent->remainingDistance();
    EXPECT_GT(length, 40.0f);
    test::runFor(world, 1.0);
    EXPECT_NEAR(agent->remainingDistance(), length - 4.0f, 0.05f);
    EXPECT_GT(agent->object().forward().x, 0.5f);  // heading east
    test::runFor(world, length / 4.0f);
    EXPECT_FALSE(agent->hasPath());
    EXPECT_LT(distance(agent->object().position(), {20, 0, 5}), 0.3f);
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathComplete);
}

TEST_F(NavigationTest, AnUnreachableDestinationGivesAPartialPathToTheNearestReachablePoint) {
    NavMeshAgent* agent = agentAt({20, 0, 0}, 10.0f);
    EXPECT_TRUE(agent->setDestination({55, 0, 0}));
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathPartial);
    test::runFor(world, 3.0);
    EXPECT_FALSE(agent->hasPath());
    EXPECT_NEAR(agent->object().position().x, 29.7f, 0.6f);
}

TEST_F(NavigationTest, OffTheMeshThereIsNoPath) {
    NavMeshAgent* stranded = agentAt({0, 0, 40});
    EXPECT_FALSE(stranded->setDestination({-20, 0, 0}));
    EXPECT_EQ(stranded->pathStatus(), NavMeshPathStatus::PathInvalid);
    NavMeshAgent* walker = agentAt({-20, 0, 0});
    EXPECT_FALSE(walker->setDestination({0, 0, 40}));
    EXPECT_EQ(walker->pathStatus(), NavMeshPathStatus::PathInvalid);
    test::runFor(world, 1.0);
    EXPECT_EQ(walker->object().position(), Vec3(-20, 0, 0));
}

TEST_F(NavigationTest, AnAgentKeepsToItsAreas) {
    NavMeshAgent* agent = agentAt({-20, 0, 0});
    agent->setAreaMask(1 << 0 | 1 << 1);  // not the bridge
    EXPECT_TRUE(agent->setDestination({20, 0, 0}));
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathPartial);
}

TEST_F(NavigationTest, ASurfaceSwitchedOffIsLeftOutOfTheNextBuild) {
    bridge->setActive(false);
    NavMeshAgent* agent = agentAt({-20, 0, 0});
    agent->setDestination({20, 0, 0});
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathPartial);
    bridge->setActive(true);
    agent->setDestination({20, 0, 0});
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathComplete);
}

TEST_F(NavigationTest, AnAgentPutElsewhereWalksOnFromThere) {
    NavMeshAgent* agent = agentAt({-25, 0, 0}, 3.0f);
    agent->setDestination({25, 0, 0});
    test::runFor(world, 0.5);
    agent->object().setPosition({15, 0, -5});
    test::runFor(world, 1.0);
    const Vec3 at = agent->object().position();
    EXPECT_NEAR(distance(at, {15, 0, -5}), 3.0f, 0.1f);
    EXPECT_NEAR(agent->remainingDistance(), distance(at, {25, 0, 0}), 0.1f);
}

TEST_F(NavigationTest, AgentsStandStillWhileTheGameIsPaused) {
    NavMeshAgent* agent = agentAt({-20, 0, 0});
    agent->setDestination({20, 0, 0});
    time::setTimeScale(0.0);
    test::runFor(world, 1.0);
    EXPECT_EQ(agent->object().position(), Vec3(-20, 0, 0));
}

TEST(NavMeshBuild, SurfacesTooNarrowOrNotFiniteAreRefused) {
    const detail::NavQuad thin{{{0, 0, 0}, {0, 0, 10}, {0.4f, 0, 10}, {0.4f, 0, 0}}, 0};
    auto narrow = detail::NavMesh::build({thin});
    ASSERT_FALSE(narrow);
    EXPECT_EQ(narrow.error().message, "the walkable surfaces are too narrow for a pedestrian");
    const detail::NavQuad broken{{{0, 0, 0}, {0, NAN, 10}, {10, 0, 10}, {10, 0, 0}}, 0};
    EXPECT_FALSE(detail::NavMesh::build({broken}));
    EXPECT_FALSE(detail::NavMesh::build({}));
}

}  // namespace
}  // namespace ve
