// The built program, run as a player's tools would run it: first and second launch, an
// unreadable profile, a script error, and the demo drive.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "program_run.h"
#include "support/temp_dir.h"

namespace {

using apptest::ProgramRun;
using apptest::ProgramTest;

TEST_F(ProgramTest, FirstRunMakesTheProfileAndTheSecondReadsIt) {
    ProgramRun first = run("scene\nprofile\n");
    ASSERT_EQ(first.status, 0);
    std::string shown = profilePath();
    // The program logs this path with backslashes, so the expected text is converted:
    // data-dir/data/player becomes data-dir\data\player.
    std::replace(shown.begin(), shown.end(), '/', '\\');
    const std::size_t noFolder = first.indexOf("warning: Directory does not exist");
    const std::size_t saved = first.indexOf("log: Saved Data to: " + shown);
    const std::size_t dataDir = first.indexOf("log: " + data());
    ASSERT_NE(noFolder, std::string::npos);
    ASSERT_NE(saved, std::string::npos);
    ASSERT_NE(dataDir, std::string::npos);
    // Fixes the start-up order: the missing folder is noticed, the new profile is saved, and then
    // the data directory is logged.
    EXPECT_LT(noFolder, saved);
    EXPECT_LT(saved, dataDir);
    EXPECT_TRUE(first.has("scene: MenuScene 0"));
    const nlohmann::json profile = first.lastJson("profile: ");
    EXPECT_EQ(profile["PlayerName"], "player");
    EXPECT_EQ(profile["vehiclesOwned"].size(), 1u);
    EXPECT_EQ(profile["mapsOwned"].size(), 1u);
    EXPECT_EQ(runCount(), 1);

    ProgramRun second = run("profile\n");
    ASSERT_EQ(second.status, 0);
    EXPECT_EQ(second.indexOf("log: Saved Data to: "), std::string::npos);
    EXPECT_EQ(second.indexOf("warning: Directory does not exist"), std::string::npos);
    // Compares the whole document, so a field that is lost or altered between saving and loading
    // fails here.
    EXPECT_EQ(second.lastJson("profile: "), profile);
    EXPECT_EQ(runCount(), 2);
}

TEST_F(ProgramTest, NoProfileFilePrintsNone) {
    // The data path is a file, so the first save fails and no profile exists afterwards.
    std::ofstream(data()) << "in the way";
    ProgramRun r = run("profile\n");
    // A failed save is reported as a warning and does not end the launch with an error.
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.has("profile: none"));
    EXPECT_NE(r.indexOf("warning: Failed To PlayerInfo Data to: "), std::string::npos);
}

TEST_F(ProgramTest, UnreadableProfileIsLeftAloneAndNotCounted) {
    std::filesystem::create_directories(data() + "/data");
    // Cut off in the middle of a key, so it cannot be parsed as JSON.
    const std::string damaged = "{\"PlayerName\": \"player\", \"PlayerMo";
    std::ofstream(profilePath()) << damaged;
    ProgramRun r = run("print Canvas/ProfileProblem\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.indexOf("error: The data file " + profilePath()), std::string::npos);
    EXPECT_EQ(r.lastJson("print: Canvas/ProfileProblem ")["active"], true);
    // The content must be unchanged: replacing the file with a fresh profile would destroy what
    // the player might still recover.
    EXPECT_EQ(readFile(profilePath()), damaged);
    EXPECT_EQ(runCount(), 0);
}

// Any JSON object reads as a profile; one that owns no vehicle or no map cannot start a drive, so it
// is treated as unreadable: the panel says so, an error names the file, and the file stays.
TEST_F(ProgramTest, AnObjectThatOwnsNoVehicleOrNoMapIsNoProfile) {
    const std::string vehicle = R"({"VehicleName":"City Hopper","VehicleId":1})";
    const std::string map = R"({"MapName":"Harbour Town","MapCodeName":"HarbourTown","MapId":1})";
    const std::pair<std::string, std::string> cases[] = {
        {R"({"asd":"sdf"})", "owns no vehicle"},
        {R"({"vehiclesOwned":[)" + vehicle + "]}", "owns no map"},
        {R"({"mapsOwned":[)" + map + "]}", "owns no vehicle"},
    };
    for (const auto& [file, why] : cases) {
        SCOPED_TRACE(file);
        std::filesystem::remove_all(data());
        std::filesystem::create_directories(data() + "/data");
        std::ofstream(profilePath()) << file;
        ProgramRun r = run("print Canvas/ProfileProblem\n");
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.indexOf("error: The data file " + profilePath() + " could not be read and was left as it is: "
                            "it is not a profile: it " + why.substr(0)), std::string::npos)
            << ::testing::PrintToString(r.lines);
        EXPECT_EQ(r.lastJson("print: Canvas/ProfileProblem ")["active"], true);
        EXPECT_EQ(readFile(profilePath()), file);
        EXPECT_EQ(runCount(), 0);
    }
}

