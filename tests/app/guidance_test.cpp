// A newcomer's first drive, played by the built program: the pause menu and everything else that
// stops game time, the controls overlay of the first visit, the HUD's passengers and fares, a halt
// on at once on every map, and the notices that answer refused clicks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_run.h"

namespace {

using apptest::ProgramRun;
using apptest::ProgramTest;

// Every JSON printed after the prefix, in order.
std::vector<nlohmann::json> allJson(const ProgramRun& r, const std::string& prefix) {
    // A caller ends the prefix with a space, so that "print: Canvas/PauseMenu " does not also take
    // lines about the menu's children. The rest of the line must be JSON, or parse throws; with no
    // matching line the result is empty.
    std::vector<nlohmann::json> found;
    for (const std::string& line : r.lines) {
        if (line.rfind(prefix, 0) == 0) found.push_back(nlohmann::json::parse(line.substr(prefix.size())));
    }
    return found;
}

// The fuel left at each print of SceneController, in script order. Equal printed numbers become
// equal floats, so the tests can compare readings exactly when no fuel may have been used.
std::vector<float> fuelReadings(const ProgramRun& r) {
    std::vector<float> fuel;
    for (const auto& state : allJson(r, "print: SceneController ")) fuel.push_back(state["fuelRemaining"]);
    return fuel;
}

class GuidanceTest : public ProgramTest {
protected:
    // A player who has seen the controls overlay already, so it does not cover the first drive.
    void SetUp() override {
        std::filesystem::create_directories(data());
        // This runs before every test of the fixture, so a test that wants the overlay has to
        // remove or replace the file itself.
        std::ofstream(data() + "/prefs.json") << R"({"ControlsShown": 1})";
    }

