/*
 * Checks walking on a navigation mesh: sampling points, finding paths, moving agents frame by
 * frame, and keeping them clear of one another and of obstacles. The fixture lays out four
 * surfaces in its own engine; a test then puts agents on them, calls setDestination, runs frames
 * and reads back positions, path status and remaining distance. A destination must be set before
 * frames are run, because the path's status and length are read straight after that call. The last
 * two tests do without the fixture and look at the parts underneath: the discs that stand in for a
 * box, and the building of the mesh from quads.
 */
#include "engine/navigation/nav_mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/world.h"
#include "platform/navigation.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/widgets.h"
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
    // The world member is built before this body runs, so the surfaces have an engine to be
    // created in. The types must be registered first, since surface() looks up a field of
    // NavMeshSurface by name.
    NavigationTest() {
        registerNavigationTypes();
        west = surface("West", {-20.0f, 0.0f, 0.0f}, {20.0f, 1.0f, 20.0f}, 0);
        surface("East", {20.0f, 0.0f, 0.0f}, {20.0f, 1.0f, 20.0f}, 1);
        bridge = surface("Bridge", {0.0f, 0.0f, 0.0f}, {22.0f, 1.0f, 4.0f}, 2);
        surface("Island", {55.0f, 0.0f, 0.0f}, {10.0f, 1.0f, 10.0f}, 0);
    }

    // Makes walkable ground by scaling the object, so a size of 20 at x -20 covers x -30 to -10.
    // The area is written through the registered field, the way content is read, and a failed read
    // fails the test.
    SceneObject* surface(const char* name, Vec3 position, Vec3 size, int area) {
        SceneObject* o = createObject(name);
        o->setPosition(position);
        o->setLocalScale(size);
        auto* s = o->addComponent<NavMeshSurface>();
        const FieldInfo* field = types().find<NavMeshSurface>()->field("area");
        // Reading a field takes a context that can resolve references. An area is a plain number,
        // so each lookup here answers with an error, and a read that did ask for a reference would
        // show up as a failure.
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
    // Kept so that a test can switch off the only link between the two squares.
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
    // The walkable edge lies about 0.3 inside the drawn one. From z 13 the nearest ground is at z
    // 9.7, a way of 3.3: within a reach of 5 but not of 2. From (-6, 0, 14) the corner near
    // (-10.3, 0, 9.7) is 4.3 off along both x and z, less than 4.5 each, but about 6.1 in a
    // straight line, so it must miss.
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
        // A miss hands back the point that was asked about, not a zero position. The remaining
        // checks make sense for a hit alone.
        if (!c.hit) {
            EXPECT_EQ(hit.position, c.from);
            continue;
        }
        EXPECT_NEAR(hit.position.x, c.at.x, 0.8f);
        EXPECT_NEAR(hit.position.y, c.at.y, 0.25f);
        EXPECT_NEAR(hit.position.z, c.at.z, 0.8f);
        // Measured to the point that was returned, not to the table's rough one, so the tolerance
        // can be far tighter than for the position.
        EXPECT_NEAR(hit.distance, distance(hit.position, c.from), 1e-4f);
        EXPECT_EQ(hit.area, c.area);
    }
}

TEST_F(NavigationTest, WithoutSurfacesEveryQueryMissesAndAgentsStandStill) {
    // Built while the fixture's engine still exists, and from here on the queries answer for this
    // one. The bridge of the other engine lies right under the sampled point, so a hit would mean
    // that the two share a mesh.
    Engine empty;
    EXPECT_FALSE(nav::samplePosition({0, 0, 0}, 100, nav::kAllAreas).hit);
    NavMeshAgent* agent = agentAt({0, 0, 0});
    EXPECT_FALSE(agent->setDestination({5, 0, 0}));
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathInvalid);
    test::runFor(empty, 1.0);
    EXPECT_EQ(agent->object().position(), Vec3(0.0f));
    // Having no surfaces is an ordinary state, so it must not fill the log with errors.
    EXPECT_TRUE(log.entries.empty());
}

