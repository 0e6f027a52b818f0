/*
 * Drives AchievementManager inside a small engine world and checks what it counts, pays, saves and
 * announces. open() builds a scene from a profile keeper, the manager and a toast. Counts go in
 * through the static Count, and results are read from the keeper's profile, the manager's totals,
 * the toast, the log and the files in a temporary folder. A close() followed by open() stands for
 * a second run, in which the player's state comes only from those files and the profile passed in.
 * The last tests check the profile's JSON and authored achievement content without that scene.
 */
#include "core/achievements.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/catalogue.h"
#include "core/core_types.h"
#include "core/data_saver.h"
#include "core/profile_keeper.h"
#include "engine/content/content.h"
#include "engine/content/store.h"
#include "engine/world.h"
#include "platform/files.h"
#include "platform/resources.h"
#include "support/authoring.h"
#include "support/files.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace Veltra {
namespace {

using ve::LogKind;
using Names = std::vector<std::string>;

// Fifty frames make one second of game time, and the frame counts in the tests come from this:
// run(100) is 2 s. Changing it shifts every timing expectation below.
constexpr double kFrame = 0.02;

// Owns the scene's profile the way the map and menu managers do, and saves it on each change.
class Keeper : public ve::Component, public ProfileKeeper {
public:
    Player profile;
    // Counts the calls of KeptProfileChanged, so a test can tell one save for several wins from
    // one save for each win.
    int changes = 0;

    // The pointer leads into the component itself, so it is good only while the scene is open.
    Player* KeptProfile() override { return &profile; }
    void KeptProfileChanged() override {
        ++changes;
        DataSaver::saveData(profile, "player");
    }
};

class AchievementsTest : public ::testing::Test {
protected:
    // The data path must point into the test's own folder before a scene opens, because the
    // manager picks up its saved totals when it starts.
    void SetUp() override {
        registerCoreTypes();
        ve::registerWidgetTypes();
        ve::files::setPersistentDataPath(dir.path());
        // Two passenger achievements with thresholds 1 and 10 let one kind of count win in two
        // stages; each of the other kinds has a single achievement.
        add("First Passenger Home", AchievemenType::PassengerAmount, 1, 50);
        add("Busy Route", AchievemenType::PassengerAmount, 10, 500);
        add("First Fare", AchievemenType::EarnedAmount, 10, 70);
        add("Behind The Wheel", AchievemenType::TimeSpent, 5, 30);
        add("First Fill-Up", AchievemenType::MoneySpent, 300, 100);
    }

    // Appends to the list in call order, which is the order the Statuses test relies on when it
    // reads entries 0 and 1.
    void add(const std::string& name, AchievemenType type, int threshold, int prize) {
        auto a = std::make_shared<Achievement>();
        authoring.set(*a, "AchievemenName", name);
        authoring.set(*a, "achType", static_cast<int>(type));
        authoring.set(*a, "ThresholdValue", threshold);
        authoring.set(*a, "prizeValue", prize);
        list->Achievements.push_back(a);
    }

    // A scene with the keeper (holding `profile`) and the manager, as a content file would make it.
    void open(const Player& profile, bool countTime = false) {
        // Assigning a new engine also destroys a world that is still open, but only after the new
        // one has been built; tests that need the old scene's totals on disk call close() first.
        world = std::make_unique<ve::Engine>();
        // The objects are created and their fields set inside one batch, and the lifecycle runs on
        // the batch afterwards, so the manager starts with its list, keeper and toast already in
        // place.
        world->beginBatch();
        keeper = world->createObject("Keeper")->addComponent<Keeper>();
        // The keeper gets a copy, so prizes paid in the scene do not alter the profile the test
        // passed in.
        keeper->profile = profile;
        manager = world->createObject("Achievements")->addComponent<AchievementManager>();
        toast = world->createObject("Toast");
        toast->setActive(false);
        toastText = world->createObject("Text", toast.get())->addComponent<ve::Text>();
        // Names are bound again at every open() because each scene has new objects; the reference
        // fields below are then set by these names.
        authoring.name("list", list).name("keeper", keeper.get()).name("toast", toast.get());
        authoring.name("toastText", toastText.get());
        authoring.set(*manager, "achievementList", "list");
        authoring.set(*manager, "profileKeeper", "keeper");
        // Off unless a test asks for it, so that the many frames run for toasts and saves do not
        // add driving time and win Behind The Wheel.
        authoring.set(*manager, "countTimeDriven", countTime);
        authoring.set(*manager, "wonToast", "toast");
        authoring.set(*manager, "wonToastText", "toastText");
        world->runLifecycle(world->endBatch());
        // This first frame counts as game time too: run(49) after open() makes 50 frames, which is
        // exactly one second.
        run(1);
    }

