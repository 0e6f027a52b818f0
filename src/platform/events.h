#pragma once
// Static multicast events. A listener is a component and one of its operations:
//
//     static inline ve::Event<ve::SceneObject*> pointReached;
//     void onEnable() override { pointReached.add(this, &Halts::OnReached); }
//     void onDisable() override { pointReached.remove(this, &Halts::OnReached); }
//
// Code that is not a component, or that wants the removal tied to a lifetime, holds a
// subscription instead; the listener goes when the subscription does:
//
//     ve::Subscription changed_ = slider.valueChanged().subscribe([this](float v) { show(v); });
//
// Listeners run in the order added. A listener removed during a raise is not called after its
// removal; one added during a raise waits for the next raise. A listener whose component was
// removed is never called. Raising with no listener does nothing.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/object.h"
#include "platform/ref.h"

namespace ve {

namespace detail {

class EventBase;

// What a subscription holds of its event: it reads as gone once the event is destroyed.
struct EventAnchor {
    EventBase* event;
};

class EventBase {
public:
    EventBase();
    virtual ~EventBase();
    EventBase(const EventBase&) = delete;
    EventBase& operator=(const EventBase&) = delete;
    virtual void clear() = 0;
    virtual void removeListener(std::uint64_t id) = 0;

protected:
    std::shared_ptr<EventAnchor> anchor_ = std::make_shared<EventAnchor>(EventAnchor{this});
};

// Clears the listeners of every event in the process, so each test starts clean.
void resetAllEvents();

}  // namespace detail

// Owns one listener of an event and removes it when it goes (or on reset). Safe to outlive the event.
class Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::EventAnchor> event, std::uint64_t id) : event_(std::move(event)), id_(id) {}
    ~Subscription() { reset(); }
    Subscription(Subscription&& other) noexcept
        : event_(std::move(other.event_)), id_(std::exchange(other.id_, 0)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            reset();
            event_ = std::move(other.event_);
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

    void reset() {
        if (auto anchor = event_.lock(); anchor && id_ != 0) anchor->event->removeListener(id_);
        event_.reset();
        id_ = 0;
    }

private:
    std::weak_ptr<detail::EventAnchor> event_;
    std::uint64_t id_ = 0;
};

template <class... Args>
class Event final : public detail::EventBase {
public:
    Event() = default;

    template <class C>
    void add(C* target, void (C::*operation)(Args...)) {
        listeners_.push_back(makeListener(target, operation));
    }

    // A component's operation, or any callable, as a listener for as long as the subscription lives.
    template <class C>
    [[nodiscard]] Subscription subscribe(C* target, void (C::*operation)(Args...)) {
        listeners_.push_back(makeListener(target, operation));
        return Subscription(anchor_, listeners_.back().id);
    }
    [[nodiscard]] Subscription subscribe(std::function<void(Args...)> call) {
        listeners_.push_back(Listener{nullptr, nullptr, nullptr, std::move(call), nextId_++, false});
        return Subscription(anchor_, listeners_.back().id);
    }

    template <class C>
    void remove(C* target, void (C::*operation)(Args...)) {
        const Listener key = makeListener(target, operation);
        for (auto& l : listeners_) {
            // The liveness token tells this component apart from a removed one that had the same
            // address and never took its listener out.
            if (!l.removed && l.target && l.life == key.life && l.fn == key.fn) {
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
            if (!alive(l)) {
                pendingRemovals_ = true;  // dropped after the raise, so dead listeners do not pile up
                continue;
            }
            if (l.target) {
                (l.target->*l.fn)(args...);
            } else {
                // A copy: the call may subscribe more listeners, which reallocates the list.
                const std::function<void(Args...)> call = l.call;
                call(args...);
            }
        }
        --raiseDepth_;
        compactUnlessRaising();
    }

    std::size_t listenerCount() const {
        std::size_t n = 0;
        for (const auto& l : listeners_) n += (!l.removed && alive(l)) ? 1 : 0;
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

    void removeListener(std::uint64_t id) override {
        for (auto& l : listeners_) {
            if (l.id == id && !l.removed) {
                l.removed = true;
                pendingRemovals_ = true;
                break;
            }
        }
        compactUnlessRaising();
    }

private:
    // The operation as a member of Component: one call through it, no thunk in between.
    using Operation = void (Component::*)(Args...);

    // Either a component and its operation (target set), or a callable owned by a subscription.
    struct Listener {
        Component* target;
        std::shared_ptr<detail::Liveness> life;
        Operation fn;
        std::function<void(Args...)> call;
        std::uint64_t id;
        bool removed = false;
    };

    static bool alive(const Listener& l) { return !l.life || l.life->alive; }

    template <class C>
    Listener makeListener(C* target, void (C::*operation)(Args...)) {
        static_assert(std::is_base_of_v<Component, C>, "a listener is a component and one of its operations");
        return Listener{target, target->liveness(), static_cast<Operation>(operation), {}, nextId_++, false};
    }

    void compactUnlessRaising() {
        if (raiseDepth_ > 0 || !pendingRemovals_) return;
        std::erase_if(listeners_, [](const Listener& l) { return l.removed || !alive(l); });
        pendingRemovals_ = false;
    }

    std::vector<Listener> listeners_;
    std::uint64_t nextId_ = 1;
    int raiseDepth_ = 0;
    bool pendingRemovals_ = false;
};

}  // namespace ve
