// The menu's launch counter, its review prompt and its advertisement hook.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game_types.h"
#include "engine/content/content.h"
#include "engine/content/store.h"
#include "core/data_saver.h"
#include "core/player.h"
#include "engine/world.h"
#include "menu/menu_scene_manager.h"
#include "platform/files.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/review.h"
#include "packages/ad_network.h"
#include "packages/review_service.h"
#include "services/google_admob_controller.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace Veltra {
namespace {

using ve::LogKind;
using ve::packages::ReviewOutcome;

constexpr double kFrame = 1.0 / 60.0;

// One launch of the game: a world whose menu scene holds only the manager (and, if asked, the ad
// controller), and a map scene to drive in.
class GameRun {
public:
    // The build list sets the scene numbers that load() relies on: MenuScene is 0 and Map1 is 1.
    // The menu builder runs again on each load of that scene, so every visit gets a fresh manager;
    // withAds is captured by value because the builder runs after the constructor has returned.
    explicit GameRun(bool withAds = false) {
        world.setBuildList({"MenuScene", "Map1"});
        world.registerScene("MenuScene", [withAds](ve::Engine& w, std::string_view) {
            w.createObject("MenuSceneManager")->addComponent<MenuSceneManager>();
            if (withAds) w.createObject("GoogleAdMobController")->addComponent<GoogleAdMobController>();
            return ve::Result<void>();
        });
        world.registerScene("Map1", [](ve::Engine& w, std::string_view) {
            w.createObject("Road");
            return ve::Result<void>();
        });
        ve::content::store(world).setDirectory(VELTRA_TEST_CONTENT);
        review = std::make_shared<ve::packages::SimulatedReviewService>();
        ve::review::install(review);
    }
    // The review service is installed globally, so it is taken out here before another run
    // installs its own.
    ~GameRun() { ve::review::install(nullptr); }

    void frames(int count) {
        for (int i = 0; i < count; ++i) world.frame(kFrame);
    }
    // Any name other than "MenuScene" leads to Map1. The four frames carry out the scene change
    // and give a review routine started by the menu time to reach its prompt, so a caller can
    // count prompts as soon as this returns.
    void load(std::string_view scene) {
        world.loadScene(scene == "MenuScene" ? 0 : 1);
        frames(4);
    }
    // Searches the roots present now, so it gives null while Map1 is loaded. Fetch the pointer
    // again after a scene change, since the next menu builds another manager.
    MenuSceneManager* manager() {
        for (ve::SceneObject* root : world.roots()) {
            if (auto* m = root->getComponent<MenuSceneManager>()) return m;
        }
        return nullptr;
    }

    ve::Engine world;
    std::shared_ptr<ve::packages::SimulatedReviewService> review;
};

class MenuReview : public ::testing::Test {
protected:
    // The data path has to point at the temporary folder before the profile is saved, or the write
    // would land elsewhere. The player owns vehicle 1 and map 1, the same ids that are set as
    // current.
    void SetUp() override {
        registerGameTypes();
        ve::files::setPersistentDataPath(dir.path());
        ve::Prefs::reset();
        // The menu here has no catalogue to make a first profile from: a player's one is there.
        Player player;
        player.SetCurrentVehicle(1);
        player.SetCurrentMap(1);
        player.AddVehicle(Vehicle("City Hopper", 1, 0, 300, 250, 300, 180, 100));
        player.AddToPlayerMapList(Map("Harbour Town", 1, 0, "Map1"));
        DataSaver::saveData(player, kProfileFileName);
    }
    void TearDown() override { ve::Prefs::reset(); }

    // Compares the kind and the whole text, so a longer line that merely starts with
    // ShowInAppReview is not counted.
    std::size_t prompts() const {
        return static_cast<std::size_t>(std::count(log.entries.begin(), log.entries.end(),
                                                   test::LogEntry{LogKind::Log, "ShowInAppReview"}));
    }