    // The handles are let go before the world that holds their objects is destroyed. Ending the
    // scene also writes the totals, which the tests with a second run depend on.
    void close() {
        manager = nullptr;
        keeper = nullptr;
        world.reset();
    }

    void run(int frames) {
        for (int i = 0; i < frames; ++i) world->frame(kFrame);
    }

    static Player startingProfile(int money) {
        Player p;
        p.SetPlayerName("player");
        p.AddMoney(money);
        return p;
    }

    std::string progressPath() const { return dir.path() + "/data/achievements"; }

    // Members are destroyed in reverse order, so a world left open by a test still ends its scene
    // while the folder, the log capture and the list exist.
    test::TempDir dir;
    test::LogCapture log;
    test::Authoring authoring;
    std::shared_ptr<AchievementList> list = std::make_shared<AchievementList>();
    std::unique_ptr<ve::Engine> world;
    ve::Ref<Keeper> keeper;
    ve::Ref<AchievementManager> manager;
    ve::ObjectRef toast;
    ve::Ref<ve::Text> toastText;
};

TEST_F(AchievementsTest, ReachingThresholdsRecordsTheNamesAndPaysThePrizesInOneSave) {
    open(startingProfile(100));
    // Nine passengers reach the threshold of 1 but not that of 10: the money goes from 100 to 150
    // and the profile is saved once.
    AchievementManager::Count(AchievemenType::PassengerAmount, 9);
    EXPECT_EQ(keeper->profile.GetAchievements(), Names{"First Passenger Home"});
    EXPECT_EQ(keeper->profile.GetCurrentPlayerMoney(), 150);
    EXPECT_EQ(keeper->changes, 1);

    // One count that reaches two thresholds at once still saves the profile once.
    AchievementManager::Count(AchievemenType::PassengerAmount, 1);
    // Nine earned is one short of First Fare's 10, so the total moves without a win and the
    // keeper's change count stays at 2.
    AchievementManager::Count(AchievemenType::EarnedAmount, 9);
    EXPECT_EQ(keeper->changes, 2);
    EXPECT_EQ(keeper->profile.GetAchievements(), (Names{"First Passenger Home", "Busy Route"}));
    EXPECT_TRUE(log.contains(LogKind::Log, "Achievement won : Busy Route"));

    // The result has two layers: the outer one says the read did not fail, the inner one that a
    // file was there at all. Both are checked before the double dereference.
    const auto saved = DataSaver::loadData<Player>("player");
    ASSERT_TRUE(saved && *saved);
    EXPECT_EQ(**saved, keeper->profile);
    EXPECT_EQ(manager->Progress(), (AchievementProgress{10, 9, 0, 0}));
}

TEST_F(AchievementsTest, AnAchievementIsWonOnceAcrossTwoRuns) {
    open(startingProfile(0));
    AchievementManager::Count(AchievemenType::MoneySpent, 300);
    ASSERT_EQ(keeper->profile.GetCurrentPlayerMoney(), 100);
    // Copied out before close(), since the keeper and its profile go away with the scene.
    const Player afterFirstRun = keeper->profile;
    close();

    // The next run starts from the saved totals and the saved profile: already won, nothing paid.
    open(afterFirstRun);
    EXPECT_EQ(manager->Progress().MoneySpent, 300);
    // The total passes on to 600, still above the threshold of 300, yet the name already in the
    // profile stops a second prize.
    AchievementManager::Count(AchievemenType::MoneySpent, 300);
    EXPECT_EQ(keeper->changes, 0);
    EXPECT_EQ(keeper->profile.GetCurrentPlayerMoney(), 100);
    EXPECT_EQ(keeper->profile.GetAchievements(), Names{"First Fill-Up"});
    EXPECT_EQ(manager->Progress().MoneySpent, 600);
}

TEST_F(AchievementsTest, AThresholdReachedInAnEarlierRunIsPaidAtStartWhenTheProfileLacksIt) {
    // Three passengers are enough for the threshold of 1 only. The other totals are absent from
    // the file, which does not keep it from loading.
    test::writeFile(progressPath(), R"({"PassengersCarried": 3})");
    open(startingProfile(0));
    EXPECT_EQ(keeper->profile.GetAchievements(), Names{"First Passenger Home"});
    EXPECT_EQ(keeper->changes, 1);
}

TEST_F(AchievementsTest, TimeDrivenCountsWholeSecondsOfGameTimeOnlyWhereAsked) {
    open(startingProfile(0), /*countTime=*/true);
    run(49);  // one second in all, with the first frame
    EXPECT_EQ(manager->Progress().SecondsDriven, 1);
    // At time scale 0 the frames still run but bring no game time, so 500 of them leave the count
    // at one second.
    world->setTimeScale(0.0);
    run(500);
    EXPECT_EQ(manager->Progress().SecondsDriven, 1);
    world->setTimeScale(1.0);
    // 200 frames add 4 s to the first second, which reaches the threshold of 5 and wins Behind The
    // Wheel.
    run(200);
    EXPECT_EQ(manager->Progress().SecondsDriven, 5);
    EXPECT_EQ(keeper->profile.GetAchievements(), Names{"Behind The Wheel"});
    close();

    open(startingProfile(0), /*countTime=*/false);
    run(500);
    EXPECT_EQ(manager->Progress().SecondsDriven, 5);  // saved when the scene ended, not counted here
}

// The totals are written at most once a minute of game time while they change, and always when
// the clock stops for a pause, the application is paused, or the scene ends.
TEST_F(AchievementsTest, TotalsAreSavedAtMostOnceAMinuteAndAtEveryPauseAndSceneEnd) {
    // Reads the file itself rather than the manager's totals. A missing or unreadable file gives
    // -1, which cannot be mistaken for a saved count of zero.
    const auto saved = [this] {
        auto read = ve::json::fromText<AchievementProgress>(test::readFile(progressPath()));
        return read ? read->PassengersCarried : -1;
    };
    open(startingProfile(0));
    AchievementManager::Count(AchievemenType::PassengerAmount, 1);
    EXPECT_EQ(saved(), -1);  // not yet
    run(2900);  // 58 s in all
    EXPECT_EQ(saved(), -1);
    // This passes the minute: 1 + 2900 + 100 frames are 60.02 s, where the check before stood at
    // 58.02 s.
    run(100);
    EXPECT_EQ(saved(), 1);
    AchievementManager::Count(AchievemenType::PassengerAmount, 1);
    // Thirty seconds after the last write, the new count is still held in memory only.
    run(1500);
    EXPECT_EQ(saved(), 1);

    world->setTimeScale(0.0);
    // The stopped clock is noticed in a frame, so one has to run before the file is checked.
    run(1);
    EXPECT_EQ(saved(), 2);
    AchievementManager::Count(AchievemenType::PassengerAmount, 1);
    run(100);
    EXPECT_EQ(saved(), 2);  // once per pause, not at every frame of it
    world->setTimeScale(1.0);
    run(1);

    // Pausing the application writes at once; no frame runs between this call and the check.
    world->setApplicationPaused(true);
    EXPECT_EQ(saved(), 3);
    world->setApplicationPaused(false);
    AchievementManager::Count(AchievemenType::PassengerAmount, 1);
    close();
    EXPECT_EQ(saved(), 4);
}

TEST_F(AchievementsTest, AToastAnnouncesTheWinAndGoesAgain) {
    open(startingProfile(0));
    AchievementManager::Count(AchievemenType::EarnedAmount, 20);
    EXPECT_TRUE(toast->activeSelf());
    EXPECT_EQ(toastText->text(), "Achievement won: First Fare");
    // 149 frames are 2.98 s and the toast still shows; two more make 3.02 s and it is gone, which
    // places its life at about three seconds.
    run(149);
    EXPECT_TRUE(toast->activeSelf());
    run(2);
    EXPECT_FALSE(toast->activeSelf());
}

TEST_F(AchievementsTest, WinsOfSeparateCountsAreAnnouncedInTurn) {
    open(startingProfile(0));
    AchievementManager::Count(AchievemenType::PassengerAmount, 9);
    // The second win comes while the first toast is up, so it has to wait: the text stays on the
    // first until its three seconds are over.
    AchievementManager::Count(AchievemenType::EarnedAmount, 20);
    EXPECT_EQ(toastText->text(), "Achievement won: First Passenger Home");
    run(151);
    EXPECT_TRUE(toast->activeSelf());
    EXPECT_EQ(toastText->text(), "Achievement won: First Fare");
    run(151);
    EXPECT_FALSE(toast->activeSelf());
}

TEST_F(AchievementsTest, WithoutAProfileNothingIsRecordedUntilOneIsThere) {
    open(startingProfile(0));
    keeper->profile = startingProfile(0);
    // With no keeper the count still enters the totals, but no win can be recorded.
    authoring.set(*manager, "profileKeeper", nullptr);
    AchievementManager::Count(AchievemenType::PassengerAmount, 1);
    EXPECT_TRUE(keeper->profile.GetAchievements().empty());
    authoring.set(*manager, "profileKeeper", "keeper");
    // No further passenger is counted here: the check finds the total of 1 kept from before and
    // records the win now that a profile is reachable.
    manager->CheckAchievement();
    EXPECT_EQ(keeper->profile.GetAchievements(), Names{"First Passenger Home"});
}

// Damaged totals would otherwise warn at every start and never be saved again: they are kept
// aside, counted afresh and saved, and the player is told once.
TEST_F(AchievementsTest, DamagedTotalsAreKeptAsideAndCountAgainFromZero) {
    // Well-formed JSON nested 100,000 levels deep, to show that depth alone is met with the same
    // handling as broken text and not with a crash.
    const std::string deep = "{\"x\": " + std::string(100'000, '[') + std::string(100'000, ']') + "}";
    for (const std::string& damaged : {std::string(R"({"PassengersCarried": 3, "Fares)"),
                                       std::string(R"({"PassengersCarried": "many"})"), deep}) {
        SCOPED_TRACE(damaged.substr(0, 40));
        // A fresh folder for each case, because a copy kept by an earlier one would push the next
        // to a numbered name.
        test::TempDir data;
        ve::files::setPersistentDataPath(data.path());
        const std::string path = data.path() + "/data/achievements";
        test::writeFile(path, damaged);
        // The capture lasts for the whole test, so it is emptied to make the checks below speak of
        // this start alone.
        log.entries.clear();
        open(startingProfile(0));
        EXPECT_EQ(test::readFile(path + ".corrupt"), damaged);
        EXPECT_TRUE(log.containsPrefix(LogKind::Warning, "The achievement totals in " + path + " could not be read ("));
        EXPECT_TRUE(toast->activeSelf());
        EXPECT_EQ(toastText->text(), "The achievement totals were damaged and count again from zero (the old file is "
                                     "kept as data/achievements.corrupt)");
        // Read before anything is counted, so a readable file here shows that the fresh totals
        // were written at the start itself.
        EXPECT_EQ(ve::json::fromText<AchievementProgress>(test::readFile(path)).ok(), true);
        AchievementManager::Count(AchievemenType::PassengerAmount, 2);
        close();

        log.entries.clear();
        open(startingProfile(0));
        EXPECT_EQ(manager->Progress().PassengersCarried, 2);
        // Only the wording is checked, not whether the toast shows: the new profile lacks First
        // Passenger Home and the saved total of 2 earns it at start.
        EXPECT_EQ(toastText->text().find("damaged"), std::string::npos) << toastText->text();
        EXPECT_FALSE(log.containsPrefix(LogKind::Warning, "The achievement totals"));
        close();
    }
    // A second damage later keeps the first copy and makes another.
    ve::files::setPersistentDataPath(dir.path());
    test::writeFile(progressPath(), "{");
    test::writeFile(progressPath() + ".corrupt", "first");
    open(startingProfile(0));
    EXPECT_EQ(test::readFile(progressPath() + ".corrupt"), "first");
    EXPECT_EQ(test::readFile(progressPath() + ".corrupt-2"), "{");
}

// What cannot even be read as bytes (a FIFO where the file should be) is the player's and left alone.
TEST_F(AchievementsTest, TotalsThatCannotBeReadAtAllAreLeftAsTheyAre) {
    std::filesystem::create_directories(dir.path() + "/data");
    // Opening a FIFO for reading normally blocks until a writer comes, so a plain open by the
    // manager would hang the test here.
    ASSERT_EQ(::mkfifo(progressPath().c_str(), 0600), 0);
    open(startingProfile(0));
    AchievementManager::Count(AchievemenType::PassengerAmount, 1);
    close();
    struct stat entry {};
    // lstat looks at the entry itself; a save at scene end that had replaced the FIFO would leave
    // a regular file in its place.
    ASSERT_EQ(::lstat(progressPath().c_str(), &entry), 0);
    EXPECT_TRUE(S_ISFIFO(entry.st_mode));
    EXPECT_FALSE(std::filesystem::exists(progressPath() + ".corrupt"));
}

// Each visit carries the part of a second it ended on into the next: four visits of 1.9 s count 7 s.
TEST_F(AchievementsTest, TheFractionOfASecondDrivenCarriesIntoTheNextVisit) {
    for (int visit = 0; visit < 4; ++visit) {
        open(startingProfile(0), /*countTime=*/true);
        // 95 frames are 1.9 s and four visits 7.6 s, hence 7 whole seconds. If each visit dropped
        // its fraction, the total would be 4.
        run(94);  // 1.9 s with the frame open() runs
        close();
    }
    open(startingProfile(0));
    EXPECT_EQ(manager->Progress().SecondsDriven, 7);
}

TEST_F(AchievementsTest, ClearingTheTotalsLetsAFreshProfileStartFromNothing) {
    open(startingProfile(0));
    AchievementManager::Count(AchievemenType::PassengerAmount, 20);
    // Had the totals of 20 stayed on disk, the next start would pay the passenger prizes to the
    // new profile.
    AchievementManager::ClearProgress();
    EXPECT_EQ(manager->Progress(), AchievementProgress{});
    close();
    open(startingProfile(0));
    EXPECT_EQ(manager->Progress(), AchievementProgress{});
    EXPECT_TRUE(keeper->profile.GetAchievements().empty());
}

TEST_F(AchievementsTest, StatusesListEveryAchievementWonOrOpenWithItsProgress) {
    open(startingProfile(0));
    AchievementManager::Count(AchievemenType::PassengerAmount, 4);
    const auto statuses = manager->Statuses();
    ASSERT_EQ(statuses.size(), 5u);
    EXPECT_EQ(statuses[0].name, "First Passenger Home");
    EXPECT_TRUE(statuses[0].won);
    EXPECT_EQ(statuses[1].name, "Busy Route");
    EXPECT_FALSE(statuses[1].won);
    EXPECT_EQ(statuses[1].progress, 4);
    EXPECT_EQ(statuses[1].threshold, 10);
    EXPECT_EQ(statuses[1].prize, 500);
}

TEST(AchievementProfile, TodaysProfileFileStillLoadsAndKeepsItsMembers) {
    const std::string today =
        R"({"PlayerName": "player", "PlayerMoney": 1200, "currentVehicle": 1, "currentMap": 1, "achievements": [],)"
        R"( "vehiclesOwned": [], "mapsOwned": []})";
    auto read = ve::json::fromText<Player>(today);
    ASSERT_TRUE(read.ok());
    read->AddAchievement("First Fare");
    // A name already present is refused with false, and the array checked below therefore holds it
    // once.
    EXPECT_FALSE(read->AddAchievement("First Fare"));
    // The ordered type keeps members as they stand in the text; the plain JSON type would sort
    // them by name and hide a change of order.
    const auto written = nlohmann::ordered_json::parse(ve::json::toText(*read));
    std::vector<std::string> members;
    for (const auto& [key, value] : written.items()) members.push_back(key);
    EXPECT_EQ(members, (Names{"PlayerName", "PlayerMoney", "currentVehicle", "currentMap", "achievements",
                              "vehiclesOwned", "mapsOwned"}));
    EXPECT_EQ(written["achievements"], nlohmann::ordered_json::array({"First Fare"}));
}

// ---- Content ----

class AchievementContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerCoreTypes();
        ve::content::store(world).setDirectory(dir.path());
    }
    test::TempDir dir;
    test::LogCapture log;
    ve::Engine world;
};