// The problem panel's "Start a new profile" moves the old file aside first, never deleting it.
TEST_F(ProgramTest, StartingANewProfileMovesTheOldFileAside) {
    std::filesystem::create_directories(data() + "/data");
    std::ofstream(profilePath()) << R"({"asd":"sdf"})";
    ProgramRun r = run("press Canvas/ProfileProblem/NewProfileButton\nframes 3\nprint Canvas/ProfileProblem\nprofile\n");
    ASSERT_EQ(r.status, 0) << ::testing::PrintToString(r.lines);
    EXPECT_TRUE(r.has("warning: The unreadable profile was moved to " + profilePath() + ".corrupt; a new profile starts"));
    EXPECT_EQ(readFile(profilePath() + ".corrupt"), R"({"asd":"sdf"})");
    EXPECT_EQ(r.lastJson("print: Canvas/ProfileProblem ")["active"], false);
    const nlohmann::json profile = r.lastJson("profile: ");
    EXPECT_EQ(profile["vehiclesOwned"].size(), 1u);
    EXPECT_EQ(profile["mapsOwned"].size(), 1u);
    EXPECT_EQ(runCount(), 1);
}

TEST_F(ProgramTest, ScriptErrorEndsWithStatusTwo) {
    ProgramRun r = run("scene\nframes many\nscene\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.indexOf("script: line 2: "), std::string::npos);
    EXPECT_EQ(std::count(r.lines.begin(), r.lines.end(), "scene: MenuScene 0"), 1);
}

TEST_F(ProgramTest, TheWorldLabShowsItsStateMachineAndTheMapsTheirPedestrians) {
    // The frames between loading and calling let the machine start. Without its states built,
    // MoveY would ask for a null state and the refusal would name neither state.
    ProgramRun lab = run(
        "call Veltra::MenuSceneManager.SceneLoader WorldLab\nframes 2\ncall MovementExample.MoveY\n"
        "call MovementExample.MoveX\nprint Mover\n");
    EXPECT_EQ(lab.status, 0);
    EXPECT_TRUE(lab.has("exception: Can not make transition from CurrentState:[0][Idle] to NewState:[2][PingPongYState]"));
    const nlohmann::json mover = lab.lastJson("print: Mover ");
    EXPECT_EQ(mover["state"], "[1][PingPongXState]");
    // Idle as the previous state shows that the refused MoveY changed nothing before MoveX was
    // accepted.
    EXPECT_EQ(mover["previousState"], "[0][Idle]");

    ProgramRun map = run(
        "press Canvas/MainMenu/StartButton\nframes 3\nprint Pedestrians/Wanderer5_1\n"
        "transform Pedestrians/Wanderer5_1\n");
    EXPECT_EQ(map.status, 0);
    const nlohmann::json wanderer = map.lastJson("print: Pedestrians/Wanderer5_1 ");
    EXPECT_EQ(wanderer["curState"], "Idle");
    // The idle time is drawn from 5 to 9 seconds, and an idling frame may already have taken a
    // little off, hence 4.9. A pedestrian that never updated would also be Idle, but with a timer
    // of 0.
    EXPECT_GE(wanderer["waitTimer"].get<double>(), 4.9);
    EXPECT_EQ(wanderer["pathStatus"], "PathComplete");
    const nlohmann::json at = map.lastJson("transform: Pedestrians/Wanderer5_1 ");
    EXPECT_EQ(at["position"].size(), 3u);
    EXPECT_EQ(at["position"][1], 0.0);
}

TEST_F(ProgramTest, DemoDriveEndsInTheMenuWithTheFaresSaved) {
    // Without a --script option the program plays its demo drive.
    ProgramRun r = runWith("--seed 3");
    ASSERT_EQ(r.status, 0);
    EXPECT_NE(r.indexOf("scene: HarbourTown 1"), std::string::npos);
    EXPECT_EQ(r.lines.back().rfind("profile: ", 0), 0u);
    // std::stoi reads the leading digits and stops at the first other character, so a label like
    // "1100/=" would give 1100.
    const int lastLabel = std::stoi(r.lastJson("print: Canvas/MoneyText ")["text"].get<std::string>());
    const nlohmann::json profile = r.lastJson("profile: ");
    EXPECT_EQ(profile["PlayerMoney"], lastLabel);
    EXPECT_GE(lastLabel, 1000);
    // The profile is the last line, so the one before it shows that the drive had already returned
    // to the menu.
    EXPECT_EQ(r.lines[r.lines.size() - 2], "scene: MenuScene 0");
    // The first achievements come within this first short drive, their prizes in the money.
    EXPECT_FALSE(profile["achievements"].empty());
    EXPECT_TRUE(r.has("log: Achievement won : Behind The Wheel"));
    // Before driving, the shop told the player the next bus is out of reach.
    const std::size_t refused = r.indexOf("modal: SimpleModalWindow ");
    ASSERT_NE(refused, std::string::npos);
    EXPECT_LT(refused, r.indexOf("scene: HarbourTown 1"));
    // 25 is the length of "modal: SimpleModalWindow " with its final space; the JSON begins right
    // after it.
    const nlohmann::json window = nlohmann::json::parse(r.lines[refused].substr(25));
    EXPECT_EQ(window["body"], "Oops ! Not enough Money");
    EXPECT_EQ(window["buttons"], nlohmann::json::array({"OK"}));
}

// A saved profile with money to spend, owning the first bus and the first map.
std::string richProfile(int money) {
    // The amount is spliced in as a bare number between raw string pieces. No BrakeLevel is given,
    // so a test that reads one sees the program's default.
    return R"({"PlayerName":"player","PlayerMoney":)" + std::to_string(money) +
           R"(,"currentVehicle":1,"currentMap":1,"vehiclesOwned":[{"VehicleName":"City Hopper","VehicleId":1,)"
           R"("Cost":0,"EnginePower":300,"Brakes":250,"Handling":300,"GasCapacity":180,"MaxDamage":100}],)"
           R"("mapsOwned":[{"MapName":"Harbour Town","MapCodeName":"HarbourTown","MapId":1,"Cost":0}]})";
}

TEST_F(ProgramTest, MenuScreensBuyABusAndAMapUpgradeTheBusAndStartTheNewMap) {
    std::filesystem::create_directories(data() + "/data");
    // The amount equals what the script spends in all; changing the amount or the purchases
    // changes the balance expected below.
    std::ofstream(profilePath()) << richProfile(11500);
    ProgramRun r = run(
        "frames 2\n"
        "press Canvas/MainMenu/ShopButton\npress Canvas/ShopMenu/NextButton\npress Canvas/ShopMenu/BuyButton\n"
        "modal\npress modal:Buy\nwait 1\nmodal\nprint Canvas/ShopMenu/SelectButton\n"
        "press Canvas/ShopMenu/BackButton\n"
        "press Canvas/MainMenu/GarageButton\npress Canvas/GarageMenu/BrakesButton\n"
        "print Canvas/GarageMenu/BrakeSlider\nprint Canvas/MoneyText\npress Canvas/GarageMenu/BackButton\n"
        "press Canvas/MainMenu/MapsButton\npress Canvas/MapsMenu/PrevButton\n"
        "print Canvas/MapsMenu/MapName\nprint Canvas/MapsMenu/BuyOrSelectButton\n"
        "press Canvas/MapsMenu/BuyOrSelectButton\nprint Canvas/MapsMenu/BuyOrSelectButton\n"
        "press Canvas/MapsMenu/BackButton\nprint Canvas/MoneyText\nprofile\n"
        "press Canvas/MainMenu/StartButton\nframes 2\nscene\n");
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.lastJson("print: Canvas/GarageMenu/BrakeSlider ")["value"], 3.1);
    EXPECT_EQ(r.lastJson("print: Canvas/MapsMenu/MapName ")["text"], "Green Hills");
    EXPECT_TRUE(r.has("log: Buying :4000"));
    // The control is printed before and after the purchase; this reads the later print, when the
    // map is already owned.
    EXPECT_EQ(r.lastJson("print: Canvas/MapsMenu/BuyOrSelectButton ")["caption"], "Select");
    // 11500 spent: two achievements for money spent pay 100 and 1000.
    EXPECT_EQ(r.lastJson("print: Canvas/MoneyText ")["text"], "1100/=");
    const nlohmann::json profile = r.lastJson("profile: ");
    EXPECT_EQ(profile["PlayerMoney"], 1100);
    EXPECT_EQ(profile["achievements"], nlohmann::json::array({"Open Wallet", "Big Spender"}));
    // Pressing Previous from map 1 led to map 2, and buying it also made it the current map.
    EXPECT_EQ(profile["currentMap"], 2);
    EXPECT_EQ(profile["currentVehicle"], 2);
    EXPECT_EQ(profile["vehiclesOwned"][1]["VehicleName"], "Metro Runner");
    EXPECT_EQ(profile["vehiclesOwned"][1]["BrakeLevel"], 2);
    // Only the newly bought bus, current by then, received the upgrade; the first one stays at
    // level 1.
    EXPECT_EQ(profile["vehiclesOwned"][0]["BrakeLevel"], 1);
    EXPECT_TRUE(r.has("log: Buying :Metro Runner"));
    EXPECT_TRUE(r.has("modal: none"));
    EXPECT_EQ(r.lastJson("print: Canvas/ShopMenu/SelectButton ")["active"], true);
    EXPECT_EQ(r.lines.back(), "scene: GreenHills 2");
}

