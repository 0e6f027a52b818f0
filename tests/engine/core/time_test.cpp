// Game time, fixed steps and timers by name, all driven by the frame times the test passes in.

#include "engine/core/core_fixture.h"
#include "platform/reflect.h"
#include "platform/routine.h"
#include "platform/time.h"

namespace ve::coretest {
namespace {

// Counts fixed steps per frame and what deltaTime() says inside each kind of call.
class Clock : public Component {
public:
    int fixedSteps = 0;
    int updates = 0;
    // Starts at a value no frame gives, so a call that never came cannot pass for a delta of 0.
    double fixedDelta = -1.0;
    double updateDelta = -1.0;

protected:
    void fixedUpdate() override {
        ++fixedSteps;
        fixedDelta = time::deltaTime();
    }
    void update() override {
        ++updates;
        updateDelta = time::deltaTime();
    }
};

using Time = CoreTest;

TEST_F(Time, ScaledUnscaledAndSinceStart) {
    world.frame(0.1);
    EXPECT_DOUBLE_EQ(time::deltaTime(), 0.1);
    EXPECT_DOUBLE_EQ(time::unscaledDeltaTime(), 0.1);
    EXPECT_EQ(time::frameCount(), 1u);

    time::setTimeScale(0.5);
    world.frame(0.1);
    EXPECT_DOUBLE_EQ(time::deltaTime(), 0.05);
    EXPECT_DOUBLE_EQ(time::unscaledDeltaTime(), 0.1);
    // 0.1 s at full scale plus 0.1 s at half scale makes 0.15 s, while unscaled time counts both
    // in full.
    EXPECT_NEAR(time::time(), 0.15, 1e-12);
    EXPECT_NEAR(time::unscaledTime(), 0.2, 1e-12);

    // A clock that went backwards counts as no time at all; a negative scale as a stop.
    world.frame(-1.0);
    EXPECT_NEAR(time::unscaledTime(), 0.2, 1e-12);
    EXPECT_NEAR(time::time(), 0.15, 1e-12);
    time::setTimeScale(-2.0);
    EXPECT_DOUBLE_EQ(time::timeScale(), 0.0);
}

TEST_F(Time, SmoothedDeltaFollowsSteadyFramesAndDampsASpike) {
    run(10, 0.02);
    EXPECT_NEAR(time::smoothDeltaTime(), 0.02, 1e-12);
    world.frame(0.5);
    // The spike must show but not pass through whole: the smoothed value lands between the steady
    // 0.02 and 0.5.
    const double afterSpike = time::smoothDeltaTime();
    EXPECT_GT(afterSpike, 0.02);
    EXPECT_LT(afterSpike, 0.5);
    double previous = afterSpike;
    for (int i = 0; i < 30; ++i) {
        world.frame(0.02);
        // Strictly less in every frame, so the value has to come down steadily, neither sticking
        // nor swinging below and back up.
        EXPECT_LT(time::smoothDeltaTime(), previous);
        previous = time::smoothDeltaTime();
    }
    EXPECT_NEAR(previous, 0.02, 1e-3);
}

TEST_F(Time, FixedStepsComeFromTheAccumulator) {
    Clock* clock = createObject("Clock")->addComponent<Clock>();
    world.setFixedDeltaTime(0.02);
    std::vector<int> perFrame;
    for (int frame = 0; frame < 60; ++frame) {
        // What the accumulator holds, in ms: frame 1 has 16.7, too little for a step of 20. Frame
        // 2 has 33.3, takes one step and keeps 13.3. The rest then shrinks by 3.3 a frame until
        // frame 6 uses it up, and frame 7 starts over.
        const int before = clock->fixedSteps;
        world.frame(kFrame60);
        perFrame.push_back(clock->fixedSteps - before);
    }
    // Six frames of 1/60 s hold five steps of 0.02 s; the first frame has not gathered one yet.
    const std::vector<int> pattern{0, 1, 1, 1, 1, 1};
    for (std::size_t i = 0; i < perFrame.size(); ++i) {
        EXPECT_EQ(perFrame[i], pattern[i % pattern.size()]) << "frame " << i + 1;
    }
    EXPECT_EQ(clock->fixedSteps, 50);
    // deltaTime() depends on who asks: the fixed step inside fixedUpdate, the frame's own time
    // inside update.
    EXPECT_DOUBLE_EQ(clock->fixedDelta, 0.02);
    EXPECT_DOUBLE_EQ(clock->updateDelta, kFrame60);

    // Longer frames take several steps in one go.
    const int before = clock->fixedSteps;
    world.frame(0.1);
    EXPECT_EQ(clock->fixedSteps - before, 5);
}

class Ticker : public Component {
public:
    std::vector<std::uint64_t> ticks;  // frame numbers
    int others = 0;