TEST_F(AchievementContentTest, ATypeOutsideTheFourIsAnErrorNamingTheFileAndField) {
    // The valid values run from 0 to 3, so 4 is the first one outside; the file beside it with 3
    // shows that the last valid one loads.
    test::writeFile(dir.path() + "/resources/Achievements/Odd.json",
                    R"({"type": "Achievement", "fields": {"AchievemenName": "Odd", "achType": 4}})");
    test::writeFile(dir.path() + "/resources/Achievements/Fine.json",
                    R"({"type": "Achievement", "fields": {"AchievemenName": "Fine", "achType": 3}})");
    EXPECT_EQ(ve::resources::loadAsset<Achievement>("Achievements/Odd"), nullptr);
    ASSERT_EQ(log.count(LogKind::Error), 1u);
    const std::string& error = log.entries.back().text;
    EXPECT_NE(error.find("Achievements/Odd.json"), std::string::npos) << error;
    EXPECT_NE(error.find("field \"achType\""), std::string::npos) << error;
    auto fine = ve::resources::loadAsset<Achievement>("Achievements/Fine");
    ASSERT_NE(fine, nullptr);
    EXPECT_EQ(fine->GetAchievementType(), AchievemenType::MoneySpent);
}

TEST_F(AchievementContentTest, TheGamesAchievementListLoadsWithSeveralOfEachKind) {
    ve::content::store(world).setDirectory(VELTRA_TEST_CONTENT);
    auto authored = ve::resources::loadAsset<AchievementList>("Catalogue/Achievements");
    ASSERT_NE(authored, nullptr);
    // One counter for each achievement type, indexed by the enum's value. This relies on the
    // loader refusing values beyond 3, as the test above checks.
    int kinds[4] = {};
    for (const auto& a : authored->Achievements) {
        ASSERT_NE(a, nullptr);
        ++kinds[static_cast<int>(a->GetAchievementType())];
    }
    for (int k : kinds) EXPECT_GE(k, 3);
    EXPECT_EQ(log.count(LogKind::Error), 0u);
}

}  // namespace
}  // namespace Veltra