TEST_F(ProgramTest, AlternateShopCaptionsItsControlByOwnership) {
    ProgramRun r = run(
        "call Veltra::MenuSceneManager.SceneLoader AltShop\nframes 2\nscene\n"
        "print Canvas/BuyOrSelectButton\npress Canvas/NextButton\nprint Canvas/BuyOrSelectButton\n"
        "press Canvas/PrevButton\npress Canvas/PrevButton\nprint ShopCanves/ExpressTitan\n"
        "press Canvas/BackButton\nframes 2\nscene\n");
    ASSERT_EQ(r.status, 0);
    EXPECT_NE(r.indexOf("scene: AltShop "), std::string::npos);
    const std::string control = "print: Canvas/BuyOrSelectButton ";
    // The first print is needed here, before Next is pressed, so lastJson would return the wrong
    // one.
    const std::size_t first = r.indexOf(control);
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(nlohmann::json::parse(r.lines[first].substr(control.size()))["caption"], "Select");
    EXPECT_EQ(r.lastJson("print: Canvas/BuyOrSelectButton ")["caption"], "Buy");
    EXPECT_TRUE(r.has("log: Not bought yet :Metro Runner"));
    // One step forward and two back end one place before the first bus, so the list has wrapped
    // round to this one.
    EXPECT_EQ(r.lastJson("print: ShopCanves/ExpressTitan ")["active"], true);
    EXPECT_EQ(r.lines.back(), "scene: MenuScene 0");
}