    static void describe(TypeBuilder<Ticker>& t) {
        // Timers find their target through these names, so an operation left out here cannot be
        // invoked. Named is listed although it takes an argument, to show that a timer refuses it.
        t.operation("Tick", &Ticker::Tick)
            .operation("Other", &Ticker::Other)
            .operation("TickOnce", &Ticker::TickOnce)
            .operation("Fan", &Ticker::Fan)
            .operation("Named", &Ticker::Named);
    }

    void Tick() { ticks.push_back(time::frameCount()); }
    void Other() { ++others; }
    // A repeating timer that ends itself from inside its own call.
    void TickOnce() {
        // Goes through Tick, so its calls land in the same list as those of a plain Tick timer.
        Tick();
        cancelInvoke("TickOnce");
    }
    // Adds timers from inside a timer, enough to make the engine's list grow.
    void Fan() {
        // With a delay of 0 they are due at once, which tests whether the pass that is already
        // running picks them up.
        for (int i = 0; i < 32; ++i) invoke("Tick", 0.0);
    }
    void Named(std::string) {}
};

class Timers : public CoreTest {
protected:
    void SetUp() override {
        // Without this, invoke would log an error and start nothing, as it does for the
        // unregistered Recorder below.
        types().add<Ticker>("Ticker");
        ticker = createObject("Ticker")->addComponent<Ticker>();
    }
    using Frames = std::vector<std::uint64_t>;
    Ticker* ticker = nullptr;
};

TEST_F(Timers, RepeatingTimerFiresOnEachBoundaryAndStandsStillWithTime) {
    ticker->invokeRepeating("Tick", 0.0, 0.5);
    EXPECT_TRUE(ticker->isInvoking("Tick"));
    run(29);
    EXPECT_EQ(ticker->ticks, Frames{1});  // at 0; frame 29 is just short of 0.5
    run(1);
    EXPECT_EQ(ticker->ticks, (Frames{1, 30}));
    run(30);
    EXPECT_EQ(ticker->ticks, (Frames{1, 30, 60}));

    time::setTimeScale(0.0);
    // These frames count but add no time. The next call is due at 1.5 s, 30 running frames after
    // the halt: 60 + 120 + 30 = 210.
    run(120);
    EXPECT_EQ(ticker->ticks.size(), 3u);
    EXPECT_TRUE(ticker->isInvoking("Tick"));
    time::setTimeScale(1.0);
    run(30);
    EXPECT_EQ(ticker->ticks, (Frames{1, 30, 60, 210}));
}

TEST_F(Timers, TimerStartedWhileTimeStandsStillWaitsForTimeToRun) {
    time::setTimeScale(0.0);
    ticker->invokeRepeating("Tick", 0.0, 0.5);
    ticker->invoke("Other", 0.0);
    // Both timers are due from the start, yet a delay of 0 still needs a frame in which time
    // moves; that is frame 11.
    run(10);
    EXPECT_TRUE(ticker->ticks.empty());
    EXPECT_EQ(ticker->others, 0);
    time::setTimeScale(1.0);
    run(1);
    EXPECT_EQ(ticker->ticks, Frames{11});
    EXPECT_EQ(ticker->others, 1);
}

TEST_F(Timers, OneShotFiresOnceAfterItsDelay) {
    ticker->invoke("Tick", 0.1);
    run(5);
    EXPECT_TRUE(ticker->ticks.empty());
    EXPECT_TRUE(ticker->isInvoking("Tick"));
    // The call comes in frame 6, at 6/60 s; the many frames after it would show a repeat.
    run(55);
    EXPECT_EQ(ticker->ticks, Frames{6});
    EXPECT_FALSE(ticker->isInvoking("Tick"));
}

TEST_F(Timers, CancelByNameOrAllIncludingFromInsideTheCall) {
    ticker->invokeRepeating("Tick", 0.0, 0.1);
    ticker->invokeRepeating("Other", 0.0, 0.1);
    ticker->invokeRepeating("TickOnce", 0.0, 0.1);
    // All three are due at 0 and run in this frame. TickOnce cancels itself during its call, which
    // must leave the other two timers alone.
    run(1);
    EXPECT_EQ(ticker->ticks.size(), 2u);  // Tick and the one TickOnce
    EXPECT_FALSE(ticker->isInvoking("TickOnce"));

    ticker->cancelInvoke("Tick");
    EXPECT_FALSE(ticker->isInvoking("Tick"));
    EXPECT_TRUE(ticker->isInvoking("Other"));
    run(12);
    EXPECT_EQ(ticker->ticks.size(), 2u);
    // Calls in frames 1, 6 and 12, at 0, 0.1 and 0.2 s; frame 13 is the last one run so far.
    EXPECT_EQ(ticker->others, 3);

    ticker->cancelInvoke();
    run(12);
    EXPECT_EQ(ticker->others, 3);
    EXPECT_EQ(world.timerCount(), 0u);
}

TEST_F(Timers, TimersAddedByATimerWaitForTheNextFrame) {
    ticker->invoke("Fan", 0.0);
    run(1);
    EXPECT_TRUE(ticker->ticks.empty());
    run(1);
    // Parentheses matter: this is 32 copies of frame number 2, while braces would make a list of
    // 32 and 2.
    EXPECT_EQ(ticker->ticks, Frames(32, 2));
}

TEST_F(Timers, OperationsThatCannotBeCalledByNameLogAndStartNothing) {
    // Its type is never registered here, so the error has no type name to give and says
    // "(unregistered)".
    Recorder* unregistered = createObject("Plain")->addComponent<Recorder>("Plain", &journal);
    struct Case {
        const char* what;
        std::function<void()> call;
        const char* logged;
    };
    const Case cases[] = {
        {"unknown name", [&] { ticker->invoke("Nope", 0.0); }, "No operation Ticker.Nope"},
        {"needs an argument", [&] { ticker->invokeRepeating("Named", 0.0, 1.0); }, "No operation Ticker.Named"},
        {"unregistered type", [&] { unregistered->invoke("Tick", 0.0); }, "No operation (unregistered).Tick"},
        {"no period", [&] { ticker->invokeRepeating("Tick", 0.0, 0.0); }, "period above 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied for each case, so an error from an earlier row cannot satisfy a later one.
        logs.entries.clear();
        c.call();
        EXPECT_TRUE(logs.has(LogKind::Error, c.logged));
        EXPECT_EQ(world.timerCount(), 0u);
    }
    run(3);
    EXPECT_TRUE(ticker->ticks.empty());
}

// With the time scale at 0, everything that counts scaled time waits; frames still go on.
class Waiter : public Component {
public:
    int resumedAfterSeconds = 0;
    int resumedNextFrame = 0;

protected:
    void start() override {
        // Both begin in the first frame, so everyFrame resumes from the second frame on, and the
        // 0.1 s count from the time of that first frame.
        startRoutine(afterSeconds());
        startRoutine(everyFrame());
    }

private:
    Routine afterSeconds() {
        co_await waitSeconds(0.1);
        ++resumedAfterSeconds;
    }
    Routine everyFrame() {
        for (;;) {
            co_await nextFrame();
            ++resumedNextFrame;
        }
    }
};

TEST_F(Time, ZeroTimeScaleStopsScaledTimeFixedStepsAndTimedWaits) {
    world.setFixedDeltaTime(0.02);
    SceneObject* o = createObject("O");
    Clock* clock = o->addComponent<Clock>();
    Waiter* waiter = o->addComponent<Waiter>();
    world.frame(0.05);
    // The reference for later: the halted frames must add no step to it.
    const int steps = clock->fixedSteps;

    time::setTimeScale(0.0);
    run(20, 0.05);
    EXPECT_DOUBLE_EQ(time::time(), 0.05);
    EXPECT_DOUBLE_EQ(time::deltaTime(), 0.0);
    // 0.05 s from the first frame plus 20 times 0.05 s, since unscaled time ignores the halt.
    EXPECT_NEAR(time::unscaledTime(), 1.05, 1e-9);
    EXPECT_EQ(clock->fixedSteps, steps);
    EXPECT_EQ(clock->updates, 21);
    EXPECT_EQ(waiter->resumedAfterSeconds, 0);
    // Frames 2 to 21 resume it once each.
    EXPECT_EQ(waiter->resumedNextFrame, 20);  // a frame is not time

    time::setTimeScale(1.0);
    world.frame(0.05);
    // The wait began at 0.05 s and ends at 0.15 s. This frame reaches only 0.1 s, the next one
    // 0.15 s.
    EXPECT_EQ(waiter->resumedAfterSeconds, 0);
    world.frame(0.05);
    EXPECT_EQ(waiter->resumedAfterSeconds, 1);
    EXPECT_GT(clock->fixedSteps, steps);
}

}  // namespace
}  // namespace ve::coretest
