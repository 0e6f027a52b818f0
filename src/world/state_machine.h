#pragma once
// A small finite-state-machine framework. A State is a named, numbered bundle of four handler
// lists (begin, every frame, every physics step, end); a StateMachine component runs the current
// state's lists and changes state only when the state being left agrees.
//
//     IdleState = std::make_shared<FSM::State>("Idle", 0);
//     IdleState->OnBegin.subscribe(this, &MyMachine::IdleState_OnBegin);
//     UpdateState(IdleState);

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/ref.h"

namespace FSM {

class State;
using StatePtr = std::shared_ptr<State>;

// A refused transition.
class InvalidOperationException : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// A list of handlers run in subscription order. A handler is an object and one of its member
// functions (the pair is what unsubscribe looks for), or any callable, which subscribe numbers
// for its own unsubscribe. A handler whose scene object or component was removed is skipped.
template <class R, class... Args>
class Multicast {
public:
    using Token = std::uint64_t;

    template <class C>
    void subscribe(C* target, R (C::*method)(Args...)) {
        Handler h;
        h.key = Key{target, memberKey(method)};
        h.call = [target, method](Args... args) { return (target->*method)(args...); };
        if constexpr (std::is_base_of_v<ve::Live, C>) h.life = target->liveness();
        handlers_.push_back(std::move(h));
    }
    template <class C>
    void unsubscribe(C* target, R (C::*method)(Args...)) {
        removeFirst(Key{target, memberKey(method)});
    }

    template <class Fn>
    Token subscribe(Fn fn) {
        Handler h;
        h.key = Key{nullptr, ++lastToken_};
        h.call = std::move(fn);
        handlers_.push_back(std::move(h));
        return lastToken_;
    }
    void unsubscribe(Token token) { removeFirst(Key{nullptr, token}); }

    bool empty() const {
        for (const Handler& h : handlers_) {
            if (live(h)) return false;
        }
        return true;
    }

    // Runs every handler; yields the last one's answer (a value-initialised R when none ran).
    // A handler subscribed during the run waits for the next one.
    R invoke(Args... args) {
        const std::vector<Handler> snapshot = handlers_;
        if constexpr (std::is_void_v<R>) {
            for (const Handler& h : snapshot) {
                if (live(h)) h.call(args...);
            }
        } else {
            R last{};
            for (const Handler& h : snapshot) {
                if (live(h)) last = h.call(args...);
            }
            return last;
        }
    }

private:
    struct Key {
        const void* target = nullptr;
        std::uint64_t id = 0;
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct Handler {
        Key key;
        std::function<R(Args...)> call;
        std::shared_ptr<ve::detail::Liveness> life;
    };

    static bool live(const Handler& h) { return !h.life || h.life->alive; }

    // Member-function pointers have no order or hash; each distinct one gets a number once.
    template <class C>
    static std::uint64_t memberKey(R (C::*method)(Args...)) {
        static std::vector<R (C::*)(Args...)> known;
        for (std::size_t i = 0; i < known.size(); ++i) {
            if (known[i] == method) return (i + 1) | kMemberBit;
        }
        known.push_back(method);
        return known.size() | kMemberBit;
    }
    static constexpr std::uint64_t kMemberBit = std::uint64_t{1} << 63;

    void removeFirst(const Key& key) {
        for (auto it = handlers_.begin(); it != handlers_.end(); ++it) {
            if (it->key == key) {
                handlers_.erase(it);
                return;
            }
        }
    }

    std::vector<Handler> handlers_;
    Token lastToken_ = 0;
};

class State {
public:
    State() = default;
    explicit State(std::string name) : _name(std::move(name)) {}
    State(std::string name, std::int32_t id) : _id(id), _name(std::move(name)) {}

    std::int32_t Id() const { return _id; }
    // Empty for a state made without a name.
    const std::string& Name() const { return _name; }

    Multicast<void> OnBegin;
    Multicast<void> OnUpdate;
    Multicast<void> OnFixedUpdate;
    // Asked when the machine wants to leave this state for the one given; the last handler's
    // answer permits or refuses.
    Multicast<bool, const State&> OnEnd;

    // "[id][name]".
    std::string ToString() const;

    void Begin();
    void Update();
    void FixedUpdate();
    // True when OnEnd has no handler.
    bool End(const State& newState);

private:
    std::int32_t _id = 0;
    std::string _name;
};

// The text form of a state, or of no state (the empty text).
std::string ToString(const State* state);

class StateMachine : public ve::Component {
public:
    // Read-only views for inspection (the headless runner's print); null before the first state.
    const State* current() const { return currenState_.get(); }
    const State* previous() const { return previousState_.get(); }

protected:
    const StatePtr& CurrenState() const { return currenState_; }
    void CurrenState(StatePtr state) { currenState_ = std::move(state); }
    const StatePtr& PreviousState() const { return previousState_; }
    void PreviousState(StatePtr state) { previousState_ = std::move(state); }

    // Builds the machine's states and enters the first one; empty here.
    virtual void SetupStateHandlers() {}

    // A guarded transition. Throws InvalidOperationException, and changes nothing, when the current
    // state refuses, when there is no state to go to, or when asked from inside an end handler
    // (the state being left is still deciding).
    void UpdateState(const StatePtr& newState);
    void UpdateToPreviousState();
    bool EndPreviusState(const State& newState);

    void start() override;
    void update() override;
    void fixedUpdate() override;

private:
    [[noreturn]] void refuse(const State* newState) const;

    StatePtr currenState_;
    StatePtr previousState_;
    bool askingEnd_ = false;
};

}  // namespace FSM