    // The opening of most scripts: it presses Start and allows two frames for the map to come up.
    // Callers wrap it in std::string because two plain literals pointers cannot be joined with +.
    static constexpr const char* kStartMap = "frames 2\npress Canvas/MainMenu/StartButton\nframes 2\n";
};

TEST_F(GuidanceTest, PauseMenuStopsGameTimeAndGivesBackTheTimeScaleItFound) {
    // The scale is set to 0.5 rather than left at 1, so a menu that simply put back 1 on closing
    // would fail. Resume, Restart and Menu are each tried as a way out of the pause.
    ProgramRun r = run(std::string(kStartMap) +
                       "timescale 0.5\n"
                       "key Escape down\nframes 1\nkey Escape up\n"
                       "print Canvas/PauseMenu\nprint SceneController\nwait 5\nprint SceneController\ntimescale\n"
                       "press Canvas/PauseMenu/ResumeButton\ntimescale\nprint Canvas/PauseMenu\n"
                       "key P down\nframes 1\nkey P up\nprint Canvas/PauseMenu\ntimescale\n"
                       "press Canvas/PauseMenu/RestartButton\nframes 2\nscene\ntimescale\nprint Canvas/PauseMenu\n"
                       "key P down\nframes 1\nkey P up\npress Canvas/PauseMenu/MenuButton\nframes 2\nscene\n"
                       "timescale\n");
    ASSERT_EQ(r.status, 0) << r.lines.back();
    const auto menu = allJson(r, "print: Canvas/PauseMenu ");
    // The four prints follow Escape, Resume, P and Restart in that order, which is what the
    // indices below stand for.
    ASSERT_EQ(menu.size(), 4u);
    EXPECT_EQ(menu[0]["active"], true);
    EXPECT_EQ(menu[1]["active"], false);
    EXPECT_EQ(menu[2]["active"], true);
    EXPECT_EQ(menu[3]["active"], false);  // the restarted map starts running
    const auto fuel = fuelReadings(r);
    ASSERT_EQ(fuel.size(), 2u);
    // Five seconds of waiting lie between these readings, and with game time stopped not even a
    // rounding difference is allowed.
    EXPECT_EQ(fuel[0], fuel[1]);
    std::vector<std::string> scales;
    for (const std::string& line : r.lines) {
        if (line.rfind("timescale: ", 0) == 0) scales.push_back(line.substr(11));
    }
    // Only a bare timescale prints an answer; the line that sets 0.5 adds nothing here. The five
    // answers come during the first pause, after Resume, during the second pause, after Restart
    // and after the return to the menu.
    EXPECT_EQ(scales, (std::vector<std::string>{"0", "0.5", "0", "0.5", "0.5"}));
    EXPECT_TRUE(r.has("scene: HarbourTown 1"));
    EXPECT_EQ(r.lines.back(), "timescale: 0.5");
    EXPECT_TRUE(r.has("scene: MenuScene 0"));
}

TEST_F(GuidanceTest, AMinimisedWindowAndAnAdOnScreenStopTheFuel) {
    // ads hold keeps the ad up until ads finish ends it, so the script can let three seconds pass
    // while it is showing.
    ProgramRun r = run(std::string(kStartMap) +
                       "input pause on\nprint SceneController\nwait 5\nprint SceneController\n"
                       "input pause off\nwait 1\nprint SceneController\n"
                       "ads hold\ncall GoogleAdMobController.ShowRewardedAdByEventType 0\nframes 2\n"
                       "print SceneController\nwait 3\nprint SceneController\n"
                       "ads finish skip\nframes 2\nwait 1\nprint SceneController\n");
    ASSERT_EQ(r.status, 0) << r.lines.back();
    const auto fuel = fuelReadings(r);
    // Readings 0 and 1 enclose the wait while minimised, and 2 follows a second of play. Readings
    // 3 and 4 enclose the wait under the ad, and 5 follows another second of play.
    ASSERT_EQ(fuel.size(), 6u);
    EXPECT_EQ(fuel[0], fuel[1]);
    // The fuel must fall again once play goes on, or a tank that never emptied would pass the
    // equal readings. A second of play has to use more than 0.9.
    EXPECT_LT(fuel[2], fuel[1] - 0.9f);
    EXPECT_EQ(fuel[3], fuel[4]);
    EXPECT_LT(fuel[5], fuel[4] - 0.9f);
}

TEST_F(GuidanceTest, TheHudCountsThePassengersTakenAboardAndSaysNobodyGotOff) {
    ProgramRun r = run(std::string(kStartMap) +
                       "print Canvas/Hud/Guide\nteleport Halts/Halt1\nframes 3\nprint Halts/Halt1\n"
                       "print Canvas/Hud/Guide\npress Canvas/ActionButtons/PickupButton\n"
                       "print Canvas/Hud/Aboard\nprint Canvas/Hud/FarePopup\nwait 2.5\nprint Canvas/Hud/FarePopup\n");
    ASSERT_EQ(r.status, 0) << r.lines.back();
    // The number waiting is read before the pick-up and is not fixed by the test, so it serves as
    // the expected count aboard. It must be above zero, or an unchanged counter of 0 would pass.
    const int waiting = r.lastJson("print: Halts/Halt1 ")["waiting"];
    EXPECT_GT(waiting, 0);
    EXPECT_EQ(r.lastJson("print: Canvas/Hud/Aboard ")["text"], std::to_string(waiting));
    const auto popup = allJson(r, "print: Canvas/Hud/FarePopup ");
    // The popup is printed right after the press and again 2.5 seconds later, by which time it
    // must have hidden itself.
    ASSERT_EQ(popup.size(), 2u);
    EXPECT_EQ(popup[0]["active"], true);
    EXPECT_EQ(popup[0]["text"], "Nobody got off");
    EXPECT_EQ(popup[1]["active"], false);
    const auto guide = allJson(r, "print: Canvas/Hud/Guide ");
    ASSERT_EQ(guide.size(), 2u);
    const std::string first = guide[0]["text"];
    // The guide's text is checked at its start and for its distance, leaving the number of waiting
    // passengers between them free. The second guide text is read at the halt, where directions
    // give way to an instruction.
    EXPECT_EQ(first.rfind("Halt 8 - ", 0), 0u) << first;
    EXPECT_NE(first.find(" waiting - 43 m"), std::string::npos) << first;
    EXPECT_EQ(guide[1]["text"], "Stop here and press Pick up");
}

// Halts are content; whichever map a newcomer starts, one is on at once.
TEST_F(GuidanceTest, EveryMapSwitchesAHaltOnInItsFirstSecond) {
    // The map is loaded by a direct call instead of through the menu, so the player need not own
    // it.
    for (const std::string map : {"HarbourTown", "GreenHills"}) {
        std::string script = "call Veltra::MenuSceneManager.SceneLoader " + map + "\nframes 2\nscene\nwait 1\n";
        for (int k = 1; k <= 7; ++k) script += "print Veltra::QuestPoint#" + std::to_string(k) + "\n";
        ProgramRun r = run(script);
        ASSERT_EQ(r.status, 0) << map << ": " << r.lines.back();
        // Without this check the halts of some other scene could be counted as if they belonged to
        // this map.
        ASSERT_NE(r.indexOf("scene: " + map + " "), std::string::npos);
        int on = 0;
        for (int k = 1; k <= 7; ++k) {
            // Each active flag adds 0 or 1. Which halt is on is left open, since the test needs
            // only one of the seven.
            on += r.lastJson("print: Veltra::QuestPoint#" + std::to_string(k) + " ")["active"].get<bool>();
        }
        EXPECT_GE(on, 1) << map;
    }
}

TEST_F(GuidanceTest, TheControlsOverlayShowsOnTheFirstVisitOnlyAndABadValueShowsItAgain) {
    // Takes away the file SetUp wrote, so the first run starts with no record of the overlay
    // having been seen.
    std::filesystem::remove(data() + "/prefs.json");
    const std::string visit = std::string(kStartMap) + "print Canvas/ControlsOverlay\n";
    ProgramRun first = run(visit + "key Space down\nframes 1\nkey Space up\nprint Canvas/ControlsOverlay\nprefs\n");
    ASSERT_EQ(first.status, 0) << first.lines.back();
    const auto overlay = allJson(first, "print: Canvas/ControlsOverlay ");
    ASSERT_EQ(overlay.size(), 2u);
    EXPECT_EQ(overlay[0]["active"], true);
    EXPECT_EQ(overlay[1]["active"], false);
    // Closing the overlay with Space is what stores the 1, and the next run depends on finding it
    // in the same data folder.
    EXPECT_EQ(first.lastJson("prefs: ")["ControlsShown"], 1);

    ProgramRun second = run(visit);
    EXPECT_EQ(second.lastJson("print: Canvas/ControlsOverlay ")["active"], false);

    // Opening the stream empties the file, so the 7 replaces the stored 1 entirely.
    std::ofstream(data() + "/prefs.json") << R"({"ControlsShown": 7})";
    ProgramRun bad = run(visit + "press Canvas/ControlsOverlay\nprint Canvas/ControlsOverlay\nprefs\n");
    // front is the print before the overlay is pressed and lastJson the one after it: a bad value
    // shows the overlay, and closing it writes a valid 1 over the 7.
    EXPECT_EQ(allJson(bad, "print: Canvas/ControlsOverlay ").front()["active"], true);
    EXPECT_NE(bad.indexOf("warning: The preference ControlsShown is not 0 or 1"), std::string::npos);
    EXPECT_EQ(bad.lastJson("print: Canvas/ControlsOverlay ")["active"], false);
    EXPECT_EQ(bad.lastJson("prefs: ")["ControlsShown"], 1);
}

// A bus whose engine is at the top level, with money for one more upgrade.
std::string toppedEngineProfile(int money) {
    // The profile gives no brake level, which the garage shows as level 1. One vehicle and one map
    // are owned, so the next map and the next vehicle in the menus still have to be bought.
    return R"({"PlayerName":"player","PlayerMoney":)" + std::to_string(money) +
           R"(,"currentVehicle":1,"currentMap":1,"vehiclesOwned":[{"VehicleName":"City Hopper","VehicleId":1,)"
           R"("Cost":0,"EnginePower":350,"Brakes":250,"Handling":300,"GasCapacity":180,"MaxDamage":100,)"
           R"("EnginePowerLevel":6}],"mapsOwned":[{"MapName":"Harbour Town","MapCodeName":"HarbourTown",)"
           R"("MapId":1,"Cost":0}]})";
}

TEST_F(GuidanceTest, RefusedClicksAnswerWithNoticesInTurnAndTheGarageAndShopSayWhereThingsStand) {
    std::filesystem::create_directories(data() + "/data");
    std::ofstream(profilePath()) << toppedEngineProfile(6000);
    // Three clicks are refused with a notice: the engine at its top level, the second brake
    // upgrade, and Green Hills. The vehicle purchase after them is refused in a window instead.
    // Each wait of 2.1 seconds is long enough for one notice to give way to the next.
    ProgramRun r = run(
        "frames 2\npress Canvas/MainMenu/GarageButton\n"
        "print Canvas/GarageMenu/EnginePrice\nprint Canvas/GarageMenu/EngineLevel\n"
        "print Canvas/GarageMenu/BrakesLevel\n"
        "press Canvas/GarageMenu/EngineButton\nprint Canvas/Notice\n"
        "press Canvas/GarageMenu/BrakesButton\nprint Canvas/GarageMenu/BrakesLevel\n"
        "press Canvas/GarageMenu/BrakesButton\nprint Canvas/Notice\nwait 2.1\nprint Canvas/Notice\n"
        "press Canvas/GarageMenu/BackButton\npress Canvas/MainMenu/MapsButton\npress Canvas/MapsMenu/NextButton\n"
        "press Canvas/MapsMenu/BuyOrSelectButton\nwait 2.1\nprint Canvas/Notice\nwait 2.1\nprint Canvas/Notice\n"
        "press Canvas/MapsMenu/BackButton\npress Canvas/MainMenu/ShopButton\nprint Canvas/ShopMenu/SelectButton\n"
        "press Canvas/ShopMenu/NextButton\npress Canvas/ShopMenu/BuyButton\nmodal\nprint SimpleModalWindow/Detail\n");
    ASSERT_EQ(r.status, 0) << r.lines.back();
    EXPECT_EQ(r.lastJson("print: Canvas/GarageMenu/EnginePrice ")["text"], "Max");
    EXPECT_EQ(r.lastJson("print: Canvas/GarageMenu/EngineLevel ")["text"], "Level 6 of 6");
    const auto brakes = allJson(r, "print: Canvas/GarageMenu/BrakesLevel ");
    // The brake level is printed before any press and after the first one, so it shows the upgrade
    // that was paid for, not the one refused afterwards.
    ASSERT_EQ(brakes.size(), 2u);
    EXPECT_EQ(brakes[0]["text"], "Level 1 of 6");
    EXPECT_EQ(brakes[1]["text"], "Level 2 of 6");
    // The log lines stay as they were; the notices say the same, one after another. (The upgrade
    // paid 5000 and won the first spending prize of 100.)
    EXPECT_TRUE(r.has("log: Maximum Level Reached"));
    EXPECT_TRUE(r.has("log: Not enough money"));
    EXPECT_TRUE(r.has("log: Not enough Money :Green Hills"));
    std::vector<std::string> notices;
    for (const auto& state : allJson(r, "print: Canvas/Notice ")) {
        // A hidden notice is recorded as such whatever text it holds, so an old message cannot
        // pass for one on screen.
        notices.push_back(state["active"].get<bool>() ? state["text"].get<std::string>() : "(hidden)");
    }
    // The first message appears twice because the second print comes straight after the brakes are
    // refused, while the engine's notice is still up and the new one waits its turn.
    EXPECT_EQ(notices, (std::vector<std::string>{"Maximum Level Reached", "Maximum Level Reached", "Not enough money",
                                                 "Not enough Money :Green Hills", "(hidden)"}));
    EXPECT_EQ(r.lastJson("print: Canvas/ShopMenu/SelectButton ")["caption"], "In use");
    // The line is matched as raw text, so the header has to come before the body in the printed
    // JSON; what follows the body is left open.
    EXPECT_NE(r.indexOf(R"(modal: SimpleModalWindow {"header":"Buy Vehicle","body":"Oops ! Not enough Money")"),
              std::string::npos);
    // The money left is 6000 - 5000 + 100 = 1100, so this also shows that none of the refused
    // clicks took anything.
    EXPECT_EQ(r.lastJson("print: SimpleModalWindow/Detail ")["text"], "Metro Runner costs 2500/=, you have 1100/=");
}

}  // namespace
