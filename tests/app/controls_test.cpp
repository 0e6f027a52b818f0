// The program played without a pointer, as a script drives it: the keyboard focus reaches and
// presses every button of the main menu and Escape comes back, the pad drives and picks up, and
// the settings are kept from one run to the next, a bad stored value falling back to its default.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "program_run.h"

namespace {

using apptest::ProgramRun;

// A test here writes a script of commands, one to a line, plays it with run, and then reads the
// lines the program printed. Runs within one test share the data folder, which is how a later run
// sees what an earlier one stored.
class ControlsTest : public apptest::ProgramTest {
protected:
    // A key pressed and let go, a frame each.
    static std::string tap(const std::string& key, int times = 1) {
        // The frame after each change lets the program see the key down and then up, so repeated
        // taps count as separate presses. tap("Tab", 2) gives eight lines: down, a frame, up, a
        // frame, and the same again.
        std::string s;
        for (int i = 0; i < times; ++i) s += "key " + key + " down\nframes 1\nkey " + key + " up\nframes 1\n";
        return s;
    }
};

TEST_F(ControlsTest, TheKeyboardReachesAndPressesEveryMainMenuButtonAndEscapeComesBack) {
    // The focus begins on Start, as the run without any Tab further down shows, so tabs counts the
    // steps from there: one reaches Maps, five reach Settings.
    struct Case {
        int tabs;
        std::string caption;
        std::string opens;  // what shows once it is pressed
    };
    const std::vector<Case> cases{
        {1, "Maps", "Canvas/MapsMenu"},
        {2, "Shop", "Canvas/ShopMenu"},
        {3, "Garage", "Canvas/GarageMenu"},
        {4, "Achievements", "Canvas/Achievements/Panel"},
        {5, "Settings", "Canvas/SettingsMenu"},
    };
    // Each case is a run of its own, so its Tab count starts from Start again and does not depend
    // on the menus opened before it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        const ProgramRun r = run("frames 2\n" + tap("Tab", c.tabs) + "focus\n" + tap("Return") + "print " + c.opens + "\n" +
                          "focus\n" + tap("Escape") + "print Canvas/MainMenu\nprint " + c.opens + "\n");
        // A failed run leaves no output worth reading, so this ends the whole test, with the
        // remaining cases, instead of going on to the checks below.
        ASSERT_EQ(r.status, 0);
        EXPECT_EQ(r.lastJson("focus: Canvas/MainMenu/" + c.caption + "Button ")["caption"], c.caption);
        // The second focus line is printed after Return, so this also requires that the opened
        // menu takes the focus rather than leaving the keyboard with nothing to act on.
        EXPECT_FALSE(r.has("focus: none"));
        EXPECT_EQ(r.lastJson("print: Canvas/MainMenu ")["activeInHierarchy"], true) << "Escape went back";
        // The opened menu is printed twice, before and after Escape. lastJson takes the later
        // print, so the menu must be inactive by then. The space ending the prefix keeps out
        // objects whose paths merely begin the same way.
        EXPECT_EQ(r.lastJson("print: " + c.opens + " ")["activeInHierarchy"], false);
    }

    // Return without any Tab presses Start itself; the extra frame gives the map time to replace
    // the menu before scene asks for its name.
    const ProgramRun start = run("frames 2\nfocus\n" + tap("Return") + "frames 1\nscene\n");
    EXPECT_TRUE(start.has("focus: Canvas/MainMenu/StartButton {\"caption\":\"Start\"}"));
    EXPECT_TRUE(start.has("scene: HarbourTown 1"));

    // Reset asks first: its window takes the focus, on Cancel rather than on Reset, and Escape closes it.
    const ProgramRun reset = run("frames 2\n" + tap("Up", 2) + "focus\n" + tap("Return") + "modal\nfocus\n" + tap("Escape") +
                          "frames 70\nmodal\nfocus\n");
    // Up from Start wraps round to the end of the menu: one step lands on Quit, as the last run
    // shows, and two land on Reset.
    EXPECT_EQ(reset.lastJson("focus: Canvas/MainMenu/ResetButton ")["caption"], "Reset");
    EXPECT_TRUE(reset.hasPrefix("modal: SimpleModalWindow "));
    EXPECT_TRUE(reset.has("focus: SimpleModalWindow/Buttons/Button_Normal {\"caption\":\"Cancel\"}"));
    // The second modal question comes seventy frames after Escape, so the window has to be gone by
    // then, not at once.
    EXPECT_TRUE(reset.has("modal: none"));
    EXPECT_EQ(reset.lastJson("focus: Canvas/MainMenu/ResetButton ")["caption"], "Reset")
        << "back where it was before the window opened";

    const ProgramRun quit = run("frames 2\n" + tap("Up") + "focus\n" + tap("Return") + "scene\n");
    EXPECT_TRUE(quit.has("focus: Canvas/MainMenu/QuitButton {\"caption\":\"Quit\"}"));
    EXPECT_EQ(quit.status, 0);
    // The script still asks for the scene after Return. No answer, together with status 0, shows
    // that the program ended normally before reaching that line.
    EXPECT_FALSE(quit.hasPrefix("scene: ")) << "the run ended with the frame that asked";
}

