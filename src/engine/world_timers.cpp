// Timers: operations called by name after a delay, once or repeatedly, in scaled time.

#include "engine/world.h"

#include <algorithm>
#include <string>

#include "platform/log.h"
#include "platform/reflect.h"

namespace ve::detail {

void World::addTimer(Component& owner, std::string_view operation, double firstDelay, double period) {
    const TypeInfo* type = owner.type();
    const OperationInfo* op = type ? type->operation(operation) : nullptr;
    if (!op || op->arg != ArgKind::None) {
        log::error("No operation " + std::string(owner.typeName()) + "." + std::string(operation) +
                       " without arguments to call by name",
                   &owner.object());
        return;
    }
    timers_.push_back(Timer{&owner, owner.liveness(), op, time_ + std::max(0.0, firstDelay), period});
}

void World::cancelTimers(const Component& owner, std::string_view operation, bool all) {
    for (auto& t : timers_) {
        if (t.owner == &owner && (all || t.operation->name == operation)) t.cancelled = true;
    }
}

bool World::hasTimer(const Component& owner, std::string_view operation) const {
    return std::any_of(timers_.begin(), timers_.end(), [&](const Timer& t) {
        return !t.cancelled && t.owner == &owner && t.ownerLife->alive && t.operation->name == operation;
    });
}

void World::runTimers() {
    // Timers count scaled time; while it stands still not even a timer due now fires.
    if (timeScale_ <= 0.0) return;
    const std::size_t n = timers_.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Copy what the call needs: the call may add timers and reallocate the list.
        Timer& t = timers_[i];
        if (t.cancelled) continue;
        if (!t.ownerLife->alive) {
            t.cancelled = true;
            continue;
        }
        if (time_ + kTimeEpsilon < t.next) continue;
        Component* owner = t.owner;
        const OperationInfo* op = t.operation;
        if (t.period > 0.0) {
            t.next += t.period;
        } else {
            t.cancelled = true;
        }
        guarded(*owner, [owner, op] { op->invoke(*owner, OperationArg{}); });
    }
    std::erase_if(timers_, [](const Timer& t) { return t.cancelled; });
}

}  // namespace ve::detail
