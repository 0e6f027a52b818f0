// Removal and handles: removal waits for the end of the frame, Refs read null afterwards, and
// nothing (events, timers, routines) calls into a removed component.

#include "engine/core/core_fixture.h"
#include "platform/events.h"
#include "platform/reflect.h"
#include "platform/routine.h"
#include "platform/time.h"

namespace ve::coretest {
namespace {

using Removal = CoreTest;

// Removes its target during its update; the target must stay usable until the frame ends.
class Remover : public Component {
public:
    Remover(ObjectRef target, Journal* journal) : target_(target), journal_(journal) {}

protected:
    void update() override {
        if (!target_) return;
        destroy(target_.get());
        journal_->add("removed", target_->name());
    }

private:
    ObjectRef target_;
    Journal* journal_;
};

class Watcher : public Component {
public:
    Watcher(ObjectRef target, Journal* journal) : target_(target), journal_(journal) {}

protected:
    void start() override { startRoutine(watchEndsOfFrames()); }
    void update() override { journal_->add(target_ ? "sees" : "lost", "in update"); }

private:
    Routine watchEndsOfFrames() {
        for (;;) {
            co_await endOfFrame();
            journal_->add(target_ ? "sees" : "lost", "at end of frame");
        }
    }

    ObjectRef target_;
    Journal* journal_;
};

TEST_F(Removal, RemovedObjectStaysUntilTheEndOfTheFrameThenRefsReadNull) {
    SceneObject* victim = createObject("V");
    SceneObject* remover = createObject("R");
    remover->addComponent<Remover>(victim, &journal);
    victim->addComponent<Recorder>("V", &journal, true);
    createObject("W")->addComponent<Watcher>(victim, &journal);
    const ObjectRef victimRef = victim;
    journal.take();

    world.frame(kFrame60);
    EXPECT_EQ(journal.take(), (Lines{"start V", "removed V", "update V", "sees in update", "sees at end of frame",
                                     "disable V", "destroy V"}));
    EXPECT_FALSE(victimRef);
    EXPECT_TRUE(victimRef.stale());
    EXPECT_EQ(scenes::roots().size(), 2u);

    world.frame(kFrame60);
    EXPECT_EQ(journal.take(), (Lines{"lost in update", "lost at end of frame"}));
}

TEST_F(Removal, RemovingAnObjectDisablesItsWholeTreeBeforeDestroyingIt) {
    SceneObject* parent = createObject("P");
    parent->addComponent<Recorder>("P", &journal);
    SceneObject* child = createObject("C", parent);
    child->addComponent<Recorder>("C", &journal);
    SceneObject* off = createObject("Off", parent);
    off->setActive(false);
    off->addComponent<Recorder>("Off", &journal);  // never woke, so it gets no onDestroy either
    const ObjectRef childRef = child;
    const ObjectRef offRef = off;
    run(1);
    journal.take();

    destroy(parent);
    EXPECT_TRUE(parent->removalPending());
    EXPECT_TRUE(childRef);
    run(1);
    EXPECT_EQ(journal.take(), (Lines{"disable P", "disable C", "destroy P", "destroy C"}));
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(offRef);
    EXPECT_TRUE(scenes::roots().empty());
    EXPECT_EQ(world.objectCount(), 0u);
}

TEST_F(Removal, DelayedRemovalCountsScaledSeconds) {
    const ObjectRef o = createObject("O");
    destroy(o.get(), 0.5);
    run(4, 0.1);
    EXPECT_TRUE(o);
    EXPECT_FALSE(o->removalPending());
    time::setTimeScale(0.0);
    run(10, 0.1);
    EXPECT_TRUE(o);
    time::setTimeScale(1.0);
    run(1, 0.1);
    EXPECT_FALSE(o);
}

using Handles = CoreTest;

TEST_F(Handles, RefToARemovedComponentReadsNullAndStale) {
    SceneObject* o = createObject("O");
    Ref<Recorder> typed = o->addComponent<Recorder>("O", &journal);
    Ref<Component> base = typed;
    const Ref<Recorder> never;
    EXPECT_EQ(typed->label(), "O");
    EXPECT_TRUE(base == typed.get());

    destroy(o);
    EXPECT_TRUE(typed);  // still there until the frame ends
    run(1);
    EXPECT_FALSE(typed);
    EXPECT_FALSE(base);
    EXPECT_EQ(typed.get(), nullptr);
    EXPECT_TRUE(typed.stale());
    EXPECT_FALSE(never.stale());
    EXPECT_TRUE(typed == never);  // both read as none
}

// The usual one-per-game manager: a second copy removes itself while the first one is alive.
class Manager : public Component {
public:
    static inline Ref<Manager> instance;

protected:
    void awake() override {
        if (instance && instance != this) {
            destroy(&object());
            return;
        }
        instance = this;
    }
};

TEST_F(Handles, LiveManagerThatIsNotThisOneIsDetected) {
    Manager::instance.reset();
    Manager* first = createObject("First")->addComponent<Manager>();
    SceneObject* second = createObject("Second");
    second->addComponent<Manager>();
    EXPECT_EQ(Manager::instance, first);
    EXPECT_TRUE(second->removalPending());
    run(1);
    EXPECT_EQ(scenes::roots().size(), 1u);

    destroy(&first->object());
    run(1);
    EXPECT_FALSE(Manager::instance);
    Manager* third = createObject("Third")->addComponent<Manager>();
    EXPECT_EQ(Manager::instance, third);  // a stale instance is not a live one
    run(1);
    EXPECT_EQ(scenes::roots().size(), 1u);
}

// Hooks itself up to an event, a timer and a routine, and never unhooks; it even hooks up again
// from onDestroy. None of it may reach the component once it is gone.
class Haunt : public Component {
public:
    static inline Event<int> ping;
    static inline int calls = 0;

