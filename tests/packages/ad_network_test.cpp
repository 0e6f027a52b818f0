/*
 * Drives the simulated ad network through loading, showing, closing and destroying ads, and
 * compares the callbacks with an expected sequence. The network answers away from the main thread;
 * a journal notes the thread and posts each event to the main-thread queue, which a world frame
 * then runs. Tests therefore advance a frame before they read the journal or expect an ad to
 * report itself loaded.
 */
#include "packages/ad_network.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/world.h"
#include "platform/threads.h"

namespace ve::packages {
namespace {

constexpr const char* kUnit = "sim-app-pub-1234567890123456/1234567890";

// Writes down each callback on the main thread, in the order the SDK made them, and whether every
// one of them came on a thread other than the main one.
struct Journal {
    std::vector<std::string> lines;
    bool allOffMainThread = true;
    // Taken when the journal is constructed, so it has to be constructed on the main thread for
    // the comparison to mean anything.
    std::thread::id mainThread = std::this_thread::get_id();
    std::shared_ptr<threads::MainThreadQueue> queue = threads::mainThread();

    // The thread is checked in the outer function, where the callback arrives; inside the posted
    // one it would be the main thread. Lines are changed only by posted work, so they need no
    // lock. The functions hold a plain pointer to the journal, which must outlive them.
    std::function<void()> note(std::string what) {
        return [this, what] {
            const bool off = std::this_thread::get_id() != mainThread;
            queue->post([this, what, off] {
                allOffMainThread = allOffMainThread && off;
                lines.push_back(what);
            });
        };
    }
    ads::AdCallbacks callbacks(const std::string& name) {
        ads::AdCallbacks cb;
        cb.loaded = note(name + " loaded");
        cb.failedToLoad = [f = note(name + " failedToLoad")](const ads::AdError&) { f(); };
        cb.opening = note(name + " opening");
        cb.closed = note(name + " closed");
        cb.failedToShow = [f = note(name + " failedToShow")](const ads::AdError&) { f(); };
        cb.userEarnedReward = [f = note(name + " reward")](const ads::Reward&) { f(); };
        return cb;
    }
    // Empties the journal as it reads, so the next call returns only events that came later.
    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(lines);
        return out;
    }
};

class AdNetworkTest : public ::testing::Test {
protected:
    void frame() { world.frame(1.0 / 60.0); }

    Engine world;
    Journal journal;
    // Declared last and so destroyed first, while the journal its callbacks point to still exists.
    SimulatedAdNetwork network;
};

TEST_F(AdNetworkTest, AnswersOnItsOwnThreadAndTheMainThreadLearnsOfItInTheNextFrame) {
    ads::AdHandle ad = network.createRewardedAd(kUnit);
    ad->setCallbacks(journal.callbacks("a"));
    ad->load({});
    // Waiting for the worker rules out a slow answer as the reason isLoaded() is still false: only
    // the frame is lacking.
    network.waitIdle();
    EXPECT_FALSE(ad->isLoaded()) << "answered on the worker, not yet handed to the main thread";
    frame();
    EXPECT_TRUE(ad->isLoaded());
    ad->show();
    frame();
    EXPECT_EQ(journal.take(), (std::vector<std::string>{"a loaded", "a opening", "a reward", "a closed"}));
    EXPECT_TRUE(journal.allOffMainThread);
    EXPECT_FALSE(ad->isLoaded()) << "an ad shows once";
}

TEST_F(AdNetworkTest, RefusesShowsItCannotServe) {
    ads::AdHandle bad = network.createInterstitialAd("not-a-unit");
    bad->setCallbacks(journal.callbacks("bad"));
    bad->load({});
    ads::AdHandle early = network.createInterstitialAd(kUnit);
    early->setCallbacks(journal.callbacks("early"));
    early->show();  // never loaded
    ads::AdHandle first = network.createRewardedAd(kUnit);
    ads::AdHandle second = network.createRewardedAd(kUnit);
    first->setCallbacks(journal.callbacks("first"));
    second->setCallbacks(journal.callbacks("second"));
    first->load({});
    second->load({});
    // Set after the loads, so both ads can still load; it keeps the first one on screen until
    // finish(). The second is loaded too, and fails only because the screen is taken.
    network.setFill(AdFill::Hold);
    first->show();
    second->show();  // one full-screen ad at a time
    frame();
    EXPECT_EQ(journal.take(), (std::vector<std::string>{"bad failedToLoad", "early failedToShow", "first loaded",
                                                        "second loaded", "first opening", "second failedToShow"}));
    ASSERT_TRUE(network.onScreen());
    EXPECT_EQ(network.onScreen()->format, "rewarded");
    ASSERT_TRUE(network.finish(AdEnding::Skip));
    EXPECT_FALSE(network.finish(AdEnding::Skip)) << "already closing";
    frame();
    EXPECT_EQ(journal.take(), std::vector<std::string>{"first closed"}) << "skipped: no reward";
    EXPECT_FALSE(network.onScreen());
    EXPECT_FALSE(network.finish(AdEnding::Reward)) << "nothing on screen";
}

// An ad on screen stays alive inside the SDK: destroyed and let go, it still closes.
TEST_F(AdNetworkTest, AShownAdOutlivesItsHandleUntilItCloses) {
    ads::AdHandle ad = network.createInterstitialAd(kUnit);
    ad->setCallbacks(journal.callbacks("i"));
    ad->load({});
    network.setFill(AdFill::Hold);
    ad->show();
    ad->destroy();
    ad.reset();
    frame();
    // The ending asks for a reward, but this is an interstitial, so only the closing is reported.
    ASSERT_TRUE(network.finish(AdEnding::Reward));
    frame();
    EXPECT_EQ(journal.take(), (std::vector<std::string>{"i loaded", "i opening", "i closed"}));
}

TEST_F(AdNetworkTest, ADestroyedAdThatIsNotOnScreenAnswersNothingMore) {
    ads::AdHandle ad = network.createRewardedAd(kUnit);
    ad->setCallbacks(journal.callbacks("r"));
    ad->load({});
    frame();
    ad->destroy();
    // The ad had loaded, yet after destroy() a show gives neither an opening nor a failure.
    ad->show();
    frame();
    EXPECT_EQ(journal.take(), std::vector<std::string>{"r loaded"});
    EXPECT_FALSE(ad->isLoaded());
}

}  // namespace
}  // namespace ve::packages
