/*
 * Tests the desktop card that shows a rewarded ad or the store's rating dialog, with simulated
 * services behind it. The fixture installs a simulated ad network through a global call, puts an
 * ad on screen and records its callbacks, in order, in heard. Tests act on the card with click()
 * or keys() and then call step(), since closing takes effect over the following frames. The rating
 * tests also install a review service and must remove it themselves, because the fixture's
 * destructor removes only the ad network.
 */
#include "desktop/ad_card.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "desktop/frontend.h"
#include "engine/audio/audio_board.h"
#include "engine/world.h"
#include "platform/ads.h"
#include "platform/threads.h"
#include "packages/ad_network.h"
#include "packages/review_service.h"
#include "platform/review.h"

namespace veltra_desktop {
namespace {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 360;
constexpr double kFrame = 1.0 / 60.0;
// On the close control of a 640 x 360 window.
constexpr ve::Vec2 kClose{490.0f, 260.0f};

class AdCardTest : public ::testing::Test {
protected:
    AdCardTest() {
        network = std::make_shared<ve::packages::SimulatedAdNetwork>();
        ve::ads::install(network);
        network->setFill(ve::packages::AdFill::Hold);
    }
    ~AdCardTest() override { ve::ads::install(nullptr); }

    // A rewarded ad on screen whose callbacks write down what happened.
    void showRewarded() {
        ad = network->createRewardedAd("sim-app-pub-1234567890123456/1234567890");
        ve::ads::AdCallbacks cb;
        // Builds a callback that posts to the main thread's queue instead of writing to heard
        // directly, so an event shows up in heard only after a later step() has run the queue.
        auto note = [queue = ve::threads::mainThread(), this](std::string what) {
            return [queue, this, what] { queue->post([this, what] { heard.push_back(what); }); };
        };
        cb.closed = note("closed");
        cb.userEarnedReward = [f = note("reward")](const ve::ads::Reward&) { f(); };
        // The callbacks go on before load() and show(), so nothing those two raise can be missed.
        ad->setCallbacks(cb);
        ad->load({});
        ad->show();
        step();
    }
    // The store's rating dialog, held on screen as a review launched from the game shows it.
    struct RatingDialog {
        std::shared_ptr<ve::packages::SimulatedReviewService> store;
        std::shared_ptr<ve::review::ReviewManager> manager;
        std::shared_ptr<ve::review::Operation> launch;
    };
    // The request needs one step before its result can be read, and the launch needs another
    // before the card shows the dialog. The caller must end with ve::review::install(nullptr).
    RatingDialog openRatingDialog() {
        auto store = std::make_shared<ve::packages::SimulatedReviewService>();
        ve::review::install(store);
        store->setHoldDialogs(true);
        auto manager = store->createManager();
        auto request = manager->requestReviewFlow();
        step();
        auto launch = manager->launchReviewFlow(*request->result());
        step();
        return {store, manager, launch};
    }
    // The world moves by one frame whatever is passed; only the card's clock jumps by the given
    // seconds, so a countdown passes in one call. The world runs first, so it sees what the card
    // did in update() one step later.
    void step(double seconds = kFrame) {
        world.frame(kFrame);
        card.update(seconds);
    }

