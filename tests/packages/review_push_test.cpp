/*
 * Exercises the simulated review store and push service, which both do their work on a worker
 * thread and hand the result over in a world frame. A review goes from manager to request to
 * launch, and the store's state counts the dialogs shown. Tests call waitIdle to let the worker
 * finish without a frame, which separates the answer from its delivery.
 */
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "engine/world.h"
#include "platform/review.h"
#include "packages/push_service.h"
#include "packages/review_service.h"

namespace ve::packages {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class ReviewService : public ::testing::Test {
protected:
    void frame() { world.frame(kFrame); }
    Engine world;
    SimulatedReviewService store;
};

TEST_F(ReviewService, ARequestCompletesOnTheMainThreadInTheNextFrame) {
    auto manager = store.createManager();
    auto request = manager->requestReviewFlow();
    int completions = 0;
    request->onCompleted([&](const review::Operation&) { ++completions; });
    // Once the worker is idle, the only thing still missing is the frame, so the check below
    // cannot pass merely because the worker was slow.
    store.waitIdle();
    EXPECT_FALSE(request->isDone()) << "answered on the worker, handed over in the frame";
    frame();
    ASSERT_TRUE(request->isDone());
    EXPECT_EQ(request->error(), 0);
    ASSERT_TRUE(request->result());
    EXPECT_EQ(completions, 1);

    auto launch = manager->launchReviewFlow(*request->result());
    frame();
    EXPECT_TRUE(launch->isDone());
    EXPECT_EQ(store.state()["dialogsShown"], 1);
    // The same flow again, or through another manager, shows nothing.
    auto again = manager->launchReviewFlow(*request->result());
    // The count staying at 1 shows that a used flow is remembered beyond the manager that launched
    // it, while the repeated launches still complete.
    auto elsewhere = store.createManager()->launchReviewFlow(*request->result());
    frame();
    EXPECT_TRUE(again->isDone() && elsewhere->isDone());
    EXPECT_EQ(store.state()["dialogsShown"], 1);
}

TEST_F(ReviewService, OutcomesAsTheStoreGivesThem) {
    struct Case {
        ReviewOutcome outcome;
        int error;
        int dialogs;
    };
    // Never differs from Error: its request succeeds with error 0 and its launch simply shows no
    // dialog, so a caller cannot tell it from Ok by the error.
    for (const Case& c : {Case{ReviewOutcome::Ok, 0, 1}, Case{ReviewOutcome::Error, SimulatedReviewService::kRequestError, 0},
                          Case{ReviewOutcome::Never, 0, 0}}) {
        SCOPED_TRACE(reviewOutcomeName(c.outcome));
        // A new service per case starts the dialog count from zero, apart from the fixture's
        // store.
        SimulatedReviewService fresh;
        fresh.setOutcome(c.outcome);
        auto manager = fresh.createManager();
        auto request = manager->requestReviewFlow();
        frame();
        EXPECT_EQ(request->error(), c.error);
        // A failed request may carry no result, so it must be tested before it is dereferenced.
        if (request->result()) (void)manager->launchReviewFlow(*request->result());
        frame();
        EXPECT_EQ(fresh.state()["dialogsShown"], c.dialogs);
    }
}

TEST_F(ReviewService, AHeldDialogKeepsItsLaunchOpenUntilClosed) {
    store.setHoldDialogs(true);
    auto manager = store.createManager();
    auto request = manager->requestReviewFlow();
    frame();
    auto launch = manager->launchReviewFlow(*request->result());
    frame();
    EXPECT_TRUE(store.dialogOpen());
    EXPECT_FALSE(launch->isDone());
    // Closing the dialog completes the launch at once, with no frame in between; a second close
    // finds nothing open and returns false.
    ASSERT_TRUE(store.closeDialog());
    EXPECT_TRUE(launch->isDone());
    EXPECT_FALSE(store.closeDialog());
}

TEST(PushService, InitialisesOnItsOwnThreadAndKeepsItsFirstRegistration) {
    Engine world;
    SimulatedPushService push;
    push.initialize("not-a-uuid");
    world.frame(kFrame);
    EXPECT_EQ(push.state()["initialised"], false);
    EXPECT_NE(push.state()["error"], nullptr);

    // A rejected id must not block a later valid one, and success clears the earlier error.
    push.initialize("3f7c2a91-5b4e-4d08-9e6a-1c2b8d4f7a30");
    push.waitIdle();
    EXPECT_EQ(push.state()["initialised"], false) << "registered on the worker, known in the frame";
    world.frame(kFrame);
    // Kept from before the next call, so that the subscription can be compared afterwards.
    const auto state = push.state();
    EXPECT_EQ(state["initialised"], true);
    EXPECT_EQ(state["error"], nullptr);
    EXPECT_EQ(state["appId"], "3f7c2a91-5b4e-4d08-9e6a-1c2b8d4f7a30");

    push.initialize("00000000-0000-0000-0000-000000000000");
    world.frame(kFrame);
    EXPECT_EQ(push.state()["subscriptionId"], state["subscriptionId"]);
    // The count covers calls, not registrations: the rejected one, the accepted one and the repeat
    // make 3.
    EXPECT_EQ(push.state()["initializeCalls"], 3);
}

}  // namespace
}  // namespace ve::packages
