/*
 * Steps a small two-area world by hand and checks how pedestrians choose destinations and wait,
 * and how a manager scatters its walkers. A test queues the random values it cares about before
 * running a frame, because the component draws them during that frame. The first frame picks a
 * destination and the next one turns to Idle with a fresh timer, so the checks depend on exact
 * frame counts. The walker tests reuse the same ground and step through the manager's timers.
 */
#include "world/pedestrians.h"

#include <gtest/gtest.h>

#include "platform/navigation.h"
#include "platform/random.h"
#include "platform/reflect.h"
#include "platform/time.h"
#include "platform/widgets.h"
#include "support/authoring.h"
#include "world/world_fixture.h"

namespace worldtest {
namespace {

using Status = ve::NavMeshPathStatus;
using AI = VeryBasicWanderAI::AIStates;

// A square of 40 by 40 round the origin (area 0) and, 20 units east of it, an island (area 1)
// nobody can walk to.
class PedestrianTest : public WorldTest {
protected:
    void SetUp() override {
        // Draws that no test queues come from this seed, so they repeat from run to run.
        ve::random::seed(3);
        ground("Square", {0, 0, 0}, {40, 1, 40}, 0);
        ground("Island", {40, 0, 0}, {10, 1, 10}, 1);
    }

    void ground(const char* name, ve::Vec3 position, ve::Vec3 size, int area) {
        ve::SceneObject* o = test::place(name, position);
        o->setLocalScale(size);
        authoring.set(*o->addComponent<ve::NavMeshSurface>(), "area", area);
    }

    // The mask is set before any frame runs, because the first frame already searches with it. Bit
    // n admits area n, so 1 << 1 allows the island alone.
    VeryBasicWanderAI* pedestrian(ve::Vec3 at, int floorMask, bool withAgent = true, bool withAnimator = true) {
        ve::SceneObject* o = test::place("Pedestrian", at);
        if (withAgent) o->addComponent<ve::NavMeshAgent>();
        if (withAnimator) o->addComponent<ve::Animator>();
        auto* ai = o->addComponent<VeryBasicWanderAI>();
        ai->floorMask = floorMask;
        return ai;
    }

    // The destination the next idle choice makes: a sphere point queued relative to the origin.
    static void nextPoint(ve::Vec3 unitSpherePoint) { ve::random::queueSpheres({unitSpherePoint}); }