TEST_F(ProgramTest, TheVersionAndSeedsOutOfRangeOnTheCommandLine) {
    ProgramRun version = runWith("--version");
    EXPECT_EQ(version.status, 0);
    ASSERT_EQ(version.lines.size(), 1u);
    EXPECT_TRUE(version.lines[0].starts_with("veltra ")) << version.lines[0];

    // A seed beyond 64 bits, or below 0, is refused rather than clamped to the nearest end.
    for (const char* seed : {"18446744073709551616", "-1", "1e3"}) {
        SCOPED_TRACE(seed);
        EXPECT_EQ(run("scene\n", std::string("--seed ") + seed).status, 1);
    }
    EXPECT_EQ(run("scene\n", "--seed 18446744073709551615").status, 0);
}

// The profile command prints the file as compact JSON however deep it nests, without recursing;
// the menu meanwhile finds it unreadable and leaves it alone.
TEST_F(ProgramTest, AProfileNestedDeepPrintsWhole) {
    constexpr int kLevels = 200000;
    std::filesystem::create_directories(data() + "/data");
    const std::string deep = std::string(kLevels, '[') + "1" + std::string(kLevels, ']');
    const std::string file = "{ \"PlayerName\" : " + deep + " }";
    std::ofstream(profilePath()) << file;
    ProgramRun r = run("profile\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.has("profile: {\"PlayerName\":" + deep + "}"));
    EXPECT_EQ(readFile(profilePath()), file);
}

