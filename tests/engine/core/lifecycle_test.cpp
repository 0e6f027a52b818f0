// Component lifecycle and scene loading: the order of the one-time calls, activation, teardown.

#include <functional>

#include "engine/core/core_fixture.h"

namespace ve::coretest {
namespace {

class Lifecycle : public CoreTest {
protected:
    // A scene of the build list whose objects are made by build.
    void addScene(const std::string& name, std::function<void(Engine&)> build) {
        // The wrapper reports success whatever build does, so a scene that has to fail is
        // registered directly with the world. It keeps its own copy of build, but whatever build
        // captured by reference must still exist when the scene loads.
        world.registerScene(name, [build](Engine& w, std::string_view) -> Result<void> {
            build(w);
            return {};
        });
    }

    // Labels the recorder with the object's name, so journal lines such as "awake A" point to
    // objects. Without ticks, fixed and update lines are left out.
    Recorder* add(SceneObject* object, bool ticks = false) {
        return object->addComponent<Recorder>(object->name(), &journal, ticks);
    }
};

TEST_F(Lifecycle, SceneRunsEveryAwakeThenEveryEnableThenStartsInTheNextFrame) {
    world.setBuildList({"Town"});
    addScene("Town", [&](Engine& w) {
        SceneObject* a = w.createObject("A");
        add(a, true);
        add(w.createObject("B", a), true);
        add(w.createObject("C"), true);
    });
    // Equal to the frame time passed below, so each frame holds one fixed step and the expected
    // lines can be exact.
    world.setFixedDeltaTime(0.02);

    world.loadSceneNow("Town");
    // Awake finishes for all three objects before the first enable. B comes between A and C
    // because a child follows its parent. No start appears yet: that waits for a frame.
    EXPECT_EQ(journal.take(), (Lines{"awake A", "awake B", "awake C", "enable A", "enable B", "enable C"}));
    EXPECT_EQ(scenes::activeName(), "Town");
    EXPECT_EQ(scenes::activeIndex(), 0);

    world.frame(0.02);  // exactly one fixed step
    EXPECT_EQ(journal.take(), (Lines{"start A", "start B", "start C", "fixed A", "fixed B", "fixed C", "update A",
                                     "update B", "update C"}));
    world.frame(0.02);
    EXPECT_EQ(journal.take(), (Lines{"fixed A", "fixed B", "fixed C", "update A", "update B", "update C"}));
}

// A component added during a frame waits for the next start phase: it is never updated or
// stepped before its start, even by fixed steps later in the same frame.
class Spawner : public Component {
public:
    explicit Spawner(Journal* journal) : journal_(journal) {}

protected:
    void fixedUpdate() override {
        // The spawner itself is stepped twice per frame here; without the flag each step would
        // make another "Late".
        if (spawned_) return;
        spawned_ = true;
        createObject("Late")->addComponent<Recorder>("Late", journal_, true);
    }

private:
    Journal* journal_;
    bool spawned_ = false;
};

TEST_F(Lifecycle, ComponentMadeDuringAFrameStartsBeforeItsFirstUpdateOrFixedStep) {
    world.setFixedDeltaTime(0.01);
    createObject("Spawner")->addComponent<Spawner>(&journal);
    world.frame(0.02);  // two fixed steps: the new component must sit out the second one
    EXPECT_EQ(journal.take(), (Lines{"awake Late", "enable Late"}));
    world.frame(0.02);
    // A 0.02 s frame holds two steps of 0.01 s, hence two fixed lines, both after the start.
    EXPECT_EQ(journal.take(), (Lines{"start Late", "fixed Late", "fixed Late", "update Late"}));
}

TEST_F(Lifecycle, InactiveObjectWakesWhenFirstActivatedAndRepeatedSwitchesDoNothing) {
    world.setBuildList({"Town"});
    SceneObject* off = nullptr;
    addScene("Town", [&](Engine& w) {
        off = w.createObject("Off");
        // Switched off while the scene is being built, so the load wakes neither it nor Child,
        // whose own switch is on but whose parent is inactive.
        off->setActive(false);
        add(off);
        add(w.createObject("Child", off));
    });
    world.loadSceneNow("Town");
    run(2);
    EXPECT_EQ(journal.take(), Lines{});

    off->setActive(true);
    // Activation runs awake and enable inside setActive, with no frame needed; start still waits
    // for the next frame.
    EXPECT_EQ(journal.take(), (Lines{"awake Off", "awake Child", "enable Off", "enable Child"}));
    off->setActive(true);
    EXPECT_EQ(journal.take(), Lines{});
    run(1);
    EXPECT_EQ(journal.take(), (Lines{"start Off", "start Child"}));

    off->setActive(false);
    off->setActive(false);
    EXPECT_EQ(journal.take(), (Lines{"disable Off", "disable Child"}));
    off->setActive(true);
    run(1);
    // No second awake and no second start.
    EXPECT_EQ(journal.take(), (Lines{"enable Off", "enable Child"}));
}

TEST_F(Lifecycle, ReparentingSwitchesComponentsAsTheObjectGainsOrLosesAnActiveParent) {
    SceneObject* off = createObject("OffParent");
    off->setActive(false);
    SceneObject* sleeper = createObject("Sleeper", off);
    add(sleeper);
    SceneObject* walker = createObject("Walker");
    add(walker);
    run(1);
    EXPECT_EQ(journal.take(), (Lines{"awake Walker", "enable Walker", "start Walker"}));

    // Walker moves under an inactive parent and Sleeper out from under it. Both switches take
    // effect inside setParent, so the journal is read without running a frame.
    walker->setParent(off);
    sleeper->setParent(nullptr);
    EXPECT_EQ(journal.take(), (Lines{"disable Walker", "awake Sleeper", "enable Sleeper"}));
    EXPECT_TRUE(sleeper->activeInHierarchy());
    EXPECT_FALSE(walker->activeInHierarchy());
    // Moving changes only the state inherited from the parents; Walker's own switch stays on.
    EXPECT_TRUE(walker->activeSelf());
}

TEST_F(Lifecycle, DisabledComponentStillWakesButIsNotEnabledOrStarted) {
    // Outside a batch, adding a component to an active object wakes and enables it on the spot.
    // The batch holds those calls back so that setEnabled(false) comes before them.
    world.beginBatch();
    SceneObject* inBatch = createObject("Batch");
    Recorder* quiet = add(inBatch);
    quiet->setEnabled(false);
    // Runs the calls held back by the batch: awake happens although the component is disabled,
    // enable and start do not.
    world.runLifecycle(world.endBatch());
    run(1);
    EXPECT_EQ(journal.take(), Lines{"awake Batch"});

    quiet->setEnabled(true);
    // The repeated call adds nothing: the journal below shows a single enable, then the first
    // start.
    quiet->setEnabled(true);
    run(1);
    EXPECT_EQ(journal.take(), (Lines{"enable Batch", "start Batch"}));
    EXPECT_TRUE(quiet->isActiveAndEnabled());
}

TEST_F(Lifecycle, LoadingAnotherSceneDisablesAllThenDestroysAllAndKeepsSurvivors) {
    world.setBuildList({"Menu", "Drive"});
    // These references turn false once their object is destroyed, which is how the test tells A's
    // fate from that of Kept.
    ObjectRef a;
    ObjectRef kept;
    addScene("Menu", [&](Engine& w) {
        SceneObject* root = w.createObject("A");
        add(root);
        add(w.createObject("B", root));
        SceneObject* k = w.createObject("Kept");
        add(k, true);
        w.keepAcrossSceneLoads(k);
        a = root;
        kept = k;
    });
    addScene("Drive", [&](Engine& w) { add(w.createObject("D")); });
    world.loadSceneNow("Menu");
    // Gets the starts of the first scene out of the way, so that the journal below holds only the
    // change itself.
    run(1);
    journal.take();

    // Index 1 is "Drive", the second entry of the build list.
    scenes::load(1);
    EXPECT_EQ(scenes::activeName(), "Menu");  // the change waits for the end of the frame
    world.frame(kFrame60);
    // Kept still updates in the frame that ends with the change. Then the old scene goes in two
    // passes, all disables before the first destroy, and only after that does D wake. Fixed lines
    // are filtered out because this test sets no fixed step.
    EXPECT_EQ(journal.takeWithoutFixed(),
              (Lines{"update Kept", "disable A", "disable B", "destroy A", "destroy B", "awake D", "enable D"}));
    EXPECT_EQ(scenes::activeName(), "Drive");
    EXPECT_EQ(scenes::activeIndex(), 1);
    EXPECT_FALSE(a);
    ASSERT_TRUE(kept);
    ASSERT_EQ(scenes::roots().size(), 2u);
    // The survivor keeps its place ahead of the new scene's roots.
    EXPECT_EQ(scenes::roots()[0], kept.get());
    EXPECT_EQ(scenes::roots()[1]->name(), "D");

    world.frame(kFrame60);
    EXPECT_EQ(journal.takeWithoutFixed(), (Lines{"start D", "update Kept"}));
}

// Takes a kept object with it when its scene ends, as a scene manager does with its overlay.
class TakesAlong : public Component {
public:
    explicit TakesAlong(ObjectRef other) : other_(other) {}

protected:
    // Runs while the old scene is being torn down, so this request arrives in the middle of a
    // scene change.
    void onDestroy() override { destroy(other_.get()); }

private:
    ObjectRef other_;
};

TEST_F(Lifecycle, RemovalAskedForAroundASceneChangeStillHappens) {
    world.setBuildList({"Menu", "Drive"});
    ObjectRef overlay;
    ObjectRef banner;
    addScene("Menu", [&](Engine& w) {
        overlay = w.createObject("Overlay");
        w.keepAcrossSceneLoads(overlay.get());
        banner = w.createObject("Banner");
        w.keepAcrossSceneLoads(banner.get());
        w.createObject("Manager")->addComponent<TakesAlong>(overlay);
    });
    addScene("Drive", [](Engine& w) { w.createObject("Road"); });
    world.loadSceneNow("Menu");

    destroy(banner.get());  // asked for before a load outside any frame
    world.loadSceneNow("Drive");
    EXPECT_TRUE(overlay);
    // The load left the overlay alive but marked: the request made by TakesAlong was kept, and the
    // next frame carries it out.
    EXPECT_TRUE(overlay->removalPending());
    run(1);
    EXPECT_FALSE(overlay);
    EXPECT_FALSE(banner);
    ASSERT_EQ(scenes::roots().size(), 1u);
    EXPECT_EQ(scenes::roots()[0]->name(), "Road");
}

TEST_F(Lifecycle, FailedSceneLoadLogsAndKeepsTheActiveScene) {
    world.setBuildList({"Menu", "Broken"});
    ObjectRef menuObject;
    addScene("Menu", [&](Engine& w) {
        menuObject = w.createObject("M");
        add(menuObject.get());
    });
    ObjectRef partial;
    // Registered directly because addScene cannot report failure. It makes an object before
    // failing, so there is something for the failed load to clean up.
    world.registerScene("Broken", [&](Engine& w, std::string_view) -> Result<void> {
        partial = w.createObject("Half");
        add(partial.get());
        return makeError("bad object record");
    });
    world.loadSceneNow("Menu");
    run(1);
    journal.take();

    struct Case {
        const char* name;
        std::function<void()> load;
        const char* logged;
    };
    // The list has two scenes, so 2 is the first index past its end and -1 lies just before its
    // start.
    const Case cases[] = {
        {"unknown name", [&] { scenes::load("Nowhere"); }, "\"Nowhere\" is not in the build list"},
        {"index past the list", [&] { scenes::load(2); }, "No scene at build index 2"},
        {"negative index", [&] { scenes::load(-1); }, "No scene at build index -1"},
        {"builder fails", [&] { scenes::load("Broken"); }, "bad object record"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one world and one log; without this an earlier error could satisfy the
        // check of a later case.
        logs.entries.clear();
        c.load();
        // A requested load is carried out at the end of a frame, so the failing builder does not
        // run until here.
        world.frame(kFrame60);
        EXPECT_TRUE(logs.has(LogKind::Error, c.logged));
        EXPECT_EQ(scenes::activeName(), "Menu");
        EXPECT_TRUE(menuObject);
        EXPECT_FALSE(partial);  // what a failed build made is gone, and never ran
        EXPECT_EQ(journal.take(), Lines{});
        EXPECT_EQ(scenes::roots().size(), 1u);
    }
}

TEST_F(Lifecycle, SceneInTheListWithoutABuilderLoadsNothing) {
    world.setBuildList({"Ghost"});
    world.loadSceneNow("Ghost");
    EXPECT_TRUE(logs.has(LogKind::Error, "Scene \"Ghost\" could not be loaded"));
    // With no scene loaded before, the failure leaves none active, which reads as index -1 and an
    // empty name.
    EXPECT_EQ(scenes::activeIndex(), -1);
    EXPECT_EQ(scenes::activeName(), "");
}

}  // namespace
}  // namespace ve::coretest
