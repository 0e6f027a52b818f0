#pragma once
// Static multicast events. A listener is a component and one of its operations:
//
//     static inline ve::Event<ve::SceneObject*> pointReached;
//     void onEnable() override { pointReached.add(this, &Halts::OnReached); }
//     void onDisable() override { pointReached.remove(this, &Halts::OnReached); }
//
// Listeners run in the order added. A listener removed during a raise is not called after its
// removal; one added during a raise waits for the next raise. A listener whose component was
// removed is never called. Raising with no listener does nothing.

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/object.h"
#include "platform/ref.h"

namespace ve {

namespace detail {

class EventBase {
public:
    EventBase();
    virtual ~EventBase();
    EventBase(const EventBase&) = delete;
    EventBase& operator=(const EventBase&) = delete;
    virtual void clear() = 0;
};

// Clears the listeners of every event in the process, so each test starts clean.
void resetAllEvents();

}  // namespace detail

template <class... Args>
class Event final : public detail::EventBase {
public:
    Event() = default;

    template <class C>
    void add(C* target, void (C::*operation)(Args...)) {
        listeners_.push_back(makeListener(target, operation));
    }

    template <class C>
    void remove(C* target, void (C::*operation)(Args...)) {
        const Listener key = makeListener(target, operation);
        for (auto& l : listeners_) {
            // The liveness token tells this component apart from a removed one that had the same
            // address and never took its listener out.
            if (!l.removed && l.life == key.life && l.fn == key.fn) {
                l.removed = true;
                pendingRemovals_ = true;
                break;
            }
        }
        compactUnlessRaising();
    }

    void raise(Args... args) {
        const std::size_t count = listeners_.size();
        ++raiseDepth_;
        for (std::size_t i = 0; i < count; ++i) {
            // Index, not iterator: a listener may add listeners (which reallocates) during the call.
            const Listener& l = listeners_[i];
            if (l.removed) continue;
            if (!l.life->alive) {
                pendingRemovals_ = true;  // dropped after the raise, so dead listeners do not pile up
                continue;
            }
            (l.target->*l.fn)(args...);
        }
        --raiseDepth_;
        compactUnlessRaising();
    }

    std::size_t listenerCount() const {
        std::size_t n = 0;
        for (const auto& l : listeners_) n += (!l.removed && l.life->alive) ? 1 : 0;
        return n;
    }

    void clear() override {
        if (raiseDepth_ > 0) {
            for (auto& l : listeners_) l.removed = true;
            pendingRemovals_ = true;
        } else {
            listeners_.clear();
        }
    }

private:
    // The operation as a member of Component: one call through it, no thunk in between.
    using Operation = void (Component::*)(Args...);

    struct Listener {
        Component* target;
        std::shared_ptr<detail::Liveness> life;
        Operation fn;
        bool removed = false;
    };

    template <class C>
    static Listener makeListener(C* target, void (C::*operation)(Args...)) {
        static_assert(std::is_base_of_v<Component, C>, "a listener is a component and one of its operations");
        return Listener{target, target->liveness(), static_cast<Operation>(operation), false};
    }

    void compactUnlessRaising() {
        if (raiseDepth_ > 0 || !pendingRemovals_) return;
        std::erase_if(listeners_, [](const Listener& l) { return l.removed || !l.life->alive; });
        pendingRemovals_ = false;
    }

    std::vector<Listener> listeners_;
    int raiseDepth_ = 0;
    bool pendingRemovals_ = false;
};

}  // namespace ve