// A player's file with an unknown member nested a hundred thousand levels deep once crashed every
// start. Each is refused with an error and kept: the profile where it is, the totals and the
// preferences aside as ".corrupt" copies.
TEST_F(ProgramTest, PlayersFilesNestedTooDeepAreRefusedAndKept) {
    const std::string deep = "{\"x\": " + std::string(100'000, '[') + std::string(100'000, ']') + "}";
    struct Case {
        std::string file;
        std::string keptAs;
    };
    for (const Case& c : {Case{"data/player", "data/player"}, Case{"data/achievements", "data/achievements.corrupt"},
                          Case{"prefs.json", "prefs.json.corrupt"}}) {
        SCOPED_TRACE(c.file);
        std::filesystem::remove_all(data());
        ProgramRun first = run("scene\n");  // a profile and its totals to start from
        ASSERT_EQ(first.status, 0);
        std::ofstream(data() + "/" + c.file, std::ios::trunc) << deep;
        ProgramRun r = run("scene\nprint Canvas/MainMenu\n");
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(r.has("scene: MenuScene 0"));
        EXPECT_EQ(readFile(data() + "/" + c.keptAs), deep);
        bool named = false;
        for (const std::string& line : r.lines) {
            named = named || (line.find("nested deeper than 128 levels") != std::string::npos &&
                              line.find(c.file.substr(c.file.rfind('/') + 1)) != std::string::npos);
        }
        EXPECT_TRUE(named) << ::testing::PrintToString(r.lines);
    }
}

// A profile written by the script, a bus with one second of fuel, a wreck, and the way home.
TEST_F(ProgramTest, EmptyTankAndWreckShowTheirPanelsAndTheMenuButtonLeaves) {
    // Raw strings keep the backslashes, so the script receives \" for each inner quote and the
    // whole JSON stays inside one quoted argument.
    const std::string profile =
        R"({\"PlayerName\":\"player\",\"PlayerMoney\":50,\"currentVehicle\":1,\"currentMap\":1,)"
        R"(\"vehiclesOwned\":[{\"VehicleName\":\"City Hopper\",\"VehicleId\":1,\"GasCapacity\":1}],)"
        R"(\"mapsOwned\":[{\"MapName\":\"Harbour Town\",\"MapCodeName\":\"HarbourTown\",\"MapId\":1}]})";
    ProgramRun r = run("profile set \"" + profile +
                       "\"\n"
                       "press Canvas/MainMenu/StartButton\nframes 2\nprint SceneController\n"
                       "wait 1.1\nprint SceneController\nprint Canvas/TankEmptyPanel\n"
                       "hit 1000\nprint Canvas/FullDamagePanel\n"
                       "press Canvas/TankEmptyPanel/MenuButton\nframes 1\nscene\n");
    ASSERT_EQ(r.status, 0);
    // Reads the print made after the wait of 1.1 seconds, which outlasts the tank; the earlier
    // print is from before that wait.
    EXPECT_EQ(r.lastJson("print: SceneController ")["tankEmpty"], true);
    EXPECT_EQ(r.lastJson("print: SceneController ")["fuelRemaining"], 0.0);
    EXPECT_EQ(r.lastJson("print: Canvas/TankEmptyPanel ")["active"], true);
    EXPECT_EQ(r.lastJson("print: Canvas/FullDamagePanel ")["active"], true);
    EXPECT_TRUE(r.has("log: Full damaged"));
    EXPECT_TRUE(r.has("scene: MenuScene 0"));
}

TEST_F(ProgramTest, ProfileSetRefusesWhatIsNoProfileAndLeavesTheFile) {
    // This launch creates the profile whose exact content the refused command must leave in place.
    ProgramRun first = run("profile\n");
    const std::string before = readFile(profilePath());
    // The JSON is well formed, but the money is text where a number belongs, so the refusal
    // concerns the content and not the syntax.
    ProgramRun r = run("profile set \"{\\\"PlayerMoney\\\": \\\"lots\\\"}\"\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.indexOf("script: line 1: not a profile: "), std::string::npos);
    EXPECT_EQ(readFile(profilePath()), before);
}

// The panels' advertisement buttons: a full tank, a repair, and an ad that cannot show.
TEST_F(ProgramTest, RewardedAdsRefillAndRepairAndAFailedShowLeavesForTheMenu) {
    const std::string profile =
        R"({\"PlayerName\":\"player\",\"PlayerMoney\":50,\"currentVehicle\":1,\"currentMap\":1,)"
        R"(\"vehiclesOwned\":[{\"VehicleName\":\"City Hopper\",\"VehicleId\":1,\"GasCapacity\":1}],)"
        R"(\"mapsOwned\":[{\"MapName\":\"Harbour Town\",\"MapCodeName\":\"HarbourTown\",\"MapId\":1}]})";
    ProgramRun r = run("profile set \"" + profile +
                       "\"\nframes 2\npress Canvas/MainMenu/StartButton\nframes 2\nwait 1.1\n"
                       "press Canvas/TankEmptyPanel/AdButton\nframes 2\nprint SceneController\n"
                       "hit 1000\npress Canvas/FullDamagePanel/AdButton\nframes 2\nprint Canvas/FullDamagePanel\n"
                       "ads fail\nwait 1\nhit 1000\npress Canvas/FullDamagePanel/AdButton\nframes 3\nscene\n");
    ASSERT_EQ(r.status, 0);
    // Printed two frames after the advertisement, soon enough that the refilled tank, which lasts
    // one second, has not run dry again.
    EXPECT_EQ(r.lastJson("print: SceneController ")["tankEmpty"], false);
    EXPECT_EQ(r.lastJson("print: Canvas/FullDamagePanel ")["active"], false);
    const std::size_t fuel = r.indexOf("log: FUEL");
    // Does not match the "No Reard : Damage" line, because the prefix has to start the line; the
    // two searches find different events.
    const std::size_t repair = r.indexOf("log: Damage");
    const std::size_t refused = r.indexOf("log: No Reard : Damage");
    ASSERT_NE(fuel, std::string::npos);
    ASSERT_NE(repair, std::string::npos);
    ASSERT_NE(refused, std::string::npos);
    EXPECT_LT(fuel, repair);
    EXPECT_LT(repair, refused);
    // The last advertisement could not show, so instead of a repair the player is taken back to
    // the menu.
    EXPECT_EQ(r.lines.back(), "scene: MenuScene 0");
}

// The autopilot's shift: one summary line, the same for the same seed from the same start.
TEST_F(ProgramTest, AnAutodriveShiftPrintsItsSummaryAndASeedPlaysItAgain) {
    ProgramRun first = runWith("--autodrive 1.5 --map GreenHills --seed 5");
    ASSERT_EQ(first.status, 0);
    const nlohmann::json shift = first.lastJson("shift: ");
    ASSERT_TRUE(shift.is_object());
    const auto line = nlohmann::ordered_json::parse(first.lines.back().substr(std::string("shift: ").size()));
    std::vector<std::string> keys;
    for (const auto& [key, value] : line.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"minutes", "stops", "passengers", "fares", "prizes", "fuelBought",
                                              "damage", "stuckSeconds"}));
    EXPECT_EQ(line["minutes"], 1.5);
    EXPECT_GE(shift["stops"], 2);
    EXPECT_LE(shift["stuckSeconds"], 10.0);

    std::filesystem::remove_all(data());
    ProgramRun again = runWith("--autodrive 1.5 --map GreenHills --seed 5");
    EXPECT_EQ(again.lines, first.lines);
}

