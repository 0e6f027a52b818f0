// Static events: order, changes to the listener list during a raise, removed listeners, reset.

#include <cassert>
#include <functional>
#include <optional>

#include "engine/core/core_fixture.h"
#include "platform/events.h"

namespace ve::coretest {
namespace {

Event<int> horn;

class Listener : public Component {
public:
    Listener(std::string label, Journal* journal) : label_(std::move(label)), journal_(journal) {}

    void Hear(int value) {
        journal_->add("hear", label_ + " " + std::to_string(value));
        if (onHear) onHear();
    }
    void HearToo(int value) { journal_->add("too", label_ + " " + std::to_string(value)); }

    std::function<void()> onHear;  // what the listener does in the middle of a raise

private:
    std::string label_;
    Journal* journal_;
};

class Events : public CoreTest {
protected:
    Listener* listener(const std::string& label) {
        return createObject(label)->addComponent<Listener>(label, &journal);
    }
};

TEST_F(Events, ListenersRunInTheOrderAddedAndNoneIsFine) {
    horn.raise(0);
    EXPECT_EQ(horn.listenerCount(), 0u);
    Listener* a = listener("A");
    Listener* b = listener("B");
    horn.add(b, &Listener::Hear);
    horn.add(a, &Listener::Hear);
    horn.add(b, &Listener::HearToo);
    horn.raise(7);
    EXPECT_EQ(journal.take(), (Lines{"hear B 7", "hear A 7", "too B 7"}));

    horn.remove(b, &Listener::Hear);     // only that operation of b goes
    horn.remove(a, &Listener::HearToo);  // never added: nothing happens
    horn.raise(8);
    EXPECT_EQ(journal.take(), (Lines{"hear A 8", "too B 8"}));
}

TEST_F(Events, ListenerRemovedDuringARaiseIsNotCalledAfterIt) {
    Listener* a = listener("A");
    Listener* b = listener("B");
    Listener* c = listener("C");
    horn.add(a, &Listener::Hear);
    horn.add(b, &Listener::Hear);
    horn.add(c, &Listener::Hear);
    a->onHear = [&] { horn.remove(c, &Listener::Hear); };
    b->onHear = [&] { horn.remove(b, &Listener::Hear); };
    horn.raise(1);
    EXPECT_EQ(journal.take(), (Lines{"hear A 1", "hear B 1"}));
    horn.raise(2);
    EXPECT_EQ(journal.take(), Lines{"hear A 2"});
    EXPECT_EQ(horn.listenerCount(), 1u);
}

TEST_F(Events, ListenerAddedDuringARaiseWaitsForTheNextOne) {
    Listener* a = listener("A");
    Listener* late = listener("Late");
    horn.add(a, &Listener::Hear);
    // Enough additions to make the list move in memory while it is being walked.
    a->onHear = [&] {
        for (int i = 0; i < 64; ++i) horn.add(late, &Listener::HearToo);
        a->onHear = nullptr;
    };
    horn.raise(1);
    EXPECT_EQ(journal.take(), Lines{"hear A 1"});
    horn.raise(2);
    const Lines second = journal.take();
    ASSERT_EQ(second.size(), 65u);
    EXPECT_EQ(second.front(), "hear A 2");
    EXPECT_EQ(second.back(), "too Late 2");
}

TEST_F(Events, ListenerOfARemovedObjectIsNeverCalled) {
    Listener* a = listener("A");
    Listener* b = listener("B");
    horn.add(a, &Listener::Hear);
    horn.add(b, &Listener::Hear);
    destroy(&b->object());
    horn.raise(1);  // still there until the end of the frame
    run(1);
    horn.raise(2);
    EXPECT_EQ(journal.take(), (Lines{"hear A 1", "hear B 1", "hear A 2"}));
    EXPECT_EQ(horn.listenerCount(), 1u);
}

TEST_F(Events, ListenerWhoseObjectGoesInTheMiddleOfARaiseIsSkipped) {
    // Loading a scene at once removes its objects on the spot, even while a raise is running.
    world.setBuildList({"Menu", "Drive"});
    Listener* b = nullptr;
    world.registerScene("Menu", [&](Engine& w, std::string_view) -> Result<void> {
        b = w.createObject("B")->addComponent<Listener>("B", &journal);
        return {};
    });
    world.registerScene("Drive", [](Engine&, std::string_view) -> Result<void> { return {}; });
    world.loadSceneNow("Menu");
    Listener* a = listener("A");
    keepAcrossSceneLoads(&a->object());
    horn.add(a, &Listener::Hear);
    horn.add(b, &Listener::Hear);
    horn.raise(1);  // every listener known to be live from here
    a->onHear = [&] {
        a->onHear = nullptr;
        world.loadSceneNow("Drive");
    };
    horn.raise(2);
    horn.raise(3);
    EXPECT_EQ(journal.take(), (Lines{"hear A 1", "hear B 1", "hear A 2", "hear A 3"}));
}

TEST_F(Events, ResetAndANewWorldStartClean) {
    Listener* a = listener("A");
    Listener* b = listener("B");
    horn.add(a, &Listener::Hear);
    horn.add(b, &Listener::Hear);
    // A reset in the middle of a raise ends that raise too.
    a->onHear = [] { detail::resetAllEvents(); };
    horn.raise(1);
    EXPECT_EQ(journal.take(), Lines{"hear A 1"});
    EXPECT_EQ(horn.listenerCount(), 0u);
    horn.raise(2);
    EXPECT_EQ(journal.take(), Lines{});

    a->onHear = nullptr;
    horn.add(a, &Listener::Hear);
    {
        Engine fresh;
        EXPECT_EQ(horn.listenerCount(), 0u);
    }
    horn.raise(3);
    EXPECT_EQ(journal.take(), Lines{});
}

// ---- Subscriptions ----

TEST_F(Events, SubscriptionRemovesItsListenerWhenItGoesOrIsReset) {
    Listener* a = listener("A");
    std::optional<Subscription> component = horn.subscribe(a, &Listener::Hear);
    Subscription code = horn.subscribe([this](int v) { journal.add("code", std::to_string(v)); });
    horn.raise(1);
    EXPECT_EQ(journal.take(), (Lines{"hear A 1", "code 1"}));

    Subscription moved = std::move(code);  // the listener follows the subscription, once
    component.reset();
    horn.raise(2);
    EXPECT_EQ(journal.take(), Lines{"code 2"});
    moved.reset();
    moved.reset();
    horn.raise(3);
    EXPECT_EQ(journal.take(), Lines{});
    EXPECT_EQ(horn.listenerCount(), 0u);
}

TEST_F(Events, SubscriptionEndedDuringARaiseIsNotCalledAfterIt) {
    std::optional<Subscription> later;
    Subscription first = horn.subscribe([&](int v) {
        journal.add("first", std::to_string(v));
        later.reset();
    });
    later = horn.subscribe([this](int v) { journal.add("later", std::to_string(v)); });
    horn.raise(1);
    EXPECT_EQ(journal.take(), Lines{"first 1"});
    EXPECT_EQ(horn.listenerCount(), 1u);
}

TEST_F(Events, SubscriptionMayOutliveItsEventOrAReset) {
    Subscription kept;
    {
        Event<int> local;
        kept = local.subscribe([](int) {});
    }
    kept.reset();  // the event is gone: nothing to remove, nothing touched

    Subscription afterReset = horn.subscribe([this](int) { journal.add("code", "heard"); });
    detail::resetAllEvents();
    Listener* a = listener("A");
    horn.add(a, &Listener::Hear);
    afterReset.reset();  // must not take another listener with it
    horn.raise(4);
    EXPECT_EQ(journal.take(), Lines{"hear A 4"});
}

// Always made at the same address, as a freed and then reallocated component often is.
class SameAddress : public Component {
public:
    static void* operator new(std::size_t size) {
        assert(size <= sizeof(slot_));
        (void)size;
        return slot_;
    }
    static void operator delete(void*) {}

