/*
 * Drives a Runner with short scripts against a small in-memory world and checks the exit code, the
 * frames that passed and the exact text that came out. The fixture registers a scene, sends both
 * the log and the runner's own output into one list of lines, and starts the scene, so a test can
 * compare both kinds of text in the order they appeared. Small components built for the purpose
 * report through that log which object was reached and in which frame. Most command tests are
 * tables of script and expected message, where the wording itself is part of the contract. A
 * second fixture swaps in a scene of widgets and runs one more frame before the tests begin.
 */
#include "engine/runner/runner.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "engine/widgets/modal_windows.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/modal_hook.h"
#include "platform/random.h"
#include "platform/reflect.h"
#include "platform/scene.h"
#include "platform/system.h"
#include "platform/time.h"
#include "platform/widgets.h"

namespace ve::runner {
namespace {

// Logs every call it gets, named by its object, so a test can see which component ran.
class Probe : public Component {
public:
    // The strings are what a script writes after the dot, so "call RunnerTest::Probe.Add -3"
    // arrives in Add(-3). Between them the signatures take no argument, one argument of each kind,
    // and three mixed ones, which is what the argument checks of call are tested against.
    static void describe(TypeBuilder<Probe>& t) {
        t.operation("Ping", &Probe::Ping)
            .operation("Say", &Probe::Say)
            .operation("Pick", &Probe::Pick)
            .operation("Add", &Probe::Add)
            .operation("Scale", &Probe::Scale)
            .operation("Toggle", &Probe::Toggle)
            .operation("Offer", &Probe::Offer)
            .operation("QuitNextFrame", &Probe::QuitNextFrame)
            .operation("Fail", &Probe::Fail);
    }
    void Ping() { note("Ping"); }
    void Say(std::string text) { note("Say " + text); }
    void Pick(SceneObject* picked) { note("Pick " + (picked ? picked->name() : std::string("none"))); }
    void Add(int n) { note("Add " + std::to_string(n)); }
    // std::to_string writes a float with six decimals, so 0.5 is logged as "0.500000" and the
    // expected text must say so.
    void Scale(float x) { note("Scale " + std::to_string(x)); }
    void Toggle(bool on) { note(on ? "Toggle on" : "Toggle off"); }
    void Offer(std::string what, int count, SceneObject* where) {
        note("Offer " + what + " " + std::to_string(count) + " " + (where ? where->name() : std::string("none")));
    }
    // Sets a flag and leaves the quitting to update(), so that the request comes from inside a
    // running frame rather than from the call between frames.
    void QuitNextFrame() { quitInUpdate_ = true; }
    void Fail() { throw std::runtime_error("Fail was called"); }

protected:
    void update() override {
        if (quitInUpdate_) quitApplication();
    }

private:
    // The fixture's sink puts the kind of the message in front, so a test sees "log: Worker:
    // Ping".
    void note(const std::string& what) { log::message(object().name() + ": " + what); }
    bool quitInUpdate_ = false;
};

// Registered, but the scene has none.
class Absent : public Component {
public:
    // Being registered gets the name past the type lookup. That separates "no active
    // RunnerTest::Absent" and a count of 0 from the "no registered type" error.
    static void describe(TypeBuilder<Absent>& t) { t.operation("Ping", &Absent::Ping); }
    void Ping() {}
};

// The menu scene of these tests, in hierarchy order:
//   Canvas
//     Money
//     Panel (inactive)
//       Label            Probe #1 (inactive in the hierarchy)
//     Money (inactive)   a second object of the same name
//     Buy Button
//   Sleeper              Probe #2 (component disabled)
//   Worker               Probe #3: the first active one
//     Helper             Probe #4, with two probes on the one object
//   Canvas (inactive)    a second root of the same name
//   Halt#2               a name that looks like a type path
Result<void> buildMenu(detail::World& world, std::string_view) {
    // The order of creation is the hierarchy order that the tests rely on: it fixes the numbers in
    // RunnerTest::Probe#N and the indexes into roots() and child(). A new object or Probe placed
    // between the others shifts the expectations of the path, count and call tests.
    SceneObject* canvas = world.createObject("Canvas");
    world.createObject("Money", canvas);
    SceneObject* panel = world.createObject("Panel", canvas);
    // Switches off Panel's own flag. Label's own flag stays on, so print must show Label as active
    // but not active in the hierarchy.
    panel->setActive(false);
    world.createObject("Label", panel)->addComponent<Probe>();
    world.createObject("Money", canvas)->setActive(false);
    world.createObject("Buy Button", canvas);
    // Disables the component and not its object. Sleeper still counts as Probe #2, but call has to
    // pass over it.
    world.createObject("Sleeper")->addComponent<Probe>()->setEnabled(false);
    SceneObject* worker = world.createObject("Worker");
    worker->addComponent<Probe>();
    SceneObject* helper = world.createObject("Helper", worker);
    // With two probes on one object, counting components would give 5 where counting objects gives
    // 4.
    helper->addComponent<Probe>();
    helper->addComponent<Probe>();
    world.createObject("Canvas")->setActive(false);
    // "Halt" is no registered type, so resolving "Halt#2" has to fall back to the plain name.
    world.createObject("Halt#2");
    return {};
}

// Owns the world and the runner for one test and captures everything written. The sink is put in
// place before the scene starts and taken out in TearDown.
class RunnerTest : public ::testing::Test {
protected:
    // The builder is kept until SetUp registers it under the name "Menu", which lets a derived
    // fixture supply another scene and reuse the rest.
    explicit RunnerTest(detail::World::SceneBuilder menu = buildMenu) : menu_(std::move(menu)) {}