TEST_F(ControlsTest, ThePadDrivesPicksUpAndGoesBack) {
    // The first drive's controls note was seen already: the pad's first press is a pick-up here.
    std::filesystem::create_directories(data());
    // The folder has to exist first, because a stream does not create one. The unnamed stream is
    // destroyed at the end of this statement, so the file is written out and closed before run
    // starts the program.
    std::ofstream(data() + "/prefs.json") << R"({"ControlsShown": 1})";
    // A trigger or stick keeps its value until another line changes it, so the script sets the
    // right trigger and the stick back to 0 before braking. The misspelt button is kept for the
    // last line so that everything before it has already been played.
    const ProgramRun r = run(
        "frames 2\npad A down\nframes 1\npad A up\nframes 3\nscene\n"  // A presses Start
        "pad RightTrigger 1\npad LeftX -0.7\nwait 2\nprint Canvas/DemoUI/Dashboard/Speed\n"
        "pad RightTrigger 0\npad LeftX 0\npad LeftTrigger 1\nwait 3\nprint Canvas/DemoUI/Dashboard/Speed\n"
        "pad LeftTrigger 0\nteleport Veltra::QuestPoint#1\nframes 30\nprint Veltra::QuestPoint#1\n"
        "pad A down\nframes 1\npad A up\nframes 30\nprint Veltra::QuestPoint#1\n"
        "pad Select down\n");
    EXPECT_EQ(r.status, 2) << "the last line names no pad button";
    EXPECT_TRUE(r.has("scene: HarbourTown 1"));
    const std::string speed = "print: Canvas/DemoUI/Dashboard/Speed ";
    std::vector<int> speeds;
    // Both speed readings are needed in order, the first after two seconds of driving and the
    // second after three of braking, so the lines are gathered here; lastJson would yield only the
    // second. The dashboard holds text, and stoi reads the number it starts with.
    for (const std::string& line : r.lines) {
        if (line.rfind(speed, 0) == 0) speeds.push_back(std::stoi(nlohmann::json::parse(line.substr(speed.size()))["text"].get<std::string>()));
    }
    // The checks below index both readings, so the test stops here if either is absent.
    ASSERT_EQ(speeds.size(), 2u);
    EXPECT_GT(speeds[0], 10) << "the right trigger drives";
    EXPECT_EQ(speeds[1], 0) << "the left trigger brakes";
    std::vector<int> waiting;
    const std::string halt = "print: Veltra::QuestPoint#1 ";
    // The same halt is printed on arrival and again thirty frames after A, giving the number
    // waiting before and after the pick-up.
    for (const std::string& line : r.lines) {
        if (line.rfind(halt, 0) == 0) waiting.push_back(nlohmann::json::parse(line.substr(halt.size()))["waiting"]);
    }
    ASSERT_EQ(waiting.size(), 2u);
    EXPECT_GT(waiting[0], 0);
    EXPECT_EQ(waiting[1], 0) << "A picked the waiting passengers up";
    EXPECT_TRUE(r.hasPrefix("script: line ")) << "an unknown pad button is a script error";

    // The pad's B is Escape: back from the shop.
    const ProgramRun back = run("frames 2\n" + tap("Tab", 2) + tap("Return") + "pad B down\nframes 1\npad B up\nframes 1\n"
                         "print Canvas/MainMenu\n");
    // Two Tabs and Return open the shop, and B must bring the main menu back without any key being
    // touched.
    EXPECT_EQ(back.lastJson("print: Canvas/MainMenu ")["activeInHierarchy"], true);
}

