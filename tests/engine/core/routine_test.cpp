// Routines: each kind of wait resumes in its phase and frame; owners end their routines for good.

#include <stdexcept>

#include "engine/core/core_fixture.h"
#include "platform/routine.h"
#include "platform/time.h"

namespace ve::coretest {
namespace {

// Runs small coroutines on a component and checks the frame and phase in which they resume, and
// what ends them. Most of them log a word plus the current frame number, so an expected line such
// as "woke 6" pins down the moment of a resume. The fixture supplies an object and a host
// component that owns most of the routines. A test starts routines, drives frames by hand and then
// takes the journal, which also empties it. Frame numbers run on through a test, so later
// expectations must add up its earlier runs.
std::string frameNo() { return std::to_string(time::frameCount()); }

// The lines of a journal that begin with a word.
Lines only(const Lines& lines, std::string_view word) {
    Lines out;
    for (const std::string& l : lines) {
        // rfind with position 0 can match only at the very start, which makes this a prefix test
        // without a search through the line.
        if (l.rfind(word, 0) == 0) out.push_back(l);
    }
    return out;
}

class Routines : public CoreTest {
protected:
    void SetUp() override {
        object = createObject("H");
        // With true the Recorder also logs its updates; the one named "S" further down goes
        // without it and logs no "update S".
        host = object->addComponent<Recorder>("H", &journal, true);
        // Drops what creation logged, so tests start from an empty journal; "start H" still comes
        // in the first frame.
        journal.take();
    }
    SceneObject* object = nullptr;
    Recorder* host = nullptr;
};

// The second wait begins when the first one resumes, so any lateness of the first moves the second
// along.
Routine twoWaits(Journal* j, double seconds) {
    co_await waitSeconds(seconds);
    j->add("woke", frameNo());
    co_await waitSeconds(seconds);
    j->add("woke", frameNo());
}

TEST_F(Routines, WaitSecondsResumesInTheFirstFrameThatReachesTheTime) {
    const RoutineRef r = host->startRoutine(twoWaits(&journal, 0.1));
    EXPECT_TRUE(r.running());
    run(5);
    EXPECT_EQ(only(journal.take(), "woke"), Lines{});  // 5/60 s is just short of 0.1 s
    // Frames 6 to 12: 6/60 s reaches 0.1 s, and 12/60 s reaches 0.2 s.
    run(7);
    EXPECT_EQ(only(journal.take(), "woke"), (Lines{"woke 6", "woke 12"}));
    EXPECT_FALSE(r.running());
}

Routine phases(Journal* j) {
    co_await nextFrame();
    j->add("next", frameNo());
    co_await endOfFrame();
    j->add("end", frameNo());
    co_await nextFrame();
    j->add("next", frameNo());
}

TEST_F(Routines, NextFrameAndEndOfFrameResumeInTheirPhases) {
    // The draw line separates the two phases: a next-frame wait resumes before drawing, an
    // end-of-frame wait after it.
    CallDrawer drawer([this] { journal.add("draw", frameNo()); });
    world.setDrawer(&drawer);
    host->startRoutine(phases(&journal));
    run(2);
    EXPECT_EQ(journal.takeWithoutFixed(),
              (Lines{"start H", "update H", "next 1", "draw 1", "end 1", "update H", "next 2", "draw 2"}));
}

// Started during an update, a routine waiting for the end of the frame resumes in that same frame.
class EndOfFrameStarter : public Component {
public:
    explicit EndOfFrameStarter(Journal* journal) : journal_(journal) {}

protected:
    void update() override {
        // Starts a single routine, in frame 2. A wait that slipped to the following frame would
        // log "end 3", which the test's third frame gives it the chance to do.
        if (time::frameCount() == 2) startRoutine(atEnd(journal_));
    }

private:
    // Static with the journal as a parameter, so the coroutine keeps its own copy of the pointer
    // and needs nothing from the component after the wait.
    static Routine atEnd(Journal* j) {
        co_await endOfFrame();
        j->add("end", frameNo());
    }
    Journal* journal_;
};

TEST_F(Routines, EndOfFrameStartedDuringAnUpdateResumesThatFrame) {
    object->addComponent<EndOfFrameStarter>(&journal);
    run(3);
    EXPECT_EQ(only(journal.take(), "end"), Lines{"end 2"});
}

// The condition is taken by value because the caller's temporary is gone once startRoutine
// returns, while the coroutine still polls.
Routine until(Journal* j, std::function<bool()> condition) {
    co_await waitUntil(std::move(condition));
    j->add("until", frameNo());
}

TEST_F(Routines, WaitUntilIsPolledOnceAFrameAndSkippedWhenAlreadyTrue) {
    int polls = 0;
    host->startRoutine(until(&journal, [&polls] { return ++polls >= 4; }));
    EXPECT_EQ(polls, 1);  // asked once when the wait begins
    run(5);
    // One poll at the start and one in each of frames 1 to 3; frames 4 and 5 add none, as the wait
    // is over.
    EXPECT_EQ(polls, 4);
    EXPECT_EQ(only(journal.take(), "until"), Lines{"until 3"});

    const RoutineRef at = host->startRoutine(until(&journal, [] { return true; }));
    EXPECT_EQ(journal.take(), Lines{"until 5"});  // no wait at all: still inside startRoutine
    EXPECT_FALSE(at.running());
}

Routine frames(int count) {
    for (int i = 0; i < count; ++i) co_await nextFrame();
}

Routine after(Journal* j, RoutineRef other) {
    co_await waitFor(other);
    j->add("after", frameNo());
}

TEST_F(Routines, WaitForAnotherRoutineResumesOnceItEndsOrIsStopped) {
    const RoutineRef three = host->startRoutine(frames(3));
    host->startRoutine(after(&journal, three));
    // Far more waits than the test has frames, so only stopRoutine can end this one.
    const RoutineRef forever = host->startRoutine(frames(1000));
    host->startRoutine(after(&journal, forever));
    host->setEnabled(false);  // a disabled component keeps its routines; only its object matters
    run(3);
    EXPECT_EQ(journal.take(), (Lines{"disable H", "after 3"}));

    // Stopping happens between frames; the routine waiting for it resumes in the next one, frame
    // 4.
    host->stopRoutine(forever);
    EXPECT_FALSE(forever.running());
    run(1);
    EXPECT_EQ(journal.take(), Lines{"after 4"});

    host->startRoutine(after(&journal, three));  // already over: no wait
    EXPECT_EQ(journal.take(), Lines{"after 4"});
}

Routine wake(Journal* j, double seconds) {
    co_await waitSeconds(seconds);
    j->add("woke", frameNo());
}

TEST_F(Routines, SwitchingTheObjectOffEndsItsRoutinesForGood) {
    const RoutineRef r = host->startRoutine(wake(&journal, 0.1));
    world.frame(0.05);
    object->setActive(false);
    EXPECT_FALSE(r.running());
    object->setActive(true);
    // One second of frames, though 0.05 s of the wait was left: a routine that had merely been
    // paused would log here.
    run(20, 0.05);
    EXPECT_EQ(only(journal.take(), "woke"), Lines{});

    // And an object that is off cannot start one.
    object->setActive(false);
    const RoutineRef refused = host->startRoutine(wake(&journal, 0.0));
    EXPECT_FALSE(refused.running());
    EXPECT_TRUE(logs.has(LogKind::Error, "Cannot start a routine on \"H\""));
}

TEST_F(Routines, RemovalStopsRoutinesAtTheEndOfTheFrame) {
    const RoutineRef r = host->startRoutine(frames(1000));
    destroy(object);
    // destroy() only marks the object until the frame ends, so the routine still counts as
    // running.
    EXPECT_TRUE(r.running());
    run(1);
    EXPECT_FALSE(r.running());
    EXPECT_EQ(world.routineCount(), 0u);
}

Routine stopsItself(Journal* j, Component* owner) {
    j->add("stopping", frameNo());
    // On its first stretch this runs inside startRoutine, before the caller holds a RoutineRef;
    // stopping must cover it even then.
    owner->stopAllRoutines();
    j->add("runs on to its wait", frameNo());
    co_await nextFrame();
    j->add("never", frameNo());
}

Routine switchesOwnObjectOff(Journal* j, Component* owner) {
    co_await nextFrame();
    // Disables the component at once, in the middle of this routine: "disable S" is logged before
    // "switched off 1".
    owner->object().setActive(false);
    j->add("switched off", frameNo());
    co_await waitSeconds(0.01);
    j->add("never", frameNo());
}

Routine stopsItselfAtTheEnd(Component* owner) {
    co_await nextFrame();
    // No wait follows, so the routine reaches its natural end when it has already been stopped.
    owner->stopAllRoutines();
}

TEST_F(Routines, RoutineThatStopsItselfOrSwitchesItsObjectOffEndsCleanly) {
    Recorder* other = createObject("S")->addComponent<Recorder>("S", &journal);
    journal.take();
    const RoutineRef a = host->startRoutine(stopsItself(&journal, host));
    EXPECT_FALSE(a.running());
    const RoutineRef b = host->startRoutine(stopsItselfAtTheEnd(host));
    const RoutineRef c = other->startRoutine(switchesOwnObjectOff(&journal, other));
    run(5);
    EXPECT_FALSE(b.running());
    EXPECT_FALSE(c.running());
    // A routine that ends itself still runs on to its next wait, and never past it.
    EXPECT_EQ(journal.takeWithoutFixed(),
              (Lines{"stopping 0", "runs on to its wait 0", "start H", "start S", "update H", "disable S",
                     "switched off 1", "update H", "update H", "update H", "update H"}));
    EXPECT_EQ(world.routineCount(), 0u);
}

Routine fails() {
    // Waiting first makes the throw happen during a frame and not inside startRoutine.
    co_await nextFrame();
    throw std::runtime_error("flat tyre");
}

TEST_F(Routines, ExceptionInARoutineIsLoggedAndEndsOnlyThatRoutine) {
    const RoutineRef bad = host->startRoutine(fails());
    const RoutineRef good = host->startRoutine(frames(5));
    run(2);
    EXPECT_TRUE(logs.has(LogKind::Exception, "flat tyre"));
    EXPECT_FALSE(bad.running());
    EXPECT_TRUE(good.running());
}

}  // namespace
}  // namespace ve::coretest