TEST_F(NavigationTest, AnAgentWalksACompletePathAtItsSpeedAndFacesItsWay) {
    NavMeshAgent* agent = agentAt({-20, 0, 0}, 4.0f);
    ASSERT_TRUE(agent->setDestination({20, 0, 5}));
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathComplete);
    EXPECT_FALSE(agent->pathPending());
    // Read before a frame has run, as the path is there once setDestination returns. The straight
    // line is already about 40.3 long (40 along x, 5 along z), hence more than 40.
    const float length = agent->remainingDistance();
    EXPECT_GT(length, 40.0f);
    test::runFor(world, 1.0);
    EXPECT_NEAR(agent->remainingDistance(), length - 4.0f, 0.05f);
    EXPECT_GT(agent->object().forward().x, 0.5f);  // heading east
    // Together with the second already walked this allows one second more than the way needs at
    // speed 4, so the agent has surely stopped by then.
    test::runFor(world, length / 4.0f);
    EXPECT_FALSE(agent->hasPath());
    EXPECT_LT(distance(agent->object().position(), {20, 0, 5}), 0.3f);
    // Arriving ends the path but leaves its status as it was, so a caller can still tell a full
    // arrival from a partial one.
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathComplete);
}

TEST_F(NavigationTest, AnUnreachableDestinationGivesAPartialPathToTheNearestReachablePoint) {
    NavMeshAgent* agent = agentAt({20, 0, 0}, 10.0f);
    // The island is on the mesh but not joined to the rest. Such a destination still gives true
    // and a path to walk; one off the mesh gives false and PathInvalid.
    EXPECT_TRUE(agent->setDestination({55, 0, 0}));
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathPartial);
    test::runFor(world, 3.0);
    EXPECT_FALSE(agent->hasPath());
    // The east square ends at x 30, and the edge clearance of about 0.3 leaves 29.7 as the nearest
    // the agent can get.
    EXPECT_NEAR(agent->object().position().x, 29.7f, 0.6f);
}

TEST_F(NavigationTest, OffTheMeshThereIsNoPath) {
    // Both ends of a path need ground near them. Here z 40 is thirty units past the squares' edge,
    // tried first as the start and then as the destination.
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
    // Set before the destination, so that the search already obeys it. Areas 0 and 1 are the two
    // squares, which have a gap of 20 between them without the bridge, so the path can go no
    // further than the west square.
    agent->setAreaMask(1 << 0 | 1 << 1);  // not the bridge
    EXPECT_TRUE(agent->setDestination({20, 0, 0}));
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathPartial);
}

TEST_F(NavigationTest, ASurfaceSwitchedOffIsLeftOutOfTheNextBuild) {
    // Switching a surface does not need an explicit rebuild: the next setDestination already works
    // with the surfaces that are active then. The status belongs to the latest request, so the
    // destination is set again after the bridge comes back.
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
    // Moved by hand in the middle of a walk. The agent must keep its destination but go on from
    // the new place: the way from there is about 11.2, of which 3 are walked in the next second.
    agent->object().setPosition({15, 0, -5});
    test::runFor(world, 1.0);
    const Vec3 at = agent->object().position();
    EXPECT_NEAR(distance(at, {15, 0, -5}), 3.0f, 0.1f);
    // Start and destination are both on the open east square, so the remaining path is a straight
    // line and can be compared with the plain distance.
    EXPECT_NEAR(agent->remainingDistance(), distance(at, {25, 0, 0}), 0.1f);
}

TEST_F(NavigationTest, AgentsStandStillWhileTheGameIsPaused) {
    NavMeshAgent* agent = agentAt({-20, 0, 0});
    agent->setDestination({20, 0, 0});
    // Frames still run below, but no game time passes in them, so the position must stay exactly
    // equal, not just close.
    time::setTimeScale(0.0);
    test::runFor(world, 1.0);
    EXPECT_EQ(agent->object().position(), Vec3(-20, 0, 0));
}

// ---- Agents among others ----

// How near two agents come while the world runs, and where everyone ends.
struct Encounter {
    // Starts at infinity so that the first measured distance replaces it. With a single agent
    // nothing is measured and it stays infinite.
    float nearest = INFINITY;
    // In the order of the agents passed in, so ends[0] belongs to the first one.
    std::vector<Vec3> ends;
};

// Runs the world for the given time, noting the nearest the first agent comes to any of the
// others; a step called before each frame may move things by hand.
template <class Step>
Encounter watch(Engine& world, const std::vector<NavMeshAgent*>& agents, double seconds, Step step) {
    Encounter e;
    // Rounded, because the division may come out just below a whole number and a plain cast would
    // then drop a frame.
    const auto frames = static_cast<int>(std::lround(seconds / kFrame));
    for (int f = 0; f < frames; ++f) {
        // Called before the frame, so that the agents react in the same frame to whatever it has
        // moved.
        step(f);
        world.frame(kFrame);
        // Only pairs with the first agent are measured, so the one a test is about has to be
        // passed first.
        for (std::size_t i = 1; i < agents.size(); ++i) {
            e.nearest = std::min(e.nearest, distance(agents[0]->object().position(), agents[i]->object().position()));
        }
    }
    for (const NavMeshAgent* a : agents) e.ends.push_back(a->object().position());
    return e;
}