TEST_F(ControlsTest, ThePadPausesAndTheSettingsOverThePauseMenuTakeEscapeFirst) {
    std::filesystem::create_directories(data());
    std::ofstream(data() + "/prefs.json") << R"({"ControlsShown": 1})";
    const std::string padB = "pad B down\nframes 1\npad B up\nframes 1\n";
    // Two Downs go from Resume to the button that opens the settings over the pause menu. Escape
    // is then tapped once and B pressed once, with the time scale and focus printed after each to
    // show which layer closed.
    const ProgramRun r = run("frames 2\npress Canvas/MainMenu/StartButton\nframes 3\n"
                          "pad Start down\nframes 1\npad Start up\nframes 1\ntimescale\nfocus\n" +
                          tap("Down", 2) + tap("Return") + "focus\n" + tap("Escape") + "timescale\nfocus\n" + padB +
                          "timescale\nfocus\n");
    ASSERT_EQ(r.status, 0);
    // After the settings close, the focus is on Resume again, not on the button that opened them.
    const std::vector<std::string> expected{
        "timescale: 0",
        "focus: Canvas/PauseMenu/ResumeButton {\"caption\":\"Resume\"}",
        "focus: Canvas/SettingsMenu/MusicDown {\"caption\":\"-\"}",
        "timescale: 0",  // Escape left the settings, not the pause
        "focus: Canvas/PauseMenu/ResumeButton {\"caption\":\"Resume\"}",
        "timescale: 1",  // the pad's B resumes
        "focus: none",
    };
    std::vector<std::string> shown;
    for (const std::string& line : r.lines) {
        // Only these two kinds of line are kept, whatever else the program logs. Comparing the
        // whole list then checks the order and the number of answers as well as their values.
        if (line.rfind("timescale: ", 0) == 0 || line.rfind("focus: ", 0) == 0) shown.push_back(line);
    }
    EXPECT_EQ(shown, expected);
}

TEST_F(ControlsTest, SettingsAreKeptFromOneRunToTheNext) {
    const std::string open = "frames 2\npress Canvas/MainMenu/SettingsButton\nframes 1\n";
    const ProgramRun first = run(open +
                          "press Canvas/SettingsMenu/MusicDown\npress Canvas/SettingsMenu/MusicDown\n"
                          "press Canvas/SettingsMenu/EffectsUp\npress Canvas/SettingsMenu/EffectsUp\n"
                          "press Canvas/SettingsMenu/EffectsUp\npress Canvas/SettingsMenu/FullscreenSwitch\n"
                          "press Canvas/SettingsMenu/CameraSwitch\n");
    ASSERT_EQ(first.status, 0);
    // This run opens the settings but changes nothing, so the values it prints can only come from
    // what the first run stored.
    const ProgramRun second = run(open + "prefs\nprint Canvas/SettingsMenu/MusicValue\nprint Canvas/SettingsMenu/EffectsValue\n"
                                  "print Canvas/SettingsMenu/FullscreenState\nprint Canvas/SettingsMenu/CameraState\n");
    const nlohmann::json prefs = second.lastJson("prefs: ");
    // Both volumes start at 0.8 and a press moves them by 0.1. Two presses down give 0.6; three up
    // would give 1.1, so the last one has to stop at 1.0.
    EXPECT_NEAR(prefs["MusicVolume"].get<double>(), 0.6, 1e-4);
    EXPECT_NEAR(prefs["EffectsVolume"].get<double>(), 1.0, 1e-4) << "kept within 0 to 1";
    EXPECT_EQ(prefs["Fullscreen"], 1);
    EXPECT_EQ(prefs["CameraMode"], 1);
    EXPECT_EQ(second.lastJson("print: Canvas/SettingsMenu/MusicValue ")["text"], "60%");
    EXPECT_EQ(second.lastJson("print: Canvas/SettingsMenu/EffectsValue ")["text"], "100%");
    EXPECT_EQ(second.lastJson("print: Canvas/SettingsMenu/FullscreenState ")["text"], "On");
    EXPECT_EQ(second.lastJson("print: Canvas/SettingsMenu/CameraState ")["text"], "Turns with the bus");
}