    ve::Engine world;
    std::shared_ptr<ve::packages::SimulatedAdNetwork> network;
    ve::ads::AdHandle ad;
    AdCard card;
    std::vector<std::string> heard;
};

TEST_F(AdCardTest, ShowsOnlyWhileAnAdIsOnScreenAndTakesEveryClickThen) {
    card.update(kFrame);
    EXPECT_FALSE(card.visible());
    EXPECT_FALSE(card.click(kClose, kScreenWidth, kScreenHeight));
    showRewarded();
    ASSERT_TRUE(card.visible());
    EXPECT_TRUE(card.click({5.0f, 5.0f}, kScreenWidth, kScreenHeight)) << "the card covers the screen";
    step();
    EXPECT_TRUE(card.visible()) << "a click beside the close control ends nothing";

    SurfaceTarget target(kScreenWidth, kScreenHeight);
    ASSERT_NE(target.renderer(), nullptr);
    Fonts fonts;
    card.draw(target.renderer(), &fonts, kScreenWidth, kScreenHeight);
    auto picture = capture(target.renderer());
    ASSERT_TRUE(picture);
    // A point low on the left of the card, away from the close control; its colour shows that
    // draw() painted the card there.
    const ve::Rgba8 inCard = picture->at(80, 290);
    EXPECT_EQ(inCard.r, 246);
    EXPECT_EQ(inCard.g, 244);
}

TEST_F(AdCardTest, ClosingBeforeTheCountdownEndsSkipsTheReward) {
    showRewarded();
    // With the frame already spent in showRewarded(), the card has counted half the countdown plus
    // 1/60 s.
    step(AdCard::kCountdownSeconds / 2);
    EXPECT_TRUE(card.click(kClose, kScreenWidth, kScreenHeight));
    step();
    step();
    EXPECT_EQ(heard, std::vector<std::string>{"closed"});
    EXPECT_FALSE(card.visible());
}

TEST_F(AdCardTest, ClosingAfterTheCountdownPays) {
    showRewarded();
    const ve::detail::AudioBoard& board = ve::detail::AudioBoard::of(world);
    EXPECT_TRUE(board.streetQuiet()) << "the card covers the game";
    // The card has now counted the countdown less 0.5 s, plus the 1/60 s from showRewarded(), so
    // the sound is still due. The next 0.5 s takes it 1/60 s past the end.
    step(AdCard::kCountdownSeconds - 0.5);
    EXPECT_EQ(board.playedCount("Sounds/AdReady.wav"), 0u);
    step(0.5);
    step();
    EXPECT_EQ(board.playedCount("Sounds/AdReady.wav"), 1u) << "heard once as the countdown runs out";
    EXPECT_TRUE(card.click(kClose, kScreenWidth, kScreenHeight));
    EXPECT_TRUE(card.click(kClose, kScreenWidth, kScreenHeight)) << "a second click while it closes asks nothing more";
    step();
    step();
    // The reward must come before the close, and each just once in spite of the two clicks.
    EXPECT_EQ(heard, (std::vector<std::string>{"reward", "closed"}));
    EXPECT_FALSE(board.streetQuiet()) << "and the game is heard again once it has gone";
}

TEST_F(AdCardTest, TheRatingDialogsStarsAreTappedAndRateClosesIt) {
    const RatingDialog dialog = openRatingDialog();
    const auto& [store, manager, launch] = dialog;
    ASSERT_TRUE(card.visible());
    EXPECT_EQ(card.stars(), 0);
    // In a 640 x 360 window the card is 512 x 252 at (64, 54); its stars stand in a row 32 in from
    // its left edge, 64 apart, 130 below its top.
    const float row = 54.0f + 130.0f + 28.0f;
    // Each tap is an x and the star count expected after it. The fourth star starts at 96 + 64 * 3
    // = 288, so 318 hits it; 126 hits the first, which shows that the count can drop. The last,
    // 40, is left of the whole row: the click is still taken but the 5 stays.
    const std::vector<std::pair<float, int>> taps{{96.0f + 64.0f * 3 + 30.0f, 4}, {96.0f + 30.0f, 1},
                                                  {96.0f + 64.0f * 4 + 30.0f, 5}, {40.0f, 5}};
    for (const auto& [x, stars] : taps) {
        EXPECT_TRUE(card.click({x, row}, kScreenWidth, kScreenHeight));
        step();
        EXPECT_EQ(card.stars(), stars) << x;
    }
    EXPECT_TRUE(store->dialogOpen()) << "a star alone sends nothing";
    EXPECT_TRUE(card.click({276.0f + 65.0f, 236.0f + 25.0f}, kScreenWidth, kScreenHeight));  // Rate
    step();
    EXPECT_FALSE(store->dialogOpen());
    EXPECT_TRUE(launch->isDone());
    step();
    EXPECT_FALSE(card.visible());
    ve::review::install(nullptr);
}

TEST_F(AdCardTest, TheKeysCloseTheAdAndRateInTheDialog) {
    card.keys({.back = true});  // no card up: nothing to do
    showRewarded();
    step(AdCard::kCountdownSeconds);
    card.keys({.confirm = true});
    step();
    step();
    EXPECT_EQ(heard, (std::vector<std::string>{"reward", "closed"})) << "Return after the countdown pays";

    const RatingDialog dialog = openRatingDialog();
    const auto& [store, manager, launch] = dialog;
    ASSERT_TRUE(card.visible());
    // Each press is a change and the count expected after it. The count stops at both ends: -1
    // from 0 stays 0 and +9 from 2 gives 5. Once a star is chosen the keys go no lower than 1, so
    // -9 from 5 gives 1, not 0.
    const std::vector<std::pair<int, int>> presses{{-1, 0}, {1, 1}, {1, 2}, {1, 3}, {-1, 2}, {9, 5}, {-9, 1}};
    for (const auto& [by, stars] : presses) {
        card.keys({.stars = by});
        EXPECT_EQ(card.stars(), stars) << by;
    }
    // Declining still completes the launch operation, just as rating does, so a game waiting on it
    // goes on.
    card.keys({.back = true});  // Not now
    step();
    EXPECT_FALSE(store->dialogOpen());
    EXPECT_TRUE(launch->isDone());
    ve::review::install(nullptr);
}

}  // namespace
}  // namespace veltra_desktop