Encounter watch(Engine& world, const std::vector<NavMeshAgent*>& agents, double seconds) {
    return watch(world, agents, seconds, [](int) {});
}

// The two radii of 0.5 less what Detour's push apart may leave for a frame.
constexpr float kApart = 1.0f - 0.05f;

TEST_F(NavigationTest, AgentsMeetingHeadOnInACorridorPassEachOtherAndBothArrive) {
    // The bridge: 3.4 walkable across once its edges are kept clear.
    NavMeshAgent* east = agentAt({-9, 0, 0}, 1.4f);
    // Hides the fixture's surface of the same name. The way of 18 takes about 13 seconds at 1.4,
    // so the 20 seconds run below leave some seven for stepping aside.
    NavMeshAgent* west = agentAt({9, 0, 0}, 1.4f);
    ASSERT_TRUE(east->setDestination({9, 0, 0}));
    ASSERT_TRUE(west->setDestination({-9, 0, 0}));
    const Encounter e = watch(world, {east, west}, 20.0);
    EXPECT_GE(e.nearest, kApart);
    EXPECT_LT(distance(e.ends[0], {9, 0, 0}), east->radius());
    EXPECT_LT(distance(e.ends[1], {-9, 0, 0}), west->radius());
    EXPECT_FALSE(east->hasPath());
    EXPECT_FALSE(west->hasPath());
    EXPECT_EQ(east->pathStatus(), NavMeshPathStatus::PathComplete);
}

TEST_F(NavigationTest, TheSameStartsAndFramesGiveTheSameWalk) {
    // Each call builds its own engine and scene and takes them down on return, so the second walk
    // can inherit nothing from the first.
    const auto walk = [] {
        Engine again;
        registerNavigationTypes();
        SceneObject* floor = createObject("Floor");
        floor->setLocalScale({20, 1, 4});
        floor->addComponent<NavMeshSurface>();
        std::vector<NavMeshAgent*> agents;
        for (const float x : {-8.0f, 8.0f, 3.0f}) {
            SceneObject* o = createObject("Walker");
            // Only the walker at x 8 is moved aside by 0.2, so the two that cross do not meet
            // exactly in line. The third stands at x 3 without a destination, in the way of both.
            o->setPosition({x, 0, x > 5 ? 0.2f : 0.0f});
            agents.push_back(o->addComponent<NavMeshAgent>());
        }
        agents[0]->setDestination({8, 0, 0});
        agents[1]->setDestination({-8, 0, 0});
        std::vector<Vec3> trace;
        for (int f = 0; f < 600; ++f) {
            again.frame(kFrame);
            for (const NavMeshAgent* a : agents) trace.push_back(a->object().position());
        }
        return trace;
    };
    // Compares 600 frames of three positions exactly, without a tolerance, so a difference in a
    // single frame fails the test.
    EXPECT_EQ(walk(), walk());
}

TEST_F(NavigationTest, AWalkerGoesRoundAStandingAgentInItsWay) {
    NavMeshAgent* walker = agentAt({-9, 0, 0}, 1.4f);
    NavMeshAgent* standing = agentAt({0, 0, 0});
    ASSERT_TRUE(walker->setDestination({9, 0, 0}));
    const Encounter e = watch(world, {walker, standing}, 20.0);
    EXPECT_GE(e.nearest, kApart);
    EXPECT_LT(distance(e.ends[0], {9, 0, 0}), walker->radius());
    // Given way to, not shoved along.
    EXPECT_LT(distance(e.ends[1], {0, 0, 0}), 0.5f);
}

// A bus-sized box, 2.4 wide and 4.2 long, standing on the ground where it is put.
SceneObject* busAt(Vec3 position) {
    // The center is raised by 1.5, half the height of 3, so the box reaches from the object's own
    // height upwards.
    SceneObject* bus = createObject("Bus");
    bus->setPosition(position);
    auto* obstacle = bus->addComponent<NavMeshObstacle>();
    obstacle->setSize({2.4f, 3.0f, 4.2f});
    obstacle->setCenter({0.0f, 1.5f, 0.0f});
    return bus;
}