TEST_F(ControlsTest, ADraggedVolumeIsKeptInTheStepsOfItsButtons) {
    // The frame after the two slides lets the program act on them before the preferences and
    // labels are printed.
    const ProgramRun r = run("frames 2\npress Canvas/MainMenu/SettingsButton\nframes 1\n"
                             "input slide Canvas/SettingsMenu/MusicSlider 0.4321\n"
                             "input slide Canvas/SettingsMenu/EffectsSlider 0.96\nframe 0.02\n"
                             "prefs\nprint Canvas/SettingsMenu/MusicSlider\nprint Canvas/SettingsMenu/MusicValue\n");
    ASSERT_EQ(r.status, 0);
    const nlohmann::json prefs = r.lastJson("prefs: ");
    // A dragged value goes to the nearest tenth: 0.4321 falls to 0.4 and 0.96 rises to 1.0. With
    // one value going each way, neither plain rounding down nor plain rounding up would pass.
    EXPECT_NEAR(prefs["MusicVolume"].get<double>(), 0.4, 1e-6);
    EXPECT_NEAR(prefs["EffectsVolume"].get<double>(), 1.0, 1e-6);
    EXPECT_NEAR(r.lastJson("print: Canvas/SettingsMenu/MusicSlider ")["value"].get<double>(), 0.4, 1e-6)
        << "the slider stands on the step it was kept at";
    EXPECT_EQ(r.lastJson("print: Canvas/SettingsMenu/MusicValue ")["text"], "40%");
}

TEST_F(ControlsTest, ABadStoredSettingReadsAsItsDefaultWithOneWarning) {
    std::filesystem::create_directories(data());
    // The two volumes are bad in different ways, one of the wrong type and one out of range, while
    // the camera mode is valid and must survive beside them.
    std::ofstream(data() + "/prefs.json") << R"({"MusicVolume": "loud", "EffectsVolume": 3.5, "CameraMode": 1})";
    const ProgramRun r = run("frames 2\npress Canvas/MainMenu/SettingsButton\nframes 5\n"
                      "print Canvas/SettingsMenu/MusicValue\nprint Canvas/SettingsMenu/EffectsValue\n"
                      "print Canvas/SettingsMenu/CameraState\n");
    ASSERT_EQ(r.status, 0);
    // Neither bad value is bent into range: 3.5 reads as the default 80%, not as 100%.
    EXPECT_EQ(r.lastJson("print: Canvas/SettingsMenu/MusicValue ")["text"], "80%");
    EXPECT_EQ(r.lastJson("print: Canvas/SettingsMenu/EffectsValue ")["text"], "80%");
    EXPECT_EQ(r.lastJson("print: Canvas/SettingsMenu/CameraState ")["text"], "Turns with the bus");
    const std::vector<std::string> warnings{
        "warning: The setting MusicVolume in the preferences is not a number from 0 to 1; 0.8 is used instead",
        "warning: The setting EffectsVolume in the preferences is not a number from 0 to 1; 0.8 is used instead",
    };
    // The settings stay open for several frames, so a count of exactly one shows that the warning
    // is not repeated each time the value is needed. Whole lines are compared, so the wording
    // counts too.
    for (const std::string& w : warnings) EXPECT_EQ(std::count(r.lines.begin(), r.lines.end(), w), 1) << w;
}

}  // namespace