    void SetUp() override {
        types().add<Probe>("RunnerTest::Probe");
        types().add<Absent>("RunnerTest::Absent");
        // The sink captures this and writes to lines, so it must not outlive the fixture. The one
        // it replaces is kept so that TearDown can put it back.
        previousSink_ = log::setSink([this](LogKind kind, std::string_view text) {
            lines.push_back(std::string(logKindName(kind)) + ": " + std::string(text));
        });
        // The position in this list is the build index: Menu is 0 and therefore the scene that
        // starts, which the scene command prints as "scene: Menu 0".
        world.setBuildList({"Menu", "Map1"});
        world.registerScene("Menu", menu_);
        world.registerScene("Map1", [](detail::World& w, std::string_view) {
            w.createObject("Road");
            return Result<void>{};
        });
        // Printed lines go into the same list as logged ones, so the tests can check how the two
        // interleave.
        runner.setOutput([this](std::string_view line) { lines.emplace_back(line); });
        // Starting the scene already runs one frame, so the frame counter stands at 1 when a test
        // begins. Tests that count frames therefore measure the difference from a value taken
        // first.
        runner.startFirstScene();
        // Drops whatever the start wrote, so that tests can compare the whole list.
        lines.clear();
    }
    // Must run before the members are destroyed, because the installed sink still points into this
    // object.
    void TearDown() override { log::setSink(std::move(previousSink_)); }

    // Each call reads a new stream, so line numbers in error messages start again at 1, while the
    // world, the runner and the collected lines carry over from one call to the next.
    int play(const std::string& script) {
        std::istringstream in(script);
        return runner.run(in);
    }

    // Turns a failed lookup into null and drops its message. Tests that care about the message
    // call runner.resolve() themselves.
    SceneObject* at(std::string_view path) {
        auto found = runner.resolve(path);
        return found ? *found : nullptr;
    }

