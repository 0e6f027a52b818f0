/*
 * Checks how work moves between worker threads and the main thread: jobs run in order on their
 * worker, and what they post back runs on the main thread during a frame. Posted work runs lane by
 * lane, with the main thread as lane 0, so the result does not depend on timing. Work tied to a
 * component is dropped once that component is gone.
 */
#include "platform/threads.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/world.h"
#include "support/world_steps.h"

namespace ve {
namespace {

using test::kFrame;

// Many rounds, so a wrong order would show up under some scheduling of the two threads.
TEST(Threads, PostedWorkRunsNextFrameLaneByLaneWhateverTheScheduling) {
    for (int round = 0; round < 50; ++round) {
        Engine world;
        std::vector<std::string> ran;
        auto queue = threads::mainThread();
        threads::Worker first("first");
        threads::Worker second("second");
        for (int i = 0; i < 3; ++i) {
            // The job takes its own copies of queue and i, since i changes before the job may run.
            // Second is handed work before first each time, yet its posts must come out last.
            second.submit([&, queue, i] { queue->post([&ran, i] { ran.push_back("second " + std::to_string(i)); }); });
            first.submit([&, queue, i] { queue->post([&ran, i] { ran.push_back("first " + std::to_string(i)); }); });
        }
        threads::postToMainThread([&ran] { ran.push_back("main"); });
        EXPECT_TRUE(ran.empty());
        // There is no waitIdle() before this, yet all six worker posts are expected, so the frame
        // has to wait for the jobs itself.
        world.frame(kFrame);
        ASSERT_EQ(ran, (std::vector<std::string>{"main", "first 0", "first 1", "first 2", "second 0", "second 1",
                                                 "second 2"}));
    }
}

TEST(Threads, WorkOfAComponentThatIsGoneIsDropped) {
    Engine world;
    int ran = 0;
    SceneObject* holder = world.createObject("Holder");
    threads::PostBack post(*holder->addComponent<Component>());
    threads::Worker worker("w");
    worker.submit([post, &ran] { post([&ran] { ++ran; }); });
    world.frame(kFrame);
    EXPECT_EQ(ran, 1);
    worker.submit([post, &ran] { post([&ran] { ++ran; }); });
    // Makes sure the post is already queued before the object is marked for removal.
    worker.waitIdle();
    world.destroy(holder, 0.0);
    world.frame(kFrame);  // the posted work runs before the removal at the end of this frame
    EXPECT_EQ(ran, 2);
    worker.submit([post, &ran] { post([&ran] { ++ran; }); });
    world.frame(kFrame);
    EXPECT_EQ(ran, 2);
}

TEST(Threads, AWorkerRunsItsJobsInOrderOnItsOwnThread) {
    threads::Worker worker("w");
    std::vector<int> order;
    // Starts true and is only ever and-ed, so a single job on a wrong thread leaves it false.
    bool onWorker = true;
    for (int i = 0; i < 5; ++i) {
        worker.submit([&, i] {
            order.push_back(i);
            onWorker = onWorker && worker.onThisThread() && threads::currentLane() != 0;
        });
    }
    // Must come before the checks: the jobs write order and onWorker on the other thread without a
    // lock.
    worker.waitIdle();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(onWorker);
    EXPECT_FALSE(worker.onThisThread());
    EXPECT_EQ(threads::currentLane(), 0u);
}

}  // namespace
}  // namespace ve
