/*
 * Runs the ad controller against a simulated ad network, with frames driven by hand. A test makes
 * a request, runs frames so that the results posted from the network reach the main thread, then
 * compares three records: the event lines, the network's counters and the captured log. A rewarded
 * request that is accepted sets the current purpose, and later events carry it, interstitial ones
 * included. The fill mode has to be set before the request it is meant to affect, and taking the
 * event lines also empties them, so each check sees only what is new.
 */
#include "services/google_admob_controller.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "services_fixture.h"
#include "support/temp_dir.h"

namespace Veltra::servicestest {
namespace {

using ve::LogKind;
using ve::packages::AdEnding;
using ve::packages::AdFill;

// Keeps plain log messages in order and drops other kinds, so errors have to be checked
// separately.
Lines messages(const test::LogCapture& log) {
    Lines out;
    for (const auto& e : log.entries) {
        if (e.kind == LogKind::Log) out.push_back(e.text);
    }
    return out;
}

using ControllerTest = ServicesTest;

TEST_F(ControllerTest, StartsUpThenLoadsOneRewardedAndOneInterstitialAd) {
    auto* controller = world.createObject("Ads")->addComponent<GoogleAdMobController>();
    EXPECT_EQ(GoogleAdMobController::Instance(), controller);
    // The start step hands the initialisation to the SDK's thread; its completion is posted and
    // runs in the posted-work phase that follows, and so do the two loads it asks for.
    frames();
    EXPECT_EQ(messages(log), Lines{"Initialization complete."});
    EXPECT_TRUE(events->lines.empty());
    frames();
    // Both lines read the same because the purpose is still its starting value; the state below
    // tells the rewarded ad from the interstitial.
    EXPECT_EQ(events->take(), (Lines{"Loaded FUEL", "Loaded FUEL"}));

    const auto sdk = network->state();
    EXPECT_EQ(sdk["testDevices"], (nlohmann::ordered_json{"SIMULATOR", "6FFE7C019756EBFBDC71B7024AD32B78"}));
    EXPECT_EQ(sdk["childDirected"], "unspecified");
    EXPECT_EQ(sdk["pauseOnBackground"], true);
    EXPECT_EQ(sdk["loadsRequested"], 2) << "no app-open and no rewarded-interstitial ad at start-up";
    const auto state = controller->DescribeState();
    EXPECT_EQ(state["rewardedAd"], "loaded");
    EXPECT_EQ(state["interstitialAd"], "loaded");
    // Null means there is no ad object at all, unlike "not loaded", which is an ad whose load has
    // not come in.
    EXPECT_EQ(state["appOpenAd"], nullptr);
}

// The reward and the closing may come in either order; the purpose rides on both.
TEST_F(ControllerTest, RewardedShowRaisesItsEventsInTheOrderTheSdkReportsThem) {
    struct Case {
        bool rewardFirst;
        Lines events;
    };
    for (const Case& c : {Case{true, {"Opening DAMAGE", "Earned DAMAGE", "Closed DAMAGE", "Loaded DAMAGE"}},
                          Case{false, {"Opening DAMAGE", "Closed DAMAGE", "Earned DAMAGE", "Loaded DAMAGE"}}}) {
        SCOPED_TRACE(c.rewardFirst ? "reward first" : "close first");
        auto* controller = startedController();
        // startedController empties the event lines but not the log, which still holds the
        // initialisation message.
        log.entries.clear();
        network->setRewardBeforeClose(c.rewardFirst);

        controller->ShowRewardedAdByEventType(AdEventType::DAMAGE);
        // The purpose changes inside the request, before any event is raised.
        EXPECT_EQ(controller->CurrentAdEventType(), AdEventType::DAMAGE);
        EXPECT_EQ(controller->DescribeState()["rewardedAd"], "not loaded") << "the replacement loads at once";
        EXPECT_TRUE(events->lines.empty()) << "nothing is raised inside the request";
        frames();
        EXPECT_EQ(events->take(), c.events);
        EXPECT_EQ(messages(log), (Lines{"in ad manager : DAMAGE", "earned : DAMAGE"}));
        EXPECT_EQ(controller->DescribeState()["rewardedAd"], "loaded");
        // Both rounds share one world. If this controller stayed, the next round's would be a
        // second one and remove itself.
        ve::destroy(&controller->object());
        frames();
    }
}

TEST_F(ControllerTest, ShowBeforeInitialisationFindsNoAdShowsNothingAndStartsALoad) {
    auto* controller = world.createObject("Ads")->addComponent<GoogleAdMobController>();
    controller->ShowRewardedAdByEventType(AdEventType::DAMAGE);
    // A request that finds no ad leaves the purpose alone, so DAMAGE is not taken over.
    EXPECT_EQ(controller->CurrentAdEventType(), AdEventType::FUEL);
    EXPECT_EQ(controller->DescribeState()["rewardedAd"], "not loaded");
    frames(3);
    EXPECT_EQ(network->state()["showsRequested"], 0);
    EXPECT_FALSE(log.containsPrefix(LogKind::Log, "in ad manager"));
    // The early load and the two of the start-up; all with the untouched purpose.
    EXPECT_EQ(events->take(), (Lines{"Loaded FUEL", "Loaded FUEL", "Loaded FUEL"}));
}

TEST_F(ControllerTest, ASecondControllerInALaterSceneRemovesItselfAndTheFirstLivesOn) {
    world.setBuildList({"First", "Second"});
    for (const char* name : {"First", "Second"}) {
        // Each scene builds its own controller, so loading the second one creates a duplicate
        // while the first is still alive.
        world.registerScene(name, [](ve::Engine& w, std::string_view) {
            w.createObject("GoogleAdMobController")->addComponent<GoogleAdMobController>();
            return ve::Result<void>();
        });
    }
    world.loadSceneNow("First");
    GoogleAdMobController* first = GoogleAdMobController::Instance();
    ASSERT_NE(first, nullptr);
    frames(3);
    world.loadScene("Second");
    // loadScene does not switch at once as loadSceneNow does; the frames cover the switch, the
    // duplicate's removal and any start-up it might wrongly make.
    frames(4);
    EXPECT_EQ(GoogleAdMobController::Instance(), first);
    int controllers = 0;
    for (ve::SceneObject* root : world.roots()) controllers += root->getComponent<GoogleAdMobController>() ? 1 : 0;
    EXPECT_EQ(controllers, 1);
    EXPECT_EQ(messages(log), Lines{"Initialization complete."}) << "the copy never starts the SDK again";
}

// A second tap while the first ad is opening or on screen must not reach the replacement, whose
// failure to show would end a run that the first ad is about to pay for.
TEST_F(ControllerTest, ASecondRewardedRequestWhileOneIsUpIsIgnored) {
    auto* controller = startedController();
    // Hold keeps a shown ad on screen until finish is called, which leaves time for a second
    // request. Loads still succeed.
    network->setFill(AdFill::Hold);
    controller->ShowRewardedAdByEventType(AdEventType::FUEL);
    controller->ShowRewardedAdByEventType(AdEventType::DAMAGE);  // same frame: about to open
    frames();
    controller->ShowRewardedAdByEventType(AdEventType::DAMAGE);  // on screen
    frames();
    EXPECT_EQ(controller->CurrentAdEventType(), AdEventType::FUEL);
    EXPECT_EQ(network->state()["showsRequested"], 1);
    ASSERT_TRUE(network->finish(AdEnding::Reward));
    frames();
    // The replacement loads while the first ad is still up, so "Loaded" comes between "Opening"
    // and "Earned". The ignored DAMAGE requests leave no trace in the purpose.
    EXPECT_EQ(events->take(), (Lines{"Opening FUEL", "Loaded FUEL", "Earned FUEL", "Closed FUEL"}));

    // Once it has closed, the next request is a request again.
    controller->ShowRewardedAdByEventType(AdEventType::DAMAGE);
    EXPECT_EQ(controller->CurrentAdEventType(), AdEventType::DAMAGE);
}

TEST_F(ControllerTest, FailuresToShowAndToLoad) {
    auto* controller = startedController();
    // Fail affects showing only, so the replacement still loads after each failed show.
    network->setFill(AdFill::Fail);
    controller->ShowInterstitialAd();
    frames();
    EXPECT_EQ(events->take(), Lines{"Loaded FUEL"}) << "an interstitial that fails to show raises nothing";
    controller->ShowRewardedAdByEventType(AdEventType::DAMAGE);
    frames();
    EXPECT_EQ(events->take(), (Lines{"FailedToShow DAMAGE", "Loaded DAMAGE"}));

    network->setFill(AdFill::NoFill);
    controller->RequestAndLoadRewardedAd();
    frames();
    // The purpose is still DAMAGE from the show that failed above, and a plain load does not
    // change it.
    EXPECT_EQ(events->take(), Lines{"FailedToLoad DAMAGE"});
    // A show request for an ad that never loaded still goes to the SDK, and fails there.
    controller->ShowRewardedAdByEventType(AdEventType::FUEL);
    frames();
    // The failed show asks for a replacement as well, and under NoFill that load fails too.
    EXPECT_EQ(events->take(), (Lines{"FailedToShow FUEL", "FailedToLoad FUEL"}));
}

TEST_F(ControllerTest, ClosingAnInterstitialRaisesClosedWithTheLastRewardedPurpose) {
    auto* controller = startedController();
    controller->ShowInterstitialAd();
    frames();
    // No rewarded ad has been requested, so the purpose is still the initial FUEL.
    EXPECT_EQ(events->take(), (Lines{"Opening FUEL", "Closed FUEL", "Loaded FUEL"}));
    EXPECT_EQ(network->state()["showsRequested"], 1);
}

TEST_F(ControllerTest, ResumeShowsTheAppOpenAdOnlyWhenOneIsLoadedAndNoneIsShowing) {
    auto* controller = startedController();
    world.setApplicationPaused(true);
    world.setApplicationPaused(false);
    frames();
    EXPECT_EQ(network->state()["showsRequested"], 0) << "nothing loaded, nothing shown";

    controller->RequestAndLoadAppOpenAd();
    // Waits for the network's own work without running a frame, so the null below is certain and
    // not a matter of timing.
    network->waitIdle();
    EXPECT_EQ(controller->DescribeState()["appOpenAd"], nullptr) << "the loaded ad is handed over on the main thread";
    frames();
    EXPECT_EQ(controller->DescribeState()["appOpenAd"], "loaded");

    network->setFill(AdFill::Hold);
    world.setApplicationPaused(false);
    network->waitIdle();
    EXPECT_FALSE(controller->IsShowingAppOpenAd()) << "set on the main thread, not in the callback";
    frames();
    EXPECT_TRUE(controller->IsShowingAppOpenAd());
    // A second resume while the ad is up must not ask for another show; the count below stays at
    // 1.
    world.setApplicationPaused(false);
    frames();
    EXPECT_EQ(network->state()["showsRequested"], 1);

    ASSERT_TRUE(network->finish(AdEnding::Skip));
    frames();
    EXPECT_FALSE(controller->IsShowingAppOpenAd());
    // Unlike the rewarded and interstitial ads, a closed app-open ad is not replaced by itself.
    EXPECT_EQ(controller->DescribeState()["appOpenAd"], nullptr);
    EXPECT_TRUE(events->take().empty()) << "the app-open ad raises no game event";
}

TEST_F(ControllerTest, AnAdThatOutlivesItsControllerReachesNothing) {
    auto* controller = startedController();
    network->setFill(AdFill::Hold);
    controller->ShowRewardedAdByEventType(AdEventType::DAMAGE);
    frames();
    ve::destroy(&controller->object());
    frames();
    // The ad is still on screen in the network although its controller is gone, so finishing it
    // succeeds and its reward and closing have nobody to reach.
    ASSERT_TRUE(network->finish(AdEnding::Reward));
    frames(2);
    EXPECT_EQ(events->take(), (Lines{"Opening DAMAGE", "Loaded DAMAGE"})) << "nothing after the controller went";
    EXPECT_EQ(GoogleAdMobController::Instance(), nullptr);
}

TEST_F(ControllerTest, ABoundPurposeOutsideTheEnumerationIsRefused) {
    auto* controller = startedController();
    const ve::OperationInfo* op = controller->type()->operation("ShowRewardedAdByEventType");
    ASSERT_NE(op, nullptr);
    ve::OperationArg arg;
    // Bound arguments arrive as plain numbers. 7 names no purpose, so it gives one logged error
    // and no show; 1 is DAMAGE and goes through.
    arg.number = 7;
    op->invoke(*controller, arg);
    EXPECT_EQ(network->state()["showsRequested"], 0);
    EXPECT_EQ(log.count(LogKind::Error), 1u);
    arg.number = 1;
    op->invoke(*controller, arg);
    EXPECT_EQ(controller->CurrentAdEventType(), AdEventType::DAMAGE);
}

TEST_F(ControllerTest, SettingsWithAMisspeltKeyAreReportedAndLoadNothing) {
    test::TempDir content;
    std::filesystem::create_directories(content.path() + "/settings");
    // The stream is a temporary, so the file is flushed and closed by the end of this statement,
    // before the controller reads it.
    std::ofstream(content.path() + "/settings/ads.json") << R"({"interstitialAdUnitID": "x"})";
    ve::content::store(world).setDirectory(content.path());
    world.createObject("Ads")->addComponent<GoogleAdMobController>();
    frames(3);
    EXPECT_TRUE(log.containsPrefix(LogKind::Error, "The advertising settings could not be read (settings/ads.json: "
                                                   "unknown key \"interstitialAdUnitID\")"));
    // Both start-up loads still end in an event, so listeners hear of a failure instead of
    // waiting.
    EXPECT_EQ(events->take(), (Lines{"FailedToLoad FUEL", "FailedToLoad FUEL"}));
}

}  // namespace
}  // namespace Veltra::servicestest