    test::Authoring authoring;
};

TEST_F(PedestrianTest, ChoosesADestinationInItsFirstFrameAndIdlesOnceThePathIsThere) {
    VeryBasicWanderAI* ai = pedestrian({0, 0, 0}, 1 << 0);
    nextPoint({0.2f, 0.0f, 0.1f});  // (10, 0, 5): on the square
    ve::random::queueFloats({6.5f});
    run(1);
    EXPECT_EQ(ai->curState, AI::Wandering);
    EXPECT_EQ(log.entries.back().text, "(10.00, 0.00, 5.00)");
    EXPECT_EQ(ai->Agent()->pathStatus(), Status::PathComplete);
    run(1);
    EXPECT_EQ(ai->curState, AI::Idle);
    // The frame that enters Idle takes nothing off the timer, so the queued 6.5 is still whole.
    EXPECT_EQ(ai->waitTimer, 6.5f);
    EXPECT_TRUE(ai->object().getComponent<ve::Animator>()->getBool("Walk"));
    // The agent walks on towards the destination while the pedestrian idles.
    runFor(2.0);
    EXPECT_EQ(ai->curState, AI::Idle);
    EXPECT_GT(ai->object().position().x, 2.0f);
}

TEST_F(PedestrianTest, WaitsOutItsTimerInGameTimeBeforeTheNextDestination) {
    VeryBasicWanderAI* ai = pedestrian({0, 0, 0}, 1 << 0);
    ve::random::queueFloats({5.0f});
    run(2);
    ASSERT_EQ(ai->curState, AI::Idle);
    ve::time::setTimeScale(0.0);
    runFor(10.0);
    EXPECT_EQ(ai->waitTimer, 5.0f);
    ve::time::setTimeScale(1.0);
    // One frame short of five seconds leaves the timer a last frame's worth, so the pedestrian
    // must still be Idle.
    runFor(5.0 - test::kFrame);
    EXPECT_EQ(ai->curState, AI::Idle);
    run(2);  // the timer is out; the frame after, the next destination
    EXPECT_EQ(ai->curState, AI::Wandering);
}

TEST_F(PedestrianTest, FindingNowhereToGoItStaysWhereItIs) {
    struct Case {
        const char* name;
        int floorMask;
        ve::Vec3 spherePoint;
    };
    for (const Case& c : {Case{"empty mask", 0, {0.1f, 0.0f, 0.0f}},
                          Case{"no area of the mask within reach", 1 << 5, {0.1f, 0.0f, 0.0f}}}) {
        SCOPED_TRACE(c.name);
        VeryBasicWanderAI* ai = pedestrian({3, 0, 4}, c.floorMask);
        nextPoint(c.spherePoint);
        run(1);
        // A search that finds nothing yields the pedestrian's own position as the destination, and
        // the state then runs its usual course into Idle.
        EXPECT_EQ(log.entries.back().text, "(3.00, 0.00, 4.00)");
        run(1);
        EXPECT_EQ(ai->curState, AI::Idle);
        runFor(1.0);
        EXPECT_NEAR(ve::distance(ai->object().position(), {3, 0, 4}), 0.0f, 0.05f);
        ve::destroy(&ai->object());
        run(1);
    }
}

TEST_F(PedestrianTest, APathThatCanNeverCompleteCountsAsDoneAndItIdles) {
    // The mask admits the island while the pedestrian stands on the square, so the destination is
    // valid but the path stays partial. Waiting for PathComplete would keep it in Wandering
    // forever.
    VeryBasicWanderAI* ai = pedestrian({0, 0, 0}, 1 << 1);
    nextPoint({0.8f, 0.0f, 0.0f});  // (40, 0, 0): the island
    run(1);
    EXPECT_EQ(ai->Agent()->pathStatus(), Status::PathPartial);
    run(1);
    EXPECT_EQ(ai->curState, AI::Idle);
    // No float is queued here, so the wait is a random draw and its range is what can be checked.
    EXPECT_GE(ai->waitTimer, 5.0f);
    EXPECT_LE(ai->waitTimer, 9.0f);
}

TEST_F(PedestrianTest, WithoutAnAgentOrAnAnimatorItSaysSoOnceAndStandsStill) {
    struct Case {
        bool agent;
        bool animator;
        const char* warning;
    };
    for (const Case& c : {Case{false, true, "VeryBasicWanderAI on \"Pedestrian\" has no NavMeshAgent; it stays still"},
                          Case{true, false, "VeryBasicWanderAI on \"Pedestrian\" has no Animator; it stays still"}}) {
        SCOPED_TRACE(c.warning);
        log.entries.clear();
        VeryBasicWanderAI* ai = pedestrian({0, 0, 0}, 1, c.agent, c.animator);
        runFor(1.0);
        // Comparing the whole log shows that the warning is not repeated over a second of frames
        // and that no destination is logged.
        EXPECT_EQ(log.entries, (std::vector<test::LogEntry>{{ve::LogKind::Warning, c.warning}}));
        EXPECT_EQ(ai->curState, AI::Idle);
        EXPECT_EQ(ai->object().position(), ve::Vec3(0.0f));
        ve::destroy(&ai->object());
        run(1);
    }
}

class WalkerManagerTest : public PedestrianTest {
protected:
    // Walkers start 50 units from the manager along z, well outside the 20 units the scatter test
    // allows, so a walker left behind is noticed. Parenting keeps their world position.
    WalkerManager* manager(ve::Vec3 at, int walkers) {
        ve::SceneObject* holder = test::place("Walkers", at);
        for (int i = 0; i < walkers; ++i) test::place("Walker" + std::to_string(i), at + ve::Vec3(0, 0, 50))->setParent(holder);
        return holder->addComponent<WalkerManager>();
    }
};

TEST_F(WalkerManagerTest, PutsEveryChildNearItselfAfterOneSecondAndThenEveryFour) {
    WalkerManager* m = manager({5, 0, -5}, 3);
    const auto positions = [&] {
        std::vector<ve::Vec3> out;
        for (const ve::SceneObject* w : m->object().children()) out.push_back(w->position());
        return out;
    };
    const auto start = positions();
    runFor(1.0);  // the first frame starts the manager; its timer counts from there
    EXPECT_EQ(positions(), start);
    run(1);
    const auto first = positions();
    for (const ve::Vec3& p : first) EXPECT_LT(ve::distance(p, {5, 0, -5}), 20.0f);
    EXPECT_NE(first, start);
    // This stops on the last frame before the second scatter; the single frame after it must bring
    // the move, which pins the period to the frame.
    runFor(4.0 - test::kFrame);
    EXPECT_EQ(positions(), first);
    run(1);
    EXPECT_NE(positions(), first);
    ve::time::setTimeScale(0.0);
    const auto paused = positions();
    runFor(10.0);
    EXPECT_EQ(positions(), paused);
}

TEST_F(WalkerManagerTest, WithoutChildrenOrMeshWithinReachNothingMoves) {
    manager({0, 0, 0}, 0);
    WalkerManager* far = manager({0, 0, 300}, 2);
    // Six seconds cover the scatters due after one and five seconds. The far manager is at z 300
    // and the ground ends at z 20, so its walkers must stay at 300 + 50 = 350.
    runFor(6.0);
    EXPECT_EQ(far->object().child(0)->position(), ve::Vec3(0, 0, 350));
    EXPECT_EQ(far->object().child(1)->position(), ve::Vec3(0, 0, 350));
}

}  // namespace
}  // namespace worldtest