    explicit SameAddress(bool tidy) : tidy_(tidy) {}
    void Hear(int) { ++heard; }
    static inline int heard = 0;

protected:
    void onEnable() override { horn.add(this, &SameAddress::Hear); }
    // The untidy one relies on removal to silence it.
    void onDisable() override {
        if (tidy_) horn.remove(this, &SameAddress::Hear);
    }

private:
    bool tidy_;
    alignas(std::max_align_t) static inline unsigned char slot_[256];
};

TEST_F(Events, RemovingAListenerDoesNotTakeTheEntryOfAnEarlierOccupantOfItsAddress) {
    SameAddress::heard = 0;
    SceneObject* first = createObject("First");
    SameAddress* untidy = first->addComponent<SameAddress>(false);
    destroy(first);  // it goes without unhooking; its entry stays behind, dead
    run(1);

    SceneObject* second = createObject("Second");
    SameAddress* tidy = second->addComponent<SameAddress>(true);
    ASSERT_EQ(static_cast<void*>(tidy), static_cast<void*>(untidy));
    horn.raise(1);
    EXPECT_EQ(SameAddress::heard, 1);
    second->setActive(false);
    horn.raise(2);
    EXPECT_EQ(SameAddress::heard, 1);
    EXPECT_EQ(horn.listenerCount(), 0u);
}

}  // namespace
}  // namespace ve::coretest
