// The frame's phases, all of them in one frame, in their order: swapping any two fails here.

#include <string>

#include "engine/core/core_fixture.h"
#include "platform/physics.h"
#include "platform/routine.h"
#include "platform/time.h"

namespace ve::coretest {
namespace {

// Writes every phase it takes part in; a trigger it sits in reports the physics step.
class PhaseProbe : public Component {
public:
    // Must be set before the first frame, because the callbacks use it unchecked.
    Journal* journal = nullptr;

    // Describing Timer gives it the name under which the test schedules it with invoke.
    static void describe(TypeBuilder<PhaseProbe>& t) { t.operation("Timer", &PhaseProbe::Timer); }
    void Timer() { journal->add("timer", frameNo()); }

    // Static, with the journal as a parameter: the coroutine keeps its own copy of the pointer
    // across the wait and does not depend on a probe.
    static Routine nextFrameWait(Journal* j) {
        co_await nextFrame();
        j->add("routine", frameNo());
    }
    static Routine endOfFrameWait(Journal* j) {
        co_await endOfFrame();
        j->add("end-of-frame routine", frameNo());
    }

protected:
    void start() override { journal->add("start", frameNo()); }
    void fixedUpdate() override { journal->add("fixedUpdate", frameNo()); }
    void onTriggerEnter(Collider&) override { journal->add("physics report", frameNo()); }
    void update() override { journal->add("update", frameNo()); }

private:
    static std::string frameNo() { return std::to_string(time::frameCount()); }
};

// Journals from onDestroy, so its line marks when the removal is carried out, not when destroy was
// called.
class Doomed : public Component {
public:
    explicit Doomed(Journal* journal) : journal_(journal) {}

protected:
    void onDestroy() override { journal_->add("removal", std::to_string(time::frameCount())); }

private:
    Journal* journal_;
};

class FrameOrder : public CoreTest {
protected:
    void SetUp() override {
        registerPhysicsTypes();
        types().add<PhaseProbe>("PhaseProbe");
        world.setFixedDeltaTime(kFrame60);  // one fixed step in a 1/60 s frame
        world.setDrawer(&drawer);
        world.setBuildList({"Next"});
        // The builder makes no objects; its being called is what marks the scene change in the
        // journal.
        world.registerScene("Next", [this](Engine&, std::string_view) {
            journal.add("scene change", std::to_string(time::frameCount()));
            return Result<void>{};
        });
    }
    // The drawer belongs to this class and is destroyed before the world in the base class, so the
    // world must let go of it first.
    void TearDown() override { world.setDrawer(nullptr); }

    CallDrawer drawer{[this] { journal.add("draw", std::to_string(time::frameCount())); }};
};

TEST_F(FrameOrder, EveryPhaseRunsOnceInItsPlace) {
    SceneObject* probeObject = createObject("Probe");
    world.keepAcrossSceneLoads(probeObject);
    probeObject->addComponent<Rigidbody>();
    probeObject->addComponent<SphereCollider>();
    auto* probe = probeObject->addComponent<PhaseProbe>();
    probe->journal = &journal;
    // Neither object is moved, so the probe's sphere overlaps this trigger from the first fixed
    // step.
    SceneObject* zone = createObject("Zone");
    zone->addComponent<BoxCollider>()->setTrigger(true);
    createObject("Doomed")->addComponent<Doomed>(&journal);

    // Everything below is due in the first frame.
    probe->invoke("Timer", 0.0);
    probe->startRoutine(PhaseProbe::nextFrameWait(&journal));
    probe->startRoutine(PhaseProbe::endOfFrameWait(&journal));
    world.post([this] { journal.add("posted work", std::to_string(time::frameCount())); });
    world.queueInput([this] { journal.add("input", std::to_string(time::frameCount())); });
    // Picks Doomed because it was the last root created; another root made after it would be
    // removed instead.
    destroy(world.roots().back());
    world.loadScene("Next");
    world.frame(kFrame60);

    // The 1 in each line is the frame count, which shows that no phase slipped into a later frame.
    EXPECT_EQ(journal.take(), (Lines{"start 1", "posted work 1", "fixedUpdate 1", "physics report 1", "input 1",
                                     "update 1", "timer 1", "routine 1", "draw 1", "end-of-frame routine 1",
                                     "removal 1", "scene change 1"}));
}

class Reentrant : public Component {
protected:
    void update() override { detail::World::current().frame(kFrame60); }
};

using FrameOrderDeathTest = CoreTest;

// A suite name ending in DeathTest makes GoogleTest run it ahead of the other suites. The fatal
// frame runs in a child process, so this process carries on.
TEST_F(FrameOrderDeathTest, AFrameRunFromInsideAFrameStopsTheProgram) {
    createObject("Loop")->addComponent<Reentrant>();
    EXPECT_DEATH(world.frame(kFrame60), "called from inside a frame");
}

}  // namespace
}  // namespace ve::coretest
