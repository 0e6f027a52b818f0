// Routines: coroutines owned by a component, resumed in the frame phase their wait names.

#include "engine/world.h"

#include <memory>

#include "platform/log.h"

namespace ve::detail {

// Runs the routine at once, up to its first wait. The slot goes into the index and the list before
// that first resume, because the body may already suspend or stop itself by id. The ref carries
// just the id, so it can be returned even when the routine ended during this first run.
RoutineRef World::startRoutine(Component& owner, Routine routine) {
    SceneObject& o = owner.object();
    if (o.template_ || !o.alive() || !o.activeInHierarchy()) {
        log::error("Cannot start a routine on \"" + o.name() + "\": the object is not active", &o);
        return RoutineRef{};
    }
    auto slot = std::make_unique<RoutineSlot>();
    slot->id = nextRoutineId_++;
    slot->owner = &owner;
    slot->ownerLife = owner.liveness();
    slot->handle = routine.release();
    slot->handle.promise().slot = slot.get();
    RoutineSlot& s = *slot;
    routineIndex_.emplace(s.id, slot.get());
    routines_.push_back(std::move(slot));
    owner.routines_.push_back(s.id);
    const RoutineRef ref(s.id);
    resume(s);
    return ref;
}

void World::resume(RoutineSlot& slot) {
    // Cleared before the body runs, because suspendRoutine writes the next wait while it runs;
    // clearing it afterwards would lose that wait, and the routine would never come due.
    slot.wait = RoutineSlot::Wait::None;
    slot.executing = true;
    slot.handle.resume();
    slot.executing = false;
    if (slot.handle.done() || slot.stopRequested) finishRoutine(slot);
}

void World::suspendRoutine(Routine::Handle handle, RoutineSlot::Wait wait, double seconds,
                           std::function<bool()> condition, std::uint64_t waitingFor) {
    RoutineSlot* slot = handle.promise().slot;
    slot->wait = wait;
    slot->wakeTime = time_ + seconds;
    slot->suspendedFrame = frameCount_;
    slot->condition = std::move(condition);
    slot->waitingFor = waitingFor;
}

void World::forgetRoutineOfOwner(RoutineSlot& slot) {
    if (slot.ownerLife->alive) std::erase(slot.owner->routines_, slot.id);
}

void World::finishRoutine(RoutineSlot& slot) {
    // Destroying the frame runs destructors, which may stop the same routine again; the flag is
    // set first, so that second call returns here. The slot stays in routines_ until
    // compactRoutines, so a pass walking the list keeps its entries.
    if (slot.finished) return;
    slot.finished = true;
    forgetRoutineOfOwner(slot);
    slot.handle.destroy();
    slot.handle = {};
    routineIndex_.erase(slot.id);
}

void World::stopRoutine(std::uint64_t id) {
    auto it = routineIndex_.find(id);
    if (it == routineIndex_.end()) return;
    RoutineSlot& slot = *it->second;
    if (slot.executing) {
        // A routine that stops itself: its frame is destroyed once it has suspended.
        slot.stopRequested = true;
        return;
    }
    finishRoutine(slot);
}

void World::stopRoutinesOf(Component& owner) {
    // A copy, because finishRoutine erases ids from owner.routines_ during the loop.
    const std::vector<std::uint64_t> ids = owner.routines_;
    for (std::uint64_t id : ids) stopRoutine(id);
}

bool World::routineRunning(std::uint64_t id) const {
    auto it = routineIndex_.find(id);
    return it != routineIndex_.end() && !it->second->finished && !it->second->stopRequested;
}

void World::compactRoutines() {
    std::erase_if(routines_, [](const std::unique_ptr<RoutineSlot>& s) { return s->finished; });
}

void World::resumeRoutines(bool endOfFrame) {
    // The count is taken once, so routines started during the pass wait for a later one. Slots are
    // held by pointer, so the reference below survives growth of the list.
    const std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n; ++i) {
        RoutineSlot& slot = *routines_[i];
        if (slot.finished || slot.executing) continue;
        if (!slot.ownerLife->alive) {
            // Started after its owner's routines were stopped (from onDestroy, say): it must not
            // run on inside a removed component.
            finishRoutine(slot);
            continue;
        }
        using W = RoutineSlot::Wait;
        if (endOfFrame != (slot.wait == W::EndOfFrame)) continue;
        bool due = false;
        // A wait begun in frame 10 is due in frame 11 at the earliest, even one of 0 seconds.
        // EndOfFrame does not need this test: a pass visits each slot once.
        const bool laterFrame = frameCount_ > slot.suspendedFrame;
        switch (slot.wait) {
            case W::None: break;
            case W::Seconds: due = laterFrame && time_ + kTimeEpsilon >= slot.wakeTime; break;
            case W::NextFrame: due = laterFrame; break;
            case W::EndOfFrame: due = true; break;
            case W::Condition: due = laterFrame && slot.condition(); break;
            case W::Routine: due = laterFrame && !routineRunning(slot.waitingFor); break;
        }
        if (due) resume(slot);
    }
}

}  // namespace ve::detail