    test::TempDir dir;
    test::LogCapture log;
};

TEST_F(MenuReview, PromptsOnTheThirdSeventhAndTwentiethMenuLoadOnly) {
    GameRun run;
    std::vector<int> promptedOn;
    for (int visit = 1; visit <= 30; ++visit) {
        // The log is not cleared in this loop, so the count cannot fall and the unsigned
        // difference below cannot wrap. On visit 3 it goes from 0 to 1 and 3 is recorded; on visit
        // 4 it stays at 1 and nothing is.
        const std::size_t before = prompts();
        run.load("MenuScene");
        if (visit == 1) {
            EXPECT_EQ(ve::Prefs::getInt("gameRunCount"), 1);
        }
        if (prompts() > before) promptedOn.push_back(visit);
        EXPECT_LE(prompts() - before, 1u);
        run.load("Map1");
    }
    EXPECT_EQ(promptedOn, (std::vector<int>{3, 7, 20}));
    EXPECT_EQ(run.review->state()["dialogsShown"], 3);
}

// Two launches with two menu loads each give 2 x 2 = 4; the map visit between them adds nothing.
// Each pass destroys its GameRun, so the count has to come from the stored preference.
TEST_F(MenuReview, EveryMenuLoadCountsAndTheCountSurvivesARestart) {
    for (int launch = 0; launch < 2; ++launch) {
        GameRun run;
        run.load("MenuScene");
        run.load("Map1");
        run.load("MenuScene");
        ve::Prefs::reset();  // the next launch reads the count back from the file
    }
    EXPECT_EQ(ve::Prefs::getInt("gameRunCount"), 4);
}

TEST_F(MenuReview, AFailedRequestEndsSilently) {
    GameRun run;
    // The first menu load is not one that prompts, so both failed requests counted below come from
    // the two explicit calls, one each.
    run.review->setOutcome(ReviewOutcome::Error);
    run.load("MenuScene");
    log.entries.clear();
    run.manager()->ShowReviewWindow();
    run.manager()->RequestReview();
    run.frames(3);
    EXPECT_EQ(prompts(), 0u);
    EXPECT_EQ(run.review->state()["failedRequests"], 2);
    EXPECT_EQ(run.review->state()["launches"], 0);
    EXPECT_EQ(log.count(LogKind::Warning), 0u);
}

// Each routine launches through the manager that made its request, with that request's answer;
// the store shows nothing for a flow launched through another manager.
TEST_F(MenuReview, OverlappingReviewRoutinesEachKeepTheirOwnRequest) {
    GameRun run;
    run.load("MenuScene");
    // A held dialog stays open until closeDialog(), which keeps the first routine unfinished while
    // the second already has its own request.
    run.review->setHoldDialogs(true);
    MenuSceneManager* manager = run.manager();
    manager->ShowReviewWindow();
    manager->ShowReviewWindow();  // started while the first one waits for its request
    run.frames(3);
    EXPECT_TRUE(run.review->dialogOpen()) << "the first routine's dialog waits for the player";
    ASSERT_TRUE(run.review->closeDialog());
    run.frames(2);
    EXPECT_EQ(prompts(), 2u);
    EXPECT_EQ(run.review->state()["launches"], 2);
    EXPECT_EQ(run.review->state()["dialogsShown"], 2);
}

TEST_F(MenuReview, RequestReviewLaunchesThroughItsCallbackWithoutALogLine) {
    GameRun run;
    run.load("MenuScene");
    run.manager()->RequestReview();
    run.frames(2);
    EXPECT_EQ(run.review->state()["dialogsShown"], 1);
    EXPECT_EQ(prompts(), 0u);
}

TEST_F(MenuReview, AdHookCallsTheControllerOnADrawOfOne) {
    GameRun run(/*withAds=*/true);
    auto network = std::make_shared<ve::packages::SimulatedAdNetwork>();
    ve::ads::install(network);
    run.load("MenuScene");
    ASSERT_NE(GoogleAdMobController::Instance(), nullptr);
    // The controller may already have requested ads while the menu started, so the checks use the
    // difference from this baseline.
    const int loadsBefore = network->state()["loadsRequested"];
    // One draw per call: the three ones among the six values reach the controller, the three twos
    // do not.
    ve::random::setSource(std::make_unique<ve::random::Scripted>(std::deque<int>{1, 2, 2, 1, 1, 2}));
    for (int i = 0; i < 6; ++i) run.manager()->ShowInterstitialAd();
    // Every call that reaches the controller replaces its interstitial.
    EXPECT_EQ(network->state()["loadsRequested"].get<int>() - loadsBefore, 3);

    // The six scripted draws are used up by now. A seeded generator gives the same thousand draws
    // on each run; for an even choice between two values about 500 should reach the controller,
    // and 421 to 579 is accepted.
    ve::random::seed(11);
    int reached = 0;
    for (int i = 0; i < 1000; ++i) {
        const int before = network->state()["loadsRequested"];
        run.manager()->ShowInterstitialAd();
        reached += network->state()["loadsRequested"].get<int>() - before;
    }
    EXPECT_GT(reached, 420);
    EXPECT_LT(reached, 580);
    ve::ads::install(nullptr);
}

TEST_F(MenuReview, AdHookWithoutAControllerWarns) {
    GameRun run;
    run.load("MenuScene");
    log.entries.clear();
    // The order matters: the 2 comes first to show that no warning appears, then the 1 makes the
    // same call warn.
    ve::random::setSource(std::make_unique<ve::random::Scripted>(std::deque<int>{2, 1}));
    run.manager()->ShowInterstitialAd();
    EXPECT_EQ(log.count(LogKind::Warning), 0u) << "a draw of 2 asks nothing of the controller";
    run.manager()->ShowInterstitialAd();
    EXPECT_TRUE(log.containsPrefix(LogKind::Warning, "ShowInterstitialAd: there is no ad controller"));
}

}  // namespace
}  // namespace Veltra