// Far from the player's vehicle (the obstacle with the audio listener) an agent steps one frame in
// eight, for the time since its last step, so it keeps its speed; once the vehicle comes near it
// steps every frame again.
TEST_F(NavigationTest, AnAgentFarFromThePlayersVehicleStepsLessOftenAtTheSameSpeed) {
    SceneObject* player = busAt({250, 0, 0});
    player->addComponent<AudioListener>();
    NavMeshAgent* agent = agentAt({-20, 0, 0}, 4.0f);
    ASSERT_TRUE(agent->setDestination({20, 0, 5}));
    const float length = agent->remainingDistance();
    // Counts the frames in which the position changed at all, which tells how often the agent was
    // stepped.
    const auto framesThatMoved = [&](int frames) {
        int moved = 0;
        for (int f = 0; f < frames; ++f) {
            const Vec3 before = agent->object().position();
            world.frame(kFrame);
            moved += agent->object().position() != before;
        }
        return moved;
    };
    // One frame in eight of 64 makes 8 steps. Each has to cover the time of eight frames, or the
    // distance checked next would fall short.
    EXPECT_EQ(framesThatMoved(64), 8);
    EXPECT_NEAR(agent->remainingDistance(), length - 4.0f * 64 * static_cast<float>(kFrame), 0.05f);
    player->setPosition({0, 0, 20});
    EXPECT_EQ(framesThatMoved(30), 30);
    // 94 is the 64 slow frames plus these 30. Changing the pace must neither lose time nor count
    // it twice.
    EXPECT_NEAR(agent->remainingDistance(), length - 4.0f * 94 * static_cast<float>(kFrame), 0.05f);
}

// How far an agent's middle is from the nearest point of the bus, seen from above.
float clearance(const NavMeshAgent& agent, const SceneObject& bus) {
    // Takes half the bus's width and length off the offset, so it holds for an unturned bus only.
    // An agent 3 to the side of the middle has a clearance of 1.8; one inside the box has 0.
    const Vec3 p = agent.object().position() - bus.position();
    return std::hypot(std::max(std::abs(p.x) - 1.2f, 0.0f), std::max(std::abs(p.z) - 2.1f, 0.0f));
}

TEST_F(NavigationTest, AWalkerWhoseDestinationIsTakenStopsBesideWhoeverStandsThere) {
    NavMeshAgent* standing = agentAt({-20, 0, 0});
    NavMeshAgent* walker = agentAt({-28, 0, 0}, 1.4f);
    ASSERT_TRUE(walker->setDestination({-20, 0, 0}));
    const Encounter e = watch(world, {walker, standing}, 20.0);
    EXPECT_FALSE(walker->hasPath());
    EXPECT_GE(e.nearest, kApart);
    // With radii of 0.5 the walker ends between about 0.95 and 1.5 from the spot: as near as the
    // other lets it come, but not waiting far off.
    EXPECT_LE(distance(e.ends[0], {-20, 0, 0}), 3 * walker->radius());
    EXPECT_LT(distance(e.ends[1], {-20, 0, 0}), 0.5f);
}

TEST_F(NavigationTest, AWalkerKeepsClearOfAnObstacleStandingOrCrossingItsWay) {
    // On the west square: standing, the bus covers the walker's way all but dead centre; moving,
    // it crosses the way as the walker gets there.
    SceneObject* bus = busAt({-20, 0, 0});
    struct Case {
        const char* name;
        Vec3 from;
        float speed;  // along z
    };
    // Standing at z 0.3, the bus covers z -1.8 to 2.4 and so the walker's line at z 0. Crossing
    // from z -12 at speed 2, its middle gets to that line after 6 seconds, while the walker needs
    // about 5.7 for the 8 units to the same place.
    for (const Case& c : {Case{"standing across the way", {-20, 0, 0.3f}, 0.0f}, Case{"crossing the way", {-20, 0, -12}, 2.0f}}) {
        SCOPED_TRACE(c.name);
        bus->setPosition(c.from);
        NavMeshAgent* walker = agentAt({-28, 0, 0}, 1.4f);
        ASSERT_TRUE(walker->setDestination({-12, 0, 0}));
        float nearest = INFINITY;
        for (int f = 0; f < 20 * 60; ++f) {
            if (bus->position().z < 12.0f) bus->setPosition(bus->position() + Vec3(0, 0, c.speed * kFrame));
            world.frame(kFrame);
            nearest = std::min(nearest, clearance(*walker, *bus));
        }
        EXPECT_GE(nearest, walker->radius() - 0.05f);
        EXPECT_LT(distance(walker->object().position(), {-12, 0, 0}), walker->radius());
        // Taken away, with a frame for the removal to happen, so that the next case's walker does
        // not find this one standing on its destination.
        destroy(&walker->object());
        world.frame(kFrame);
    }
}

