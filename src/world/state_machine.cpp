#include "world/state_machine.h"

#include <fmt/format.h>

namespace FSM {

// ---- State ----

std::string State::ToString() const { return fmt::format("[{0}][{1}]", _id, _name); }

std::string ToString(const State* state) { return state ? state->ToString() : std::string(); }

void State::Begin() {
    if (!OnBegin.empty()) OnBegin.invoke();
}

void State::Update() {
    if (!OnUpdate.empty()) OnUpdate.invoke();
}

void State::FixedUpdate() {
    if (!OnFixedUpdate.empty()) OnFixedUpdate.invoke();
}

bool State::End(const State& newState) {
    if (OnEnd.empty()) return true;
    return OnEnd.invoke(newState);
}

// ---- StateMachine ----

void StateMachine::refuse(const State* newState) const {
    throw InvalidOperationException(fmt::format("Can not make transition from CurrentState:{0} to NewState:{1}",
                                                ToString(currenState_.get()), ToString(newState)));
}

bool StateMachine::EndPreviusState(const State& newState) {
    if (!currenState_) return true;
    // While the state being left decides, it is still current: a transition asked for by its end
    // handler would run before the answer and be overwritten by it.
    struct Asking {
        bool& flag;
        explicit Asking(bool& f) : flag(f) { flag = true; }
        ~Asking() { flag = false; }
    } asking(askingEnd_);
    return currenState_->End(newState);
}

void StateMachine::UpdateState(const StatePtr& newState) {
    // A copy: the argument may be PreviousState itself, which the transition overwrites.
    const StatePtr next = newState;
    if (askingEnd_ || !next) refuse(next.get());
    if (!EndPreviusState(*next)) refuse(next.get());
    previousState_ = currenState_;
    currenState_ = next;
    next->Begin();
}

void StateMachine::UpdateToPreviousState() { UpdateState(previousState_); }

void StateMachine::start() { SetupStateHandlers(); }

void StateMachine::update() {
    if (const StatePtr current = currenState_) current->Update();
}

void StateMachine::fixedUpdate() {
    if (const StatePtr current = currenState_) current->FixedUpdate();
}

}  // namespace FSM
