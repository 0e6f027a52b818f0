/*
 * Runs the menu manager inside a small scene built in code and checks what it leaves behind: the
 * profile file's bytes, the launch count, the log and the panels on screen. The fixture's scene
 * builder runs on each load of the menu and points the shared references at the newly built
 * objects, so tests read them after startMenu() or a scene change. Profile and preferences live
 * under a temporary folder that lasts for one test, which lets a test rebuild the engine and play
 * a second launch. Other tests damage the file, block its folder or interrupt writes to see that
 * the player's data and the notices stay right.
 */
#include "menu/menu_scene_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/catalogue.h"
#include "game_types.h"
#include "engine/world.h"
#include "platform/files.h"
#include "platform/prefs.h"
#include "platform/widgets.h"
#include "support/authoring.h"
#include "support/files.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace Veltra {
namespace {

using ve::LogKind;

// A menu scene built in code: the manager, the initial map, a two-vehicle catalogue and the panel
// that tells the player about a profile problem.
class MenuTest : public ::testing::Test {
protected:
    // Also called by hand in the middle of a test to imitate a new launch: it replaces the engine
    // but keeps the temporary folder, so files written earlier are still there. The scene builder
    // captures this because it fills in the fixture's references.
    void SetUp() override {
        registerGameTypes();
        ve::registerWidgetTypes();
        ve::files::setPersistentDataPath(dir.path());
        ve::Prefs::reset();
        world = std::make_unique<ve::Engine>();
        world->setBuildList({"MenuScene", "Map1"});
        world->registerScene("MenuScene", [this](ve::Engine& w, std::string_view) { return buildMenu(w); });
        world->registerScene("Map1", [](ve::Engine& w, std::string_view) {
            w.createObject("Road");
            return ve::Result<void>();
        });
    }
    void TearDown() override { ve::Prefs::reset(); }

    ve::Result<void> buildMenu(ve::Engine& w) {
        auto catalogue = std::make_shared<VehicleList>();
        // Vehicle 1 is free and vehicle 2 costs 40000. A first profile is expected to hold the
        // free one only, with current vehicle 1.
        for (int id = 1; id <= 2; ++id) {
            ve::SceneObject* bus = w.createTemplate("Bus" + std::to_string(id));
            auto* data = bus->addComponent<VehicleData>();
            authoring.set(*data, "VehicleName", id == 1 ? "City Hopper" : "Coach");
            authoring.set(*data, "VehicleId", id);
            authoring.set(*data, "Cost", id == 1 ? 0 : 40000);
            authoring.set(*data, "EnginePower", 300);
            authoring.set(*data, "GasCapacity", 80);
            authoring.set(*data, "MaxDamage", 100);
            catalogue->VehicleTemplates.emplace_back(bus);
        }
        ve::SceneObject* map = w.createObject("Map1");
        auto* mapData = map->addComponent<MapData>();
        authoring.set(*mapData, "MapName", "Harbour Town");
        authoring.set(*mapData, "MapCodeName", "Map1");
        authoring.set(*mapData, "MapId", 1);

        ve::SceneObject* screens = w.createObject("Screens");
        ve::SceneObject* saveNotice = w.createObject("SaveProblem");
        // Both notices start hidden, so a test that finds one active knows the manager turned it
        // on during this load.
        saveNotice->setActive(false);
        ve::SceneObject* panel = w.createObject("ProfileProblem");
        panel->setActive(false);
        auto* text = panel->addComponent<ve::Text>();

        ve::SceneObject* holder = w.createObject("MenuSceneManager");
        manager = holder->addComponent<MenuSceneManager>();
        // The references below are set by name, so each object is registered under its name before
        // a field asks for it. The save notice follows the same order further down.
        authoring.name("catalogue", catalogue).name("map", map).name("panel", panel).name("text", text).name(
            "screens", screens);
        authoring.set(*manager, "initialMoney", 5000);
        authoring.set(*manager, "vehicleListSO", "catalogue");
        authoring.set(*manager, "initialMap", "map");
        authoring.set(*manager, "ProfileProblemPanel", "panel");
        authoring.set(*manager, "ProfileProblemText", "text");
        authoring.set(*manager, "MenuScreens", "screens");
        authoring.name("saveNotice", saveNotice);
        authoring.set(*manager, "SaveProblemPanel", "saveNotice");
        // Refreshed on each build. After a reload these refer to the new scene's objects, not to
        // those of the menu that was left.
        saveProblem = saveNotice;
        problemPanel = panel;
        problemText = text;
        menuScreens = screens;
        return {};
    }