TEST_F(ProgramTest, AutodriveRefusesWhatItCannotPlay) {
    for (const std::string args : {"--autodrive 0", "--autodrive 1 --map Nowhere", "--autodrive 1 --map MenuScene",
                                   "--autodrive 1 --script -", "--map GreenHills"}) {
        EXPECT_EQ(runWith(args).status, 1) << args;
    }
}

// The play script's autodrive: on in a map, its state, off; in the menu there is none to hand over to.
TEST_F(ProgramTest, TheAutodriveCommandHandsOverTheControls) {
    ProgramRun r = run("frames 2\nautodrive state\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.indexOf("script: line 2: there is no autopilot here"), std::string::npos);
    r = run("frames 2\npress Canvas/MainMenu/StartButton\nframes 2\nautodrive state\nautodrive on\nwait 30\n"
            "autodrive state\nautodrive off\nautodrive state\nautodrive sideways\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.has(R"(autodrive: {"target":null,"stops":0,"stuckSeconds":0.0,"distance":0.0})"));
    const nlohmann::json driving = r.lastJson("autodrive: ");
    EXPECT_EQ(driving["target"], nullptr);  // off again: nothing to drive to
    EXPECT_GE(driving["stops"], 1);
    EXPECT_GT(driving["distance"], 20.0);
    EXPECT_NE(r.indexOf("script: line 10: usage: autodrive on|off|state"), std::string::npos);
}

}  // namespace

// What the game would play, as the `audio` command reads it, through a drive: the menu's music
// and the map's, the bus's loops and what the halts, the bumps and the horn play.
TEST_F(ProgramTest, TheGameIsHeardFromTheMenuToTheHalts) {
    std::filesystem::create_directories(data());
    std::ofstream(data() + "/prefs.json") << R"({"EffectsVolume": 0.5, "MusicVolume": 0.25})";
    ProgramRun r = run(
        "audio\n"
        "press Canvas/MainMenu/StartButton\nframes 2\naudio\n"
        "teleport Halts/Halt1\nwait 1.2\npress Canvas/ActionButtons/PickupButton\nwait 0.5\n"
        "teleport Halts/Halt2\nwait 1.5\nrandom ints 3\npress Canvas/ActionButtons/PickupButton\nwait 0.5\naudio\n"
        "timescale 0\nframes 1\nhit 200\nkey H down\nframes 1\nkey H up\naudio\n"
        "timescale 1\nframes 1\nhit 5\nhit 200\nframes 1\nkey H down\nframes 1\nkey H up\naudio\n"
        "ads hold\ncall GoogleAdMobController.ShowRewardedAdByEventType 0\nframes 3\naudio\n"
        "ads finish reward\nframes 2\naudio\n");
    ASSERT_EQ(r.status, 0);
    std::vector<nlohmann::json> heard;
    for (const std::string& line : r.lines) {
        if (line.rfind("audio: ", 0) == 0) heard.push_back(nlohmann::json::parse(line.substr(7)));
    }
    ASSERT_EQ(heard.size(), 7u);
    EXPECT_EQ(heard[0]["music"], "Music/Menu.wav");
    EXPECT_EQ(heard[0]["loops"], nlohmann::json::array());
    EXPECT_EQ(heard[0]["volumes"], (nlohmann::json{{"music", 0.25}, {"effects", 0.5}}));

    EXPECT_EQ(heard[1]["music"], "Music/Map.wav");
    EXPECT_EQ(heard[1]["loops"], (nlohmann::json{"Sounds/Engine.wav", "Sounds/Street.wav"}));
    EXPECT_EQ(heard[1]["played"]["Sounds/Click.wav"], 1) << "the Start button's click";

    // Two pickups: each opens the doors with the chime; the second sets passengers down and pays.
    const nlohmann::json& halts = heard[2]["played"];
    EXPECT_EQ(halts["Sounds/Door.wav"], 2);
    EXPECT_EQ(halts["Sounds/Chime.wav"], 2);
    EXPECT_EQ(halts["Sounds/Till.wav"], 1);
    EXPECT_FALSE(halts.contains("Sounds/Impact.wav"));

    // Paused, the street is not heard and nothing of it plays.
    EXPECT_EQ(heard[3]["loops"], nlohmann::json::array());
    EXPECT_EQ(heard[3]["music"], "Music/Map.wav");
    EXPECT_EQ(heard[3]["played"], heard[2]["played"]);

    // Two bumps between the same frames are heard as one; the horn sounds at H.
    EXPECT_EQ(heard[4]["loops"], heard[1]["loops"]);
    EXPECT_EQ(heard[4]["played"]["Sounds/Impact.wav"], 1);
    EXPECT_EQ(heard[4]["played"]["Sounds/Horn.wav"], 1);

    // Under the ad's card the street is quiet too, and back once the ad has gone.
    EXPECT_EQ(heard[5]["loops"], nlohmann::json::array());
    EXPECT_EQ(heard[6]["loops"], heard[1]["loops"]);
}