    static void describe(TypeBuilder<Haunt>& t) { t.operation("Ping", &Haunt::Ping); }

    void Ping() { touch(); }
    void OnPing(int) { touch(); }

protected:
    void onEnable() override { hookUp(); }
    void onDestroy() override { hookUp(); }

private:
    void hookUp() {
        ping.add(this, &Haunt::OnPing);
        invokeRepeating("Ping", 0.0, 0.05);
        invoke("Ping", 0.1);
        startRoutine(loop());
    }
    Routine loop() {
        for (;;) {
            co_await nextFrame();
            touch();
        }
    }
    // Touches the component itself, so the sanitizer build reports any call after removal.
    void touch() {
        ++calls;
        ++ownCalls_;
    }

    int ownCalls_ = 0;
};

TEST_F(Handles, NothingCallsIntoARemovedComponent) {
    types().add<Haunt>("Haunt");
    Haunt::calls = 0;
    SceneObject* o = createObject("Haunted");
    o->addComponent<Haunt>();
    run(3);
    Haunt::ping.raise(1);
    EXPECT_GT(Haunt::calls, 0);

    destroy(o);
    run(1);
    const int atRemoval = Haunt::calls;
    Haunt::ping.raise(2);
    run(30);
    EXPECT_EQ(Haunt::calls, atRemoval);
    EXPECT_EQ(Haunt::ping.listenerCount(), 0u);
    EXPECT_EQ(world.timerCount(), 0u);
    EXPECT_EQ(world.routineCount(), 0u);
}

// Counts the roots it can see while it is being removed.
class RootCounter : public Component {
public:
    explicit RootCounter(std::vector<std::size_t>* seen) : seen_(seen) {}

protected:
    void onDestroy() override { seen_->push_back(scenes::roots().size()); }

private:
    std::vector<std::size_t>* seen_;
};

// Many roots go in one pass at the end of the frame; until then, and during every onDestroy, the
// root list shows only what is still there, in order.
TEST_F(Removal, ManyRootsRemovedInOneFrameLeaveTheRestInOrder) {
    constexpr int kRoots = 1000;
    std::vector<std::size_t> seen;
    std::vector<SceneObject*> all;
    for (int i = 0; i < kRoots; ++i) {
        all.push_back(createObject("R" + std::to_string(i)));
        all.back()->addComponent<RootCounter>(&seen);
    }
    for (int i = 0; i < kRoots; i += 2) destroy(all[static_cast<std::size_t>(i)]);
    world.frame(kFrame60);

    ASSERT_EQ(seen.size(), static_cast<std::size_t>(kRoots / 2));
    EXPECT_EQ(seen.front(), static_cast<std::size_t>(kRoots));  // the first one is still there itself
    EXPECT_EQ(seen.back(), static_cast<std::size_t>(kRoots / 2 + 1));
    const std::vector<SceneObject*> left = scenes::roots();
    ASSERT_EQ(left.size(), static_cast<std::size_t>(kRoots / 2));
    for (std::size_t i = 0; i < left.size(); ++i) {
        EXPECT_EQ(left[i]->name(), "R" + std::to_string(2 * i + 1));
        EXPECT_EQ(left[i]->siblingIndex(), i);
    }
    for (SceneObject* r : left) destroy(r);  // while `seen` is still there to count into
    world.frame(kFrame60);
}

}  // namespace
}  // namespace ve::coretest