TEST_F(NavigationTest, AWalkerWaitsForAnObstacleBlockingTheWholeWayAndGoesOnOnceItHasGone) {
    // Across the middle of the bridge, the only way east.
    SceneObject* bus = busAt({0, 0, 0});
    // The bus is 4.2 long across a bridge 4 wide, so no gap is left on either side.
    NavMeshAgent* walker = agentAt({-9, 0, 0}, 1.4f);
    ASSERT_TRUE(walker->setDestination({9, 0, 0}));
    float nearest = INFINITY;
    for (int f = 0; f < 12 * 60; ++f) {
        world.frame(kFrame);
        nearest = std::min(nearest, clearance(*walker, *bus));
    }
    // The bus's west side is at x -1.2 and the walker's middle has to stay a radius short of it,
    // here x -1.7, with 0.05 to spare.
    EXPECT_LT(walker->object().position().x, -1.2f - walker->radius() + 0.05f);
    // Waiting is not giving up: the path has to survive, since nobody sets the destination again
    // after the bus has left.
    EXPECT_TRUE(walker->hasPath());
    // The bus drives off north, off the bridge.
    for (int f = 0; f < 12 * 60; ++f) {
        if (bus->position().z < 10.0f) bus->setPosition(bus->position() + Vec3(0, 0, 3.0f * kFrame));
        world.frame(kFrame);
        nearest = std::min(nearest, clearance(*walker, *bus));
    }
    EXPECT_GE(nearest, walker->radius() - 0.05f);
    EXPECT_LT(distance(walker->object().position(), {9, 0, 0}), walker->radius());
}

TEST(NavigationObstacle, ABoxIsCoveredByTheDiscsStandingInForIt) {
    Engine world;
    SceneObject* o = createObject("Bus");
    o->setPosition({5, 1, -3});
    o->setEulerAngles({0, 90, 0});
    auto* obstacle = o->addComponent<NavMeshObstacle>();
    obstacle->setSize({2.4f, 3.0f, 4.2f});
    const std::vector<detail::ObstacleDisc> discs = detail::discsOf(*obstacle);
    ASSERT_EQ(discs.size(), 2u);
    // Every corner of the box is inside a disc, the floor is the box's bottom.
    for (const Vec3 local : {Vec3(-1.2f, 0, -2.1f), Vec3(1.2f, 0, -2.1f), Vec3(-1.2f, 0, 2.1f), Vec3(1.2f, 0, 2.1f)}) {
        const Vec3 corner = o->transformPoint(local);
        bool covered = false;
        // Seen from above, with a little slack for rounding, as a corner may lie exactly on a
        // disc's rim.
        for (const auto& d : discs) covered |= std::hypot(corner.x - d.center.x, corner.z - d.center.z) <= d.radius + 1e-4f;
        EXPECT_TRUE(covered) << corner.x << ", " << corner.z;
    }
    for (const auto& d : discs) {
        // The object is at height 1 and the box reaches 1.5 below its middle, which gives -0.5.
        // The disc's center is thus at the floor and its height counts up from there.
        EXPECT_NEAR(d.center.y, -0.5f, 1e-4f);
        EXPECT_NEAR(d.height, 3.0f, 1e-4f);
        EXPECT_NEAR(d.center.z, -3.0f, 1e-4f);  // turned: the long side runs along x
    }
    // A box without any extent has nothing to walk round and gives no discs, rather than one of
    // radius zero.
    obstacle->setSize({0, 0, 0});
    EXPECT_TRUE(detail::discsOf(*obstacle).empty());
}

TEST(NavMeshBuild, SurfacesTooNarrowOrNotFiniteAreRefused) {
    // A strip 0.4 wide: the clearance of about 0.3 on both sides takes more than there is, so no
    // walkable ground remains.
    const detail::NavQuad thin{{{0, 0, 0}, {0, 0, 10}, {0.4f, 0, 10}, {0.4f, 0, 0}}, 0};
    auto narrow = detail::NavMesh::build({thin});
    ASSERT_FALSE(narrow);
    EXPECT_EQ(narrow.error().message, "the walkable surfaces are too narrow for a pedestrian");
    // A single coordinate that is not a number spoils the whole input. Below, an empty list is
    // refused as well, instead of giving an empty mesh.
    const detail::NavQuad broken{{{0, 0, 0}, {0, NAN, 10}, {10, 0, 10}, {10, 0, 0}}, 0};
    EXPECT_FALSE(detail::NavMesh::build({broken}));
    EXPECT_FALSE(detail::NavMesh::build({}));
}

}  // namespace
}  // namespace ve