    // Switches scene at once instead of waiting for the next frame, then runs one frame so that
    // checks see the menu after it has started. Calling it again in the same test reopens the menu
    // in the same engine.
    void startMenu() {
        world->loadSceneNow("MenuScene");
        world->frame(1.0 / 60);
    }

    std::string profilePath() const { return dir.path() + "/data/player"; }
    std::string readProfile() const { return test::readFile(profilePath()); }
    void writeProfile(const std::string& bytes) { test::writeFile(profilePath(), bytes); }
    // Gives the first entry of that kind whose text begins with the prefix, or npos. As npos is
    // the largest size_t, a missing entry would pass as "later" in an order check, so tests rule
    // it out before comparing positions.
    std::size_t indexOf(LogKind kind, const std::string& prefix) const {
        for (std::size_t i = 0; i < log.entries.size(); ++i) {
            if (log.entries[i].kind == kind && log.entries[i].text.rfind(prefix, 0) == 0) return i;
        }
        return std::string::npos;
    }

    test::TempDir dir;
    test::LogCapture log;
    test::Authoring authoring;
    // Declared after the folder, the log and the authoring helper, so the engine is destroyed
    // before them and they remain usable while it shuts down.
    std::unique_ptr<ve::Engine> world;
    ve::Ref<MenuSceneManager> manager;
    ve::ObjectRef problemPanel;
    ve::ObjectRef menuScreens;
    ve::ObjectRef saveProblem;
    ve::Ref<ve::Text> problemText;
};

// The order checked is: the missing folder is noticed, the new profile is saved, then the data
// path is logged. The file is compared byte for byte, so a change in key order, indentation or a
// default such as UpdateCost 5000, which the scene does not set, fails here.
TEST_F(MenuTest, FirstRunCreatesTheProfileAndCountsOneLaunch) {
    startMenu();
    const std::size_t noFolder = indexOf(LogKind::Warning, "Directory does not exist");
    const std::size_t saved = indexOf(LogKind::Log, "Saved Data to: ");
    const std::size_t dataDir = indexOf(LogKind::Log, dir.path());
    ASSERT_NE(noFolder, std::string::npos);
    ASSERT_NE(saved, std::string::npos);
    ASSERT_NE(dataDir, std::string::npos);
    EXPECT_LT(noFolder, saved);
    EXPECT_LT(saved, dataDir);

    EXPECT_EQ(readProfile(),
              "{\n    \"PlayerName\": \"player\",\n    \"PlayerMoney\": 5000,\n    \"currentVehicle\": 1,\n"
              "    \"currentMap\": 1,\n    \"achievements\": [],\n    \"vehiclesOwned\": [\n        {\n"
              "            \"VehicleName\": \"City Hopper\",\n            \"VehicleId\": 1,\n"
              "            \"Cost\": 0,\n            \"EnginePower\": 300,\n            \"Brakes\": 0,\n"
              "            \"Handling\": 0,\n            \"EnginePowerLevel\": 1,\n"
              "            \"BrakeLevel\": 1,\n            \"HandlingLevel\": 1,\n"
              "            \"UpdateCost\": 5000,\n            \"GasCapacity\": 80,\n"
              "            \"MaxDamage\": 100\n        }\n    ],\n    \"mapsOwned\": [\n        {\n"
              "            \"MapName\": \"Harbour Town\",\n            \"MapCodeName\": \"Map1\",\n"
              "            \"MapId\": 1,\n            \"Cost\": 0\n        }\n    ]\n}");
    ASSERT_NE(manager->getCurrentPlayer(), nullptr);
    EXPECT_EQ(manager->GetGameRunCount(), 1);
    EXPECT_FALSE(problemPanel->activeSelf());
}

TEST_F(MenuTest, SecondRunReadsTheFileAndCountsTwo) {
    startMenu();
    // The old engine goes first, then the preferences are reset so that the count must be read
    // back. Clearing the log makes the missing "Saved Data to: " line speak for the second run
    // alone.
    world.reset();
    ve::Prefs::reset();
    log.entries.clear();
    SetUp();
    startMenu();
    EXPECT_EQ(indexOf(LogKind::Log, "Saved Data to: "), std::string::npos);
    EXPECT_EQ(manager->GetGameRunCount(), 2);
    EXPECT_EQ(manager->getCurrentPlayer()->GetCurrentPlayerMoney(), 5000);
}

TEST_F(MenuTest, ReturningFromAMapReadsTheMoneySavedThere) {
    startMenu();
    manager->SceneLoader("Map1");
    world->frame(1.0 / 60);
    ASSERT_EQ(world->activeSceneName(), "Map1");
    // Stands in for a save made during the drive: 6150 replaces the 5000 of the first profile. The
    // text leaves out fields such as achievements and Cost, so loading has to accept their
    // absence.
    writeProfile(R"({"PlayerName":"player","PlayerMoney":6150,"currentVehicle":1,"currentMap":1,)"
                 R"("vehiclesOwned":[{"VehicleName":"City Hopper","VehicleId":1}],)"
                 R"("mapsOwned":[{"MapName":"Harbour Town","MapCodeName":"Map1","MapId":1}]})");
    world->loadScene(0);
    world->frame(1.0 / 60);
    ASSERT_TRUE(manager);
    EXPECT_EQ(manager->getCurrentPlayer()->GetCurrentPlayerMoney(), 6150);
    EXPECT_EQ(manager->GetGameRunCount(), 2);
}

TEST_F(MenuTest, UnreadableProfileIsKeptAndTheMenuSaysSo) {
    // JSON cut off in the middle of a key, as an interrupted write might leave it. The launch
    // count stays at 0 in this case.
    const std::string damaged = "{\n    \"PlayerName\": \"player\",\n    \"PlayerMon";
    writeProfile(damaged);
    startMenu();
    EXPECT_EQ(readProfile(), damaged);
    EXPECT_EQ(manager->getCurrentPlayer(), nullptr);
    EXPECT_EQ(manager->GetGameRunCount(), 0);
    EXPECT_TRUE(log.containsPrefix(LogKind::Error, "The data file " + profilePath()));
    EXPECT_TRUE(problemPanel->activeSelf());
    EXPECT_FALSE(menuScreens->activeSelf());
    EXPECT_NE(problemText->text().find(profilePath()), std::string::npos);

    // Nothing the screens could ask for writes over the player's file.
    manager->SaveData();
    manager->DeletePlayerData();
    manager->InitPlayer();
    EXPECT_EQ(readProfile(), damaged);
}

TEST_F(MenuTest, UnwritableDataFolderStillRunsTheMenu) {
    // A plain file takes the folder's name, so data/player cannot be created. The temporary stream
    // closes at the end of the statement, before the menu starts. Unlike with a damaged profile,
    // this launch is counted.
    std::ofstream(dir.path() + "/data") << "a file where the folder should be";
    startMenu();
    EXPECT_TRUE(log.containsPrefix(LogKind::Warning, "Failed To PlayerInfo Data to: "));
    EXPECT_TRUE(log.containsPrefix(LogKind::Warning, "Error: "));
    EXPECT_EQ(manager->getCurrentPlayer(), nullptr);
    EXPECT_TRUE(problemPanel->activeSelf());
    EXPECT_EQ(manager->GetGameRunCount(), 1);
}

TEST_F(MenuTest, AFailedPurchaseSaveIsToldOnScreenAndTheNextChangeTriesAgain) {
    startMenu();
    ASSERT_NE(manager->getCurrentPlayer(), nullptr);
    EXPECT_FALSE(saveProblem->activeSelf());
    const std::string lastGood = readProfile();
    ve::SceneObject* coach = world->createTemplate("Coach");
    auto* coachData = coach->addComponent<VehicleData>();
    authoring.set(*coachData, "VehicleId", 2);
    authoring.set(*coachData, "Cost", 1000);
    {
        // Writes are interrupted only inside this block. The purchase is still kept in memory:
        // once writes work again, SaveData() stores 5000 - 1000 = 4000 without a second purchase.
        ve::files::testing::ScopedInterruptedWrites fullDisk(10);
        manager->BuyVehicle(*coachData);
        EXPECT_TRUE(saveProblem->activeSelf());
        EXPECT_EQ(readProfile(), lastGood);
    }
    manager->SaveData();
    EXPECT_FALSE(saveProblem->activeSelf());
    EXPECT_NE(readProfile().find("\"PlayerMoney\": 4000"), std::string::npos);
}

// A full disk still lets an empty file be made: the start's check writes real bytes, so the menu
// opened on a full disk shows the banner. After saves failed elsewhere (in a map), the menu shows
// it too, until a save gets through.
TEST_F(MenuTest, TheSaveBannerFollowsAFullDiskAndTheLastSave) {
    startMenu();
    ASSERT_NE(manager->getCurrentPlayer(), nullptr);
    EXPECT_FALSE(saveProblem->activeSelf());
    {
        ve::files::testing::ScopedInterruptedWrites fullDisk(100);
        // Reloading builds a new, hidden banner, so its state after each startMenu() comes from
        // the manager's own checks, not from the previous menu.
        startMenu();
        EXPECT_TRUE(saveProblem->activeSelf());
        manager->SaveData();
        EXPECT_TRUE(saveProblem->activeSelf());
    }
    startMenu();  // the disk has room again, but the last save failed and nothing has been saved since
    EXPECT_TRUE(saveProblem->activeSelf());
    manager->SaveData();
    EXPECT_FALSE(saveProblem->activeSelf());
    startMenu();
    EXPECT_FALSE(saveProblem->activeSelf());
}

// The balance runs 5000 - 40000 = -35000, then -75000 after the second purchase. Buying vehicle 2
// twice adds two entries, which with the starting vehicle makes three. Deleting the data brings
// back the starting profile but leaves the launch count at 1.
TEST_F(MenuTest, PurchasesSaveAndDoNotCheckTheBalance) {
    startMenu();
    ASSERT_NE(manager->getCurrentPlayer(), nullptr);
    ve::SceneObject* coach = world->createTemplate("Coach");
    auto* coachData = coach->addComponent<VehicleData>();
    authoring.set(*coachData, "VehicleId", 2);
    authoring.set(*coachData, "Cost", 40000);
    manager->BuyVehicle(*coachData);
    EXPECT_EQ(manager->getCurrentPlayer()->GetCurrentPlayerMoney(), -35000);
    manager->BuyVehicle(*coachData);
    EXPECT_EQ(manager->getCurrentPlayer()->GetPlayerVehicleList().size(), 3u);
    EXPECT_NE(readProfile().find("\"PlayerMoney\": -75000"), std::string::npos);

    manager->DeletePlayerData();
    const Player* fresh = manager->getCurrentPlayer();
    EXPECT_EQ(fresh->GetCurrentPlayerMoney(), 5000);
    EXPECT_EQ(fresh->GetPlayerVehicleList().size(), 1u);
    EXPECT_EQ(fresh->GetPlayerMapList().size(), 1u);
    EXPECT_EQ(manager->GetGameRunCount(), 1);
}

}  // namespace
}  // namespace Veltra