    // Declared before the runner, which is built on it: members are destroyed in reverse order, so
    // the world outlives the runner.
    detail::World world;
    Runner runner{world};
    std::vector<std::string> lines;

private:
    detail::World::SceneBuilder menu_;
    log::Sink previousSink_;
};

using Tokens = std::vector<std::string>;

// The cases pin down the quoting rules. A quote may open in the middle of a word and joins what it
// touches, so Bus" No "7 is one token. An empty pair of quotes yields an empty token rather than
// none. Inside quotes a backslash escapes a quote or another backslash, while \n stays as two
// characters. A # starts a comment after a blank or at the start of the line, but not within a
// word or within quotes, which keeps paths such as Veltra::QuestPoint#2 whole.
TEST(Tokenize, SplitsOnBlanksGroupsQuotesAndDropsComments) {
    struct Case {
        const char* line;
        Tokens tokens;
    };
    const Case cases[] = {
        {"frames 10", {"frames", "10"}},
        {"  press \t Canvas/Buy   \r", {"press", "Canvas/Buy"}},
        {"press \"Canvas/Buy Button\"", {"press", "Canvas/Buy Button"}},
        {"type Name \"\"", {"type", "Name", ""}},
        {"type Name Bus\" No \"7", {"type", "Name", "Bus No 7"}},
        {R"(type Name "say \"hi\" \\ \n")", {"type", "Name", R"(say "hi" \ \n)"}},
        {"# a comment", {}},
        {"", {}},
        {"frames 3 # three more", {"frames", "3"}},
        {"print Veltra::QuestPoint#2", {"print", "Veltra::QuestPoint#2"}},
        {"type Name \"Bus #1\"", {"type", "Name", "Bus #1"}},
    };
    for (const Case& c : cases) {
        auto tokens = tokenize(c.line);
        // Stops the test here on an error, because the next line reads the value of the result.
        ASSERT_TRUE(tokens) << c.line;
        EXPECT_EQ(*tokens, c.tokens) << c.line;
    }
}

TEST(Tokenize, UnclosedQuoteIsAnError) {
    // Columns are counted from 1: "press " fills the first six, so the opening quote is at column
    // 7.
    auto tokens = tokenize("press \"Canvas/Buy");
    ASSERT_FALSE(tokens);
    EXPECT_EQ(tokens.error().message, "the quote at column 7 is not closed");
}

TEST_F(RunnerTest, StartsInBuildIndexZeroAndPrintsTheScene) {
    EXPECT_EQ(world.frameCount(), 1u);
    EXPECT_EQ(play("scene\n"), kExitOk);
    EXPECT_EQ(lines, Tokens{"scene: Menu 0"});
}

// The number of frames follows from the frame time. At 0.25 s a wait of 0.6 s is still short after
// two frames (0.5) and ends with the third (0.75), while 0.5 s is met exactly after two.
TEST_F(RunnerTest, FramesAndWaitsRunWholeFramesOfTheFrameTime) {
    struct Case {
        double frameTime;
        const char* script;
        std::uint64_t frames;
    };
    const Case cases[] = {
        {1.0 / 60.0, "frames 5", 5},
        {1.0 / 60.0, "frames 0", 0},
        {1.0 / 60.0, "wait 0.1", 6},  // six frames of 1/60 s add up to a hair under 0.1
        {1.0 / 60.0, "wait 0", 0},
        {0.25, "wait 0.6", 3},        // the wait ends on the first frame at or past its time
        {0.25, "wait 0.5", 2},
        {1.0 / 60.0, "timescale 0\nwait 0.5", 30},  // unscaled time passes while the game stands still
    };
    for (const Case& c : cases) {
        // A second runner on the same world, so each case can have its own frame time. The frame
        // counter belongs to the world and keeps rising, hence the difference taken below.
        Runner timed(world, c.frameTime);
        const std::uint64_t before = world.frameCount();
        std::istringstream in(c.script);
        EXPECT_EQ(timed.run(in), kExitOk) << c.script;
        EXPECT_EQ(world.frameCount() - before, c.frames) << c.script;
        // The time scale lives in the world too and would otherwise carry over from a case that
        // sets it to 0.
        world.setTimeScale(1.0);
    }
}

// Five commands give three lines: setting the scale prints nothing, asking for it does. The
// numbers come out in short form, "1" and not "1.000000".
TEST_F(RunnerTest, TimeScaleWithoutAnArgumentPrintsIt) {
    EXPECT_EQ(play("timescale\ntimescale 0.25\ntimescale\ntimescale 0\ntimescale\n"), kExitOk);
    EXPECT_EQ(lines, (Tokens{"timescale: 1", "timescale: 0.25", "timescale: 0"}));
}

// The four objects are Label (inactive through its parent), Sleeper (component disabled), Worker
// and Helper. An unregistered name is an error instead of a count of 0, so a misspelt type cannot
// pass for an empty scene.
TEST_F(RunnerTest, CountTakesEveryObjectWithTheTypeActiveOrNot) {
    EXPECT_EQ(play("count RunnerTest::Probe\ncount RunnerTest::Absent\n"), kExitOk);
    // Helper carries two probes and counts once.
    EXPECT_EQ(lines, (Tokens{"count: RunnerTest::Probe 4", "count: RunnerTest::Absent 0"}));
    EXPECT_EQ(play("count Nothing\n"), kExitScriptError);
    EXPECT_EQ(lines.back(), R"(script: line 1: no registered type "Nothing")");
}

TEST_F(RunnerTest, LinksListsTheLinksOpenedSoFar) {
    // Makes openUrl note the address without opening it. The list is kept outside the fixture,
    // which is why it is cleared both before the first check and at the end.
    system::setOpenUrlRecordOnly(true);
    system::clearOpenedUrls();
    EXPECT_EQ(play("links\n"), kExitOk);
    ASSERT_TRUE(system::openUrl("https://example.org/a?b=1").ok());
    ASSERT_TRUE(system::openUrl("mailto:bus@example.org").ok());
    EXPECT_EQ(play("links\n"), kExitOk);
    EXPECT_EQ(lines, (Tokens{"links: []", R"(links: ["https://example.org/a?b=1","mailto:bus@example.org"])"}));
    system::clearOpenedUrls();
}

TEST_F(RunnerTest, TimeScaleStopsScaledTime) {
    // The exact comparison below is intended: at scale 0 each of the ten frames adds nothing, so
    // the scaled time must not change by even a rounding error.
    const double before = world.time();
    EXPECT_EQ(play("timescale 0\nframes 10\n"), kExitOk);
    EXPECT_EQ(world.timeScale(), 0.0);
    EXPECT_EQ(world.time(), before);
    EXPECT_EQ(play("timescale 2.5\n"), kExitOk);
    EXPECT_EQ(world.timeScale(), 2.5);
}

// The key command by itself runs no frame; the change waits until the next one. In that frame
// keyDown and keyHeld are both true, and after the release keyUp is true while keyHeld has gone
// false.
TEST_F(RunnerTest, KeyChangesReachTheNextFrame) {
    const std::uint64_t before = world.frameCount();
    EXPECT_EQ(play("key Space down\n"), kExitOk);
    EXPECT_EQ(world.frameCount(), before);
    // Runs the frame on the world directly, which shows that the queued key does not depend on the
    // runner's own frame commands.
    world.frame(kDefaultFrameTime);
    EXPECT_TRUE(world.keyDown(Key::Space));
    EXPECT_TRUE(world.keyHeld(Key::Space));

    EXPECT_EQ(play("key Space up\nframes 1\n"), kExitOk);
    EXPECT_TRUE(world.keyUp(Key::Space));
    EXPECT_FALSE(world.keyHeld(Key::Space));
}

// Probe #1 is inactive and #2 is disabled, so Worker answers in every case. The active rule
// applies to the component being called and not to object arguments: Pick accepts Label although
// its parent is inactive.
TEST_F(RunnerTest, CallReachesTheFirstActiveComponentWithEachKindOfArgument) {
    struct Case {
        const char* line;
        const char* logged;
    };
    const Case cases[] = {
        {"call RunnerTest::Probe.Ping", "log: Worker: Ping"},
        {"call RunnerTest::Probe.Say \"two words\"", "log: Worker: Say two words"},
        {"call RunnerTest::Probe.Pick @Canvas/Panel/Label", "log: Worker: Pick Label"},
        {"call RunnerTest::Probe.Pick @RunnerTest::Probe#4", "log: Worker: Pick Helper"},
        {"call RunnerTest::Probe.Add -3", "log: Worker: Add -3"},
        {"call RunnerTest::Probe.Scale 0.5", "log: Worker: Scale 0.500000"},
        {"call RunnerTest::Probe.Toggle true", "log: Worker: Toggle on"},
        {"call RunnerTest::Probe.Offer \"Fuel cans\" 3 @Worker/Helper", "log: Worker: Offer Fuel cans 3 Helper"},
    };
    for (const Case& c : cases) {
        lines.clear();
        // Taken per case to show that a call leaves the frame counter alone.
        const std::uint64_t before = world.frameCount();
        EXPECT_EQ(play(c.line), kExitOk) << c.line;
        EXPECT_EQ(lines, Tokens{c.logged}) << c.line;
        EXPECT_EQ(world.frameCount(), before) << "a call runs between frames";
    }
}

// An exception thrown by the called operation is the game's failure and not the script's: it is
// logged as "exception: ...", the next line still runs and the exit code stays kExitOk. Compare
// the script errors further down, which end the run.
TEST_F(RunnerTest, AFailingOperationIsLoggedAndTheRunGoesOn) {
    EXPECT_EQ(play("call RunnerTest::Probe.Fail\nscene\n"), kExitOk);
    EXPECT_EQ(lines, (Tokens{"exception: Fail was called", "scene: Menu 0"}));
}

TEST_F(RunnerTest, QuitEndsTheRunWithZero) {
    EXPECT_EQ(play("quit\nscene\n"), kExitOk);
    EXPECT_TRUE(lines.empty());
}

// The call merely sets Probe's flag. The first of the ten frames runs update(), which asks to
// quit; that frame is completed, and the other nine and the scene command are skipped. This gives
// one frame more than before and no output.
TEST_F(RunnerTest, AQuitRequestedByTheGameEndsTheRunAfterThatFrame) {
    const std::uint64_t before = world.frameCount();
    EXPECT_EQ(play("call RunnerTest::Probe.QuitNextFrame\nframes 10\nscene\n"), kExitOk);
    EXPECT_EQ(world.frameCount(), before + 1);
    EXPECT_TRUE(lines.empty());
}

// "active" is the object's own flag and "activeInHierarchy" also takes its parents into account.
// Label shows the difference: true for itself, false because Panel is off. Canvas/Money reads as
// active because the path finds the first of the two objects with that name.
TEST_F(RunnerTest, PrintShowsTheActiveFlagsAsCompactJson) {
    EXPECT_EQ(play("print Canvas/Money\n"
                   "print Canvas/Panel/Label\n"
                   "print Canvas/Panel\n"
                   "print \"Canvas/Buy Button\"\n"),
              kExitOk);
    EXPECT_EQ(lines, (Tokens{
                         R"(print: Canvas/Money {"active":true,"activeInHierarchy":true})",
                         R"(print: Canvas/Panel/Label {"active":true,"activeInHierarchy":false})",
                         R"(print: Canvas/Panel {"active":false,"activeInHierarchy":false})",
                         R"(print: Canvas/Buy Button {"active":true,"activeInHierarchy":true})",
                     }));
}

// The states share one ordered_json object, which keeps keys in the order of insertion. "zeta"
// before "alpha" proves that the callbacks ran in the order they were added, since sorted keys
// would come out the other way round.
TEST_F(RunnerTest, PrintStatesOfTheGameFollowInTheOrderAdded) {
    runner.addPrintState([](const SceneObject& object, nlohmann::ordered_json& state) {
        if (object.name() == "Worker") state["zeta"] = 1;
    });
    runner.addPrintState([](const SceneObject&, nlohmann::ordered_json& state) { state["alpha"] = "last"; });
    EXPECT_EQ(play("print Worker\n"), kExitOk);
    EXPECT_EQ(lines, Tokens{R"(print: Worker {"active":true,"activeInHierarchy":true,"zeta":1,"alpha":"last"})"});
}

TEST_F(RunnerTest, PathsByNamesTakeTheFirstMatchAndByTypeCountEveryObject) {
    // The roots in order are Canvas, Sleeper, Worker, the second Canvas and Halt#2, at indexes 0
    // to 4. Looking them up by index keeps the expected objects independent of the path lookup
    // under test.
    SceneObject* canvas = world.roots()[0];
    SceneObject* worker = world.roots()[2];
    struct Case {
        const char* path;
        SceneObject* expected;
    };
    const Case cases[] = {
        {"Canvas", canvas},
        {"Canvas/Money", canvas->child(0)},  // not the inactive Money after it
        {"Canvas/Panel/Label", canvas->child(1)->child(0)},
        {"RunnerTest::Probe#1", canvas->child(1)->child(0)},  // inactive objects count
        {"RunnerTest::Probe#2", world.roots()[1]},            // so do disabled components
        {"RunnerTest::Probe#3", worker},
        {"RunnerTest::Probe#4", worker->child(0)},  // two probes, one object
        {"Halt#2", world.roots()[4]},               // not a type: a name
    };
    for (const Case& c : cases) EXPECT_EQ(at(c.path), c.expected) << c.path;
}

// Each message repeats the path as written and then gives the reason, down to the parent at which
// the search stopped. When a name contains # and the part before it is not a registered type, both
// readings have failed and both are named.
TEST_F(RunnerTest, PathsThatFindNothingSayWhy) {
    struct Case {
        const char* path;
        const char* message;
    };
    const Case cases[] = {
        {"Nothing", R"(no object "Nothing": no scene root named "Nothing")"},
        {"Canvas/Panel/Lable", R"(no object "Canvas/Panel/Lable": "Canvas/Panel" has no child named "Lable")"},
        {"Canvas//Money", R"(no object "Canvas//Money": a name in the path is empty)"},
        {"/Canvas", R"(no object "/Canvas": a name in the path is empty)"},
        {"RunnerTest::Probe#0", R"(no object "RunnerTest::Probe#0": objects are counted from 1)"},
        {"RunnerTest::Probe#5", R"(no object "RunnerTest::Probe#5": there are 4 objects with RunnerTest::Probe)"},
        {"Veltra::Nope#1",
         R"(no object "Veltra::Nope#1": no scene root named "Veltra::Nope#1", and "Veltra::Nope" is not a registered type)"},
    };
    for (const Case& c : cases) {
        auto found = runner.resolve(c.path);
        ASSERT_FALSE(found) << c.path;
        EXPECT_EQ(found.error().message, c.message);
    }
}

TEST_F(RunnerTest, ACommandThatCannotBeCarriedOutEndsTheRunWithItsLine) {
    struct Case {
        const char* script;
        const char* message;
    };
    // These strings must stay alive as long as the table, which holds a plain pointer into
    // longPath.
    const std::string longName(100000, 'x');
    const std::string longPath = "print " + longName;
    // The expected shortening of a long quote: its first 80 bytes, then the full length. The count
    // covers the name alone, without the word print in front of it.
    const std::string quotedPart = "\"" + std::string(80, 'x') + "... (100000 bytes in all)\"";
    // 18446744073709551615 is the largest 64-bit unsigned value: it must be read as a number and
    // refused for its size, not rejected as malformed. In the same way 3000000000 is a whole
    // number but lies beyond the 2147483647 that a 32-bit int can hold, so Add must refuse it
    // instead of wrapping round.
    const Case cases[] = {
        {"scene\n# fine so far\n\nfly away\nscene", R"(script: line 4: unknown command "fly")"},
        // Amounts no run could get through: refused instead of running forever.
        {"frames 36288001", R"(script: line 1: at most 36288000 frames at once, not "36288001")"},
        {"frames 18446744073709551615",
         R"(script: line 1: at most 36288000 frames at once, not "18446744073709551615")"},
        {"wait 1e300", R"(script: line 1: cannot wait "1e300" seconds: that is more than 36288000 frames)"},
        // Quotes of the script's text are bounded and show control bytes escaped.
        {"print \"bell\x07tab\there\x1b[2J\"",
         R"(script: line 1: no object "bell\x07tab\there\x1b[2J": no scene root named "bell\x07tab\there\x1b[2J")"},
        {longPath.c_str(), nullptr},
        {"frames x", R"(script: line 1: expected a whole number of 0 or more, not "x")"},
        {"frames -1", R"(script: line 1: expected a whole number of 0 or more, not "-1")"},
        {"frames", "script: line 1: usage: frames N"},
        {"wait -1", "script: line 1: cannot wait a negative time"},
        {"wait nan", R"(script: line 1: expected a number, not "nan")"},
        {"timescale -1", "script: line 1: the time scale cannot be negative"},
        {"key Spcae down", R"(script: line 1: no key named "Spcae")"},
        {"key Space sideways", R"(script: line 1: a key goes down or up, not "sideways")"},
        {"call Ping", "script: line 1: usage: call TYPE.OPERATION [ARG...]"},
        {"call Nope.Ping", R"(script: line 1: no registered type "Nope")"},
        {"call RunnerTest::Probe.Pong", R"(script: line 1: RunnerTest::Probe has no operation "Pong")"},
        {"call RunnerTest::Absent.Ping", "script: line 1: no active RunnerTest::Absent"},
        {"call RunnerTest::Probe.Ping now", R"(script: line 1: "Ping" takes no argument)"},
        {"call RunnerTest::Probe.Say", R"(script: line 1: "Say" takes one argument)"},
        {"call RunnerTest::Probe.Pick Label", R"(script: line 1: "Pick" takes an object, written @PATH)"},
        {"call RunnerTest::Probe.Pick @Lable", R"(script: line 1: no object "Lable": no scene root named "Lable")"},
        {"call RunnerTest::Probe.Add 1.5", R"(script: line 1: "Add" takes a 32-bit whole number, not "1.5")"},
        {"call RunnerTest::Probe.Add 3000000000",
         R"(script: line 1: "Add" takes a 32-bit whole number, not "3000000000")"},
        {"call RunnerTest::Probe.Toggle yes", R"(script: line 1: "Toggle" takes true or false)"},
        {"call RunnerTest::Probe.Offer Fuel 3", R"(script: line 1: "Offer" takes 3 arguments)"},
        {"call RunnerTest::Probe.Offer Fuel three @Worker",
         R"(script: line 1: "Offer" takes a 32-bit whole number, not "three")"},
        {"print Canvas/Nope", R"(script: line 1: no object "Canvas/Nope": "Canvas" has no child named "Nope")"},
        {"print \"Canvas", "script: line 1: the quote at column 7 is not closed"},
        {"scene now", "script: line 1: usage: scene"},
        {"transform Nope", R"(script: line 1: no object "Nope": no scene root named "Nope")"},
        {"random ints", "script: line 1: usage: random ints N... | random floats X... | random sphere X Y Z..."},
        {"random dice 4", "script: line 1: usage: random ints N... | random floats X... | random sphere X Y Z..."},
        {"random ints 1.5", "script: line 1: random ints takes whole numbers"},
        {"random floats x", R"(script: line 1: expected a number, not "x")"},
        {"random sphere 1 0", "script: line 1: random sphere takes points of three numbers each"},
    };
    for (const Case& c : cases) {
        lines.clear();
        EXPECT_EQ(play(c.script), kExitScriptError) << c.script;
        // The first line of the first case ran; nothing after the failing line did.
        ASSERT_FALSE(lines.empty()) << c.script;
        // A null message marks the case with the long name, where the start and the length are
        // checked instead of the whole text.
        if (c.message) {
            EXPECT_EQ(lines.back(), c.message);
        } else {
            // The message quotes the name twice, for the path and for the root it looked for.
            // Shortened, each quote takes 107 bytes, so the line stays well under 600, where the
            // full name would make it more than 200000.
            EXPECT_TRUE(lines.back().starts_with("script: line 1: no object " + quotedPart)) << lines.back();
            EXPECT_LT(lines.back().size(), 600u);
        }
        EXPECT_LE(lines.size(), 2u) << c.script;
    }
}

// A turn of 90 degrees about y carries Worker's local z axis onto the world's x axis. Helper, 2
// along that z axis, therefore stands at x = 1 + 2 = 3 with y and z unchanged. Its own 30 degrees
// about z are kept next to the 90 inherited from Worker.
TEST_F(RunnerTest, TransformShowsTheWorldPositionAndRotationInDegrees) {
    SceneObject* worker = *runner.resolve("Worker");
    SceneObject* helper = *runner.resolve("Worker/Helper");
    worker->setPosition({1.0f, 2.0f, 3.0f});
    worker->setEulerAngles({0.0f, 90.0f, 0.0f});
    helper->setLocalPosition({0.0f, 0.0f, 2.0f});
    // The tiny negative angle must print as 0.0, not as a negative zero or as nearly 360.
    helper->setLocalEulerAngles({-0.00001f, 0.0f, 30.0f});
    EXPECT_EQ(play("transform Worker\ntransform Worker/Helper\n"), kExitOk);
    EXPECT_EQ(lines, (Tokens{R"(transform: Worker {"position":[1.0,2.0,3.0],"rotation":[0.0,90.0,0.0]})",
                             R"(transform: Worker/Helper {"position":[3.0,2.0,3.0],"rotation":[0.0,90.0,30.0]})"}));
}

TEST_F(RunnerTest, RandomQueuesValuesAheadOfTheSeededSource) {
    // Fixes the seed so that the first value taken after the queues are empty can be compared with
    // that of a fresh source of the same seed.
    random::seed(7);
    EXPECT_EQ(play("random ints 4 -2 99\nrandom floats 0.25 8\nrandom sphere 0.5 0 0 0 3 4\n"), kExitOk);
    EXPECT_EQ(random::range(0, 10), 4);
    EXPECT_EQ(random::range(0, 10), 0);  // clamped into the asked range
    // 99 becomes 9 because the upper end of an integer range is excluded. For floats it is
    // included, so 8 becomes 5.0 two checks further down.
    EXPECT_EQ(random::range(0, 10), 9);
    EXPECT_EQ(random::range(0.0f, 1.0f), 0.25f);
    EXPECT_EQ(random::range(0.0f, 5.0f), 5.0f);
    EXPECT_EQ(random::insideUnitSphere(), Vec3(0.5f, 0.0f, 0.0f));
    // The queued point (0, 3, 4) has length 5, so it is scaled by 1/5 to (0, 0.6, 0.8). The point
    // before it already lies inside the sphere and is handed out unchanged.
    EXPECT_EQ(random::insideUnitSphere(), Vec3(0.0f, 0.6f, 0.8f));  // pulled onto the sphere
    // Then the seeded source's own values, as if nothing had been queued.
    auto seeded = random::makeSeeded(7);
    EXPECT_EQ(random::range(0, 1000), seeded->range(0, 1000));
}

TEST_F(RunnerTest, CommandsAddedByTheGameRunLikeBuiltInOnes) {
    runner.addCommand("hop", [](Runner& r, const Runner::Args& args) -> Result<void> {
        if (args.size() != 1) return makeError("usage: hop NAME");
        r.runFrames(2);
        r.print("hop: " + args[0]);
        return {};
    });
    EXPECT_TRUE(runner.hasCommand("hop"));
    const std::uint64_t before = world.frameCount();
    EXPECT_EQ(play("hop \"Halt 3\"\nhop\n"), kExitScriptError);
    // Two frames and not four: the second hop fails its argument check before it reaches
    // runFrames.
    EXPECT_EQ(world.frameCount(), before + 2);
    EXPECT_EQ(lines, (Tokens{"hop: Halt 3", "script: line 2: usage: hop NAME"}));
}

// Inactive windows are skipped but not forgotten: second is passed over while it is off and can be
// found again later. Showing a window again moves it to the top instead of leaving it in its old
// place.
TEST_F(RunnerTest, TheTopModalIsTheNewestStillActiveWindow) {
    SceneObject* first = world.createObject("FirstWindow");
    SceneObject* second = world.createObject("SecondWindow");
    EXPECT_EQ(ui::topModal(), nullptr);
    ui::noteModalShown(*first);
    ui::noteModalShown(*second);
    EXPECT_EQ(ui::topModal(), second);
    second->setActive(false);
    EXPECT_EQ(ui::topModal(), first);
    second->setActive(true);
    ui::noteModalShown(*first);  // shown again: back on top
    EXPECT_EQ(ui::topModal(), first);
    destroy(first);
    world.frame(kDefaultFrameTime);
    EXPECT_EQ(ui::topModal(), second);
}

// ---- Commands on widgets ----

// Notes when a tap reaches it and whether the update of that same frame saw it.
class Clicker : public Component {
public:
    // Remembers the frame for update() and logs the object's name, not the button's caption. Tests
    // on captions can therefore tell which of two equally labelled buttons was hit.
    void OnClick() {
        clickedInFrame_ = time::frameCount();
        log::message(object().name() + " clicked in frame " + std::to_string(clickedInFrame_));
    }

protected:
    void update() override {
        // True only if the click came earlier in the same frame than this update. A click
        // delivered after the updates would be compared with the next frame's number and never be
        // reported.
        if (clickedInFrame_ == time::frameCount()) log::message("the update saw the click");
    }

private:
    // 0 stands for no click yet; the world's frame counter is already at 1 once the fixture has
    // started the scene.
    std::uint64_t clickedInFrame_ = 0;
};

// The caption sits on a child object and the Clicker on the button's own object. The button is
// returned so that the caller can lock it or switch off its object.
Button* addButton(detail::World& world, SceneObject* parent, const std::string& name, const std::string& caption) {
    SceneObject* object = world.createObject(name, parent);
    auto* button = object->addComponent<Button>();
    world.createObject("Caption", object)->addComponent<Text>()->setText(caption);
    button->addListener(object->addComponent<Clicker>(), &Clicker::OnClick);
    return button;
}

//   Shop
//     Buy        button "Buy"
//     Locked     button "Locked", not interactable
//     Hidden     button, inactive
//     Name       input field
//     Money      text "1150"
//     Volume     slider at 0.25
//     Garbled    text that is not UTF-8
Result<void> buildShop(detail::World& world, std::string_view) {
    // Locked and Hidden are unusable in different ways, and the commands treat them differently:
    // Locked keeps an active object but ignores taps, while the object of Hidden is switched off.
    // Press accepts the first and reports the second as an error.
    SceneObject* shop = world.createObject("Shop");
    addButton(world, shop, "Buy", "Buy");
    addButton(world, shop, "Locked", "Locked")->setInteractable(false);
    addButton(world, shop, "Hidden", "Hidden")->object().setActive(false);
    world.createObject("Name", shop)->addComponent<InputField>();
    world.createObject("Money", shop)->addComponent<Text>()->setText("1150");
    world.createObject("Volume", shop)->addComponent<Slider>()->setValue(0.25f);
    // The byte 0xff never occurs in valid UTF-8, so this text cannot go into JSON as it is.
    world.createObject("Garbled", shop)->addComponent<Text>()->setText("Bus \xff");
    return {};
}

class WidgetCommandsTest : public RunnerTest {
protected:
    WidgetCommandsTest() : RunnerTest(buildShop) {}

    // Registers the widget types first, so that names such as ve::Text are known to inspect. The
    // lines are cleared a second time because the additional frame may log something.
    void SetUp() override {
        registerWidgetTypes();
        RunnerTest::SetUp();
        world.frame(kDefaultFrameTime);  // every start done: updates run from here
        lines.clear();
    }
};

TEST_F(WidgetCommandsTest, APressIsDeliveredInTheInputPhaseOfOneFrame) {
    // Press runs a frame of its own, so the click is expected in the one after the current count.
    // The second logged line shows that the tap arrived before the updates of that frame.
    const std::uint64_t frame = world.frameCount() + 1;
    EXPECT_EQ(play("press Shop/Buy\n"), kExitOk);
    EXPECT_EQ(world.frameCount(), frame);
    EXPECT_EQ(lines, (Tokens{"log: Buy clicked in frame " + std::to_string(frame), "log: the update saw the click"}));
}

// The frame is still spent although the tap has no effect, and the script goes on: a locked button
// is a normal state of the game, not a mistake in the script.
TEST_F(WidgetCommandsTest, ATapOnAButtonThatIsNotInteractableDoesNothing) {
    const std::uint64_t before = world.frameCount();
    EXPECT_EQ(play("press Shop/Locked\n"), kExitOk);
    EXPECT_EQ(world.frameCount(), before + 1);
    EXPECT_TRUE(lines.empty());
}

// These are checked before any input is sent, so the frame counter must not move.
TEST_F(WidgetCommandsTest, WidgetsThatCannotBeUsedAreScriptErrors) {
    struct Case {
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {"press Shop/Hidden", R"(script: line 1: the button on "Shop/Hidden" is not active; it cannot be used)"},
        {"press Shop/Money", R"(script: line 1: "Shop/Money" has no button)"},
        {"type Shop/Buy hello", R"(script: line 1: "Shop/Buy" has no input field)"},
        {"type Shop/Name", "script: line 1: usage: type PATH TEXT"},
    };
    for (const Case& c : cases) {
        lines.clear();
        const std::uint64_t before = world.frameCount();
        EXPECT_EQ(play(c.script), kExitScriptError) << c.script;
        EXPECT_EQ(lines, Tokens{c.message});
        EXPECT_EQ(world.frameCount(), before) << c.script;
    }
}

// Unlike press, tap accepts a button whose object is inactive or whose component is disabled. Each
// of the three taps still takes one frame. An object without a button remains a script error.
TEST_F(WidgetCommandsTest, TapIsIgnoredByAButtonThatCannotTakeItAndIsNoScriptError) {
    at("Shop/Buy")->getComponent<Button>()->setEnabled(false);
    const std::uint64_t before = world.frameCount();
    EXPECT_EQ(play("tap Shop/Hidden\ntap Shop/Buy\ntap Shop/Locked\n"), kExitOk);
    EXPECT_EQ(world.frameCount(), before + 3);
    EXPECT_TRUE(lines.empty());
    at("Shop/Buy")->getComponent<Button>()->setEnabled(true);
    EXPECT_EQ(play("tap Shop/Buy\n"), kExitOk);
    // Compares the first line, because the update's own message follows it.
    EXPECT_EQ(lines.front(), "log: Buy clicked in frame " + std::to_string(world.frameCount()));
    EXPECT_EQ(play("tap Shop/Money\n"), kExitScriptError);
    EXPECT_EQ(lines.back(), R"(script: line 1: "Shop/Money" has no button)");
}

TEST_F(WidgetCommandsTest, InspectShowsWhetherTheComponentIsEnabledAndItsFields) {
    at("Shop/Locked")->getComponent<Button>()->setEnabled(false);
    EXPECT_EQ(play("inspect Shop/Money ve::Text\ninspect Shop/Locked ve::Button\n"), kExitOk);
    ASSERT_EQ(lines.size(), 2u);
    // The rest of the line after this prefix is parsed as JSON, so that the test depends on two
    // values of the text and not on its full set of fields.
    const std::string money = "inspect: Shop/Money ve::Text ";
    ASSERT_EQ(lines[0].substr(0, money.size()), money);
    const auto shown = nlohmann::json::parse(lines[0].substr(money.size()));
    EXPECT_EQ(shown["enabled"], true);
    EXPECT_EQ(shown["fields"]["text"], "1150");
    // "enabled" is the component's own flag, switched off above, while "interactable" comes from
    // the way the scene was built. onClick is empty although addButton attached a Clicker, so
    // listeners added in code are not listed.
    EXPECT_EQ(lines[1], R"(inspect: Shop/Locked ve::Button {"enabled":false,"fields":{"interactable":false,"onClick":[],"colorTint":true}})");
    EXPECT_EQ(play("inspect Shop/Money ve::Button\n"), kExitScriptError);
    EXPECT_EQ(lines.back(), R"(script: line 1: "Shop/Money" has no ve::Button)");
}

TEST_F(WidgetCommandsTest, PrintShowsHowOftenAnAudioSourcePlayed) {
    auto* source = at("Shop/Buy")->addComponent<AudioSource>();
    // Called once while 2 plays are expected: the other one is not started by this test but comes
    // with adding the source.
    source->play();
    EXPECT_EQ(play("print Shop/Buy\n"), kExitOk);
    EXPECT_EQ(lines, (Tokens{R"(print: Shop/Buy {"active":true,"activeInHierarchy":true,"caption":"Buy",)"
                             R"("interactable":true,"plays":2})"}));
}

TEST_F(WidgetCommandsTest, TypeFocusesTheFieldAndSetsItsText) {
    auto* field = at("Shop/Name")->getComponent<InputField>();
    const std::uint64_t before = world.frameCount();
    EXPECT_EQ(play("type Shop/Name \"Bus 7\"\n"), kExitOk);
    EXPECT_EQ(world.frameCount(), before + 1);
    EXPECT_TRUE(field->isFocused());
    EXPECT_EQ(field->text(), "Bus 7");
}

// The input lines only queue, and even a press on the locked button is accepted. The text then
// changes in order: "Bü", "Büs", "Bü" after the first erase and "B" after the second.
TEST_F(WidgetCommandsTest, RecordedInputIsQueuedForTheFrameThatFollowsWithItsOwnFrameTime) {
    auto* field = at("Shop/Name")->getComponent<InputField>();
    auto* volume = at("Shop/Volume")->getComponent<Slider>();
    std::vector<float> heard;
    // Listening starts before the script, so the empty list checked after the input lines shows
    // that the slider had not moved before the frame ran.
    const Subscription listening = volume->valueChanged().subscribe([&heard](float v) { heard.push_back(v); });
    const std::uint64_t before = world.frameCount();
    // Several inputs reach one frame; the frame runs only on the frame line, for that long.
    EXPECT_EQ(play("input focus Shop/Name\ninput text Bü\ninput text s\ninput erase\ninput erase\n"
                   "input press Shop/Buy\ninput press Shop/Locked\ninput slide Shop/Volume 0.6180339\n"),
              kExitOk);
    EXPECT_EQ(world.frameCount(), before);
    EXPECT_TRUE(lines.empty());
    EXPECT_TRUE(heard.empty());
    const double start = world.unscaledTime();
    EXPECT_EQ(play("frame 0.25\n"), kExitOk);
    EXPECT_EQ(world.frameCount(), before + 1);
    // The allowance covers the rounding in adding to and subtracting from a running total.
    EXPECT_NEAR(world.unscaledTime() - start, 0.25, 1e-9);
    EXPECT_EQ(field->text(), "B");  // the erase takes the whole two-byte ü
    EXPECT_EQ(heard, std::vector<float>{0.6180339f}) << "the value as written";
    EXPECT_EQ(lines.front(), "log: Buy clicked in frame " + std::to_string(before + 1));
    EXPECT_EQ(play("input blur Shop/Name\nframe 0.01\n"), kExitOk);
    EXPECT_FALSE(field->isFocused());
}

TEST_F(WidgetCommandsTest, RecordedPlayThatNoLongerFitsStopsAtItsLine) {
    // Gives the run a seed to compare with: "seed 7" passes without output, "seed 8" stops the
    // play, since other random values would make the recorded input meaningless.
    runner.setSeed(7);
    struct Case {
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {"seed 7\nframe 0.1\ninput press Shop/Sell",
         R"(script: line 3: no object "Shop/Sell": "Shop" has no child named "Sell")"},
        {"input focus Shop/Buy", R"(script: line 1: "Shop/Buy" has no input field)"},
        {"input press Shop/Name", R"(script: line 1: "Shop/Name" has no button)"},
        {"seed 8", "script: line 1: this play was recorded with seed 8 but the run has seed 7; run the script file "
                   "itself, or pass --seed 8"},
        {"frame 0", "script: line 1: a frame lasts more than 0 seconds"},
        {"frame", "script: line 1: usage: frame SECONDS"},
        {"input slide Shop/Buy 0.5", R"(script: line 1: "Shop/Buy" has no slider)"},
        {"input slide Shop/Sell 0.5", R"(script: line 1: no object "Shop/Sell": "Shop" has no child named "Sell")"},
        {"input slide Shop/Volume loud", R"(script: line 1: expected a number, not "loud")"},
        {"input slide Shop/Volume nan", R"(script: line 1: expected a number, not "nan")"},
        {"input slide Shop/Volume 0.5 0.6", "script: line 1: usage: input slide PATH VALUE"},
        {"input jump", "script: line 1: usage: input press|focus|blur PATH, input slide PATH VALUE, input text TEXT, "
                       "input erase or input pause on|off"},
        {"input pause maybe", "script: line 1: usage: input pause on|off"},
    };
    for (const Case& c : cases) {
        lines.clear();
        EXPECT_EQ(play(c.script), kExitScriptError) << c.script;
        EXPECT_EQ(lines, Tokens{c.message});
    }
}

TEST_F(RunnerTest, PathOfAnObjectResolvesBackToIt) {
    // "Canvas/Money" finds the first Money, so the inactive second one is named by its type.
    SceneObject* second = at("Canvas")->children()[2];
    auto* probe = second->addComponent<Probe>();
    const std::string path = runner.pathOf(*second, *probe);
    // In hierarchy order the new Probe comes after Label's and before Sleeper's, which makes it
    // number 2 and moves the later ones up by one. Label needs no such number, because its path of
    // names already leads back to it.
    EXPECT_EQ(path, "RunnerTest::Probe#2");
    EXPECT_EQ(at(path), second);
    SceneObject* label = at("Canvas/Panel/Label");
    EXPECT_EQ(runner.pathOf(*label, *label->getComponent<Probe>()), "Canvas/Panel/Label");
}

// The keys depend on the widget found on the object: "text" for a Text, "caption" and
// "interactable" for a Button, "value" for a Slider.
TEST_F(WidgetCommandsTest, PrintAddsTheWidgetStateAfterTheActiveFlags) {
    EXPECT_EQ(play("print Shop/Money\nprint Shop/Buy\nprint Shop/Volume\nprint Shop/Garbled\n"), kExitOk);
    EXPECT_EQ(lines, (Tokens{
                         R"(print: Shop/Money {"active":true,"activeInHierarchy":true,"text":"1150"})",
                         R"(print: Shop/Buy {"active":true,"activeInHierarchy":true,"caption":"Buy","interactable":true})",
                         R"(print: Shop/Volume {"active":true,"activeInHierarchy":true,"value":0.25})",
                         // A broken byte is shown as U+FFFD rather than ending the run.
                         "print: Shop/Garbled {\"active\":true,\"activeInHierarchy\":true,\"text\":\"Bus \xef\xbf\xbd\"}",
                     }));
}

// Both windows have a button captioned "OK", but the objects are named Yes and Okay. The log and
// the returned object thus show which window was searched, and that the caption was matched rather
// than the name.
TEST_F(WidgetCommandsTest, ModalPathsFindTheButtonByCaptionInTheNewestOpenWindow) {
    SceneObject* older = world.createObject("AskWindow");
    addButton(world, older, "Yes", "OK");
    SceneObject* newer = world.createObject("NoticeWindow");
    addButton(world, newer, "Okay", "OK");
    ui::noteModalShown(*older);
    ui::noteModalShown(*newer);
    EXPECT_EQ(at("modal:OK"), newer->child(0));

    // With the newest window inactive, the same path must now lead to the button in the older one.
    newer->setActive(false);  // closed
    EXPECT_EQ(play("press modal:OK\n"), kExitOk);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "log: Yes clicked in frame " + std::to_string(world.frameCount()));

    auto missing = runner.resolve("modal:Cancel");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message, R"(no button "Cancel" in the modal window "AskWindow")");
    // With no window left open the reason changes from a button that was not found to a window
    // that is not there.
    older->setActive(false);
    missing = runner.resolve("modal:OK");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message, R"(no button "OK": no modal window is open)");
}

}  // namespace
}  // namespace ve::runner
