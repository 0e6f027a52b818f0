#include "engine/world.h"

#include <algorithm>
#include <exception>

#include "platform/log.h"

namespace ve::detail {

namespace {

World* g_current = nullptr;

// Timers and timed waits compare accumulated floating-point time against a target; without a
// little slack, 0.1 s made of six 1/60 s frames would fall short by a rounding error.
constexpr double kTimeEpsilon = 1e-6;
constexpr int kMaxFixedStepsPerFrame = 8;
constexpr double kSmoothing = 0.2;

void collectSubtree(SceneObject* object, std::vector<SceneObject*>& out) {
    out.push_back(object);
    for (SceneObject* child : object->children()) collectSubtree(child, out);
}

// Objects of a subtree that are active in the hierarchy, parents before children.
void collectActive(SceneObject* object, std::vector<SceneObject*>& out) {
    if (!object->activeSelf()) return;
    out.push_back(object);
    for (SceneObject* child : object->children()) collectActive(child, out);
}

}  // namespace

World::World() : previous_(g_current) {
    g_current = this;
    resetAllEvents();
}

World::~World() {
    posted_->close();
    std::vector<SceneObject*> all = roots_;
    tearDown(all);
    for (auto& slot : routines_) {
        if (!slot->finished && slot->handle) slot->handle.destroy();
    }
    routines_.clear();
    routineIndex_.clear();
    owned_.clear();
    // Systems go last, newest first: a later system may use an earlier one.
    for (auto it = extensionOrder_.rbegin(); it != extensionOrder_.rend(); ++it) extensions_.erase(*it);
    resetAllEvents();
    g_current = previous_;
}

World& World::current() {
    if (!g_current) {
        std::fputs("fatal: no engine world exists\n", stderr);
        std::abort();
    }
    return *g_current;
}

bool World::exists() { return g_current != nullptr; }

template <class Fn>
void World::guarded(Component& c, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        log::exception(e, &c.object());
    } catch (...) {
        log::exception("unknown exception", &c.object());
    }
}

// ---------------------------------------------------------------------------------------------
// The frame. Every phase, in order:
//   1. time: frame count, scaled and unscaled frame time, time since start
//   2. start steps of components that became active and have not started
//   3. work posted from other threads, once every package's worker has run what it was given
//   4. fixed steps by the accumulator: fixedUpdate, then the physics step and its trigger and
//      collision reports (delivered after the step, never during it)
//   5. input: key changes and button presses of this frame
//   6. update
//   7. timers by name, then routines waiting on time, the next frame, a condition or a routine
//   8. drawing (front end only)
//   9. routines waiting for the end of the frame
//  10. removals that are due
//  11. a requested scene change: the old scene is torn down, the new one built, its awakes and
//      onEnables run; its starts run in phase 2 of the next frame
// With a time scale of 0, scaled time stands still and so do fixed steps, timers and timed waits.
// ---------------------------------------------------------------------------------------------
void World::frame(double unscaledDeltaTime) {
    ++frameCount_;
    unscaledDeltaTime_ = unscaledDeltaTime < 0.0 ? 0.0 : unscaledDeltaTime;
    deltaTime_ = unscaledDeltaTime_ * timeScale_;
    unscaledTime_ += unscaledDeltaTime_;
    time_ += deltaTime_;
    smoothDeltaTime_ = frameCount_ == 1 ? deltaTime_ : smoothDeltaTime_ + kSmoothing * (deltaTime_ - smoothDeltaTime_);
    keysDown_ = nextDown_;
    keysUp_ = nextUp_;
    nextDown_.reset();
    nextUp_.reset();

    runStarts();
    runPostedWork();
    runFixedSteps();
    runInput();
    runUpdates();
    runTimers();
    resumeRoutines(false);
    if (draw_) draw_();
    resumeRoutines(true);
    runRemovals();
    runSceneChange();
    compactRoutines();
}

void World::runStarts() {
    // The queue may grow while it runs: a component enabled by a start step starts in this phase too.
    for (std::size_t i = 0; i < startQueue_.size(); ++i) {
        Component* c = startQueue_[i].get();
        if (!c) continue;
        c->queuedForStart_ = false;
        if (!c->running_ || c->started_) continue;
        c->started_ = true;
        guarded(*c, [c] { c->start(); });
    }
    startQueue_.clear();
}

void PostQueue::post(std::function<void()> work) {
    const std::uint64_t lane = threads::currentLane();
    std::unique_lock lock(mutex_);
    if (closed_) {
        lock.unlock();  // the work's captures are released outside the lock
        return;
    }
    lanes_[lane].push_back(std::move(work));
}

void PostQueue::close() {
    std::map<std::uint64_t, std::vector<std::function<void()>>> dropped;
    std::lock_guard lock(mutex_);
    closed_ = true;
    dropped.swap(lanes_);
}

std::vector<std::function<void()>> PostQueue::take() {
    std::map<std::uint64_t, std::vector<std::function<void()>>> lanes;
    {
        std::lock_guard lock(mutex_);
        lanes.swap(lanes_);
    }
    std::vector<std::function<void()>> work;
    for (auto& [lane, items] : lanes) {
        for (auto& item : items) work.push_back(std::move(item));
    }
    return work;
}

void World::runPostedWork() {
    // What the packages' threads were handed before this point is answered now, so what runs here
    // is the same on every run with the same seed, however the threads were scheduled.
    threads::waitForWorkers();
    std::vector<std::function<void()>> work = posted_->take();
    for (auto& w : work) {
        try {
            w();
        } catch (const std::exception& e) {
            log::exception(e);
        }
    }
}

void World::runFixedSteps() {
    accumulator_ += deltaTime_;
    int steps = 0;
    while (accumulator_ + kTimeEpsilon >= fixedDeltaTime_ && fixedDeltaTime_ > 0.0) {
        if (steps == kMaxFixedStepsPerFrame) {
            accumulator_ = 0.0;  // a long stall: drop the backlog instead of spiralling
            break;
        }
        inFixedStep_ = true;
        const std::size_t n = updateList_.size();
        for (std::size_t i = 0; i < n; ++i) {
            Component* c = updateList_[i];
            if (c && c->started_) guarded(*c, [c] { c->fixedUpdate(); });
        }
        for (auto& stepper : fixedSteppers_) stepper(fixedDeltaTime_);
        inFixedStep_ = false;
        compactUpdateList();
        accumulator_ -= fixedDeltaTime_;
        ++steps;
    }
}

void World::runInput() {
    std::vector<std::function<void()>> actions;
    actions.swap(inputQueue_);
    for (auto& a : actions) {
        try {
            a();
        } catch (const std::exception& e) {
            log::exception(e);
        }
    }
}

void World::runUpdates() {
    const std::size_t n = updateList_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = updateList_[i];
        if (c && c->started_) guarded(*c, [c] { c->update(); });
    }
    compactUpdateList();
}

void World::compactUpdateList() {
    if (!updateListHoles_) return;
    std::size_t out = 0;
    for (std::size_t i = 0; i < updateList_.size(); ++i) {
        Component* c = updateList_[i];
        if (!c) continue;
        c->updateSlot_ = static_cast<std::int32_t>(out);
        updateList_[out++] = c;
    }
    updateList_.resize(out);
    updateListHoles_ = false;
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

void World::resumeRoutines(bool endOfFrame) {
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

void World::runRemovals() {
    for (auto& d : delayedRemovals_) {
        if (d.object && time_ + kTimeEpsilon >= d.when) {
            d.object->removalPending_ = true;
            removeQueue_.push_back(d.object);
            d.object.reset();
        }
    }
    std::erase_if(delayedRemovals_, [](const DelayedRemoval& d) { return !d.object; });
    // onDestroy may remove more objects; they go in this same phase.
    for (std::size_t i = 0; i < removeQueue_.size(); ++i) {
        ObjectRef ref = removeQueue_[i];
        if (SceneObject* o = ref.get()) removeNow(o);
    }
    removeQueue_.clear();
}

void World::runSceneChange() {
    if (pendingScene_ < 0) return;
    const int index = pendingScene_;
    pendingScene_ = -1;
    buildScene(index);
}

void World::keyEvent(Key key, bool down) {
    if (key == Key::Count) return;
    const std::size_t i = index(key);
    if (down) {
        nextDown_.set(i);
        keysHeld_.set(i);
    } else {
        nextUp_.set(i);
        keysHeld_.reset(i);
    }
}

void World::setApplicationPaused(bool paused) {
    const std::size_t n = updateList_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = updateList_[i];
        if (c) guarded(*c, [c, paused] { c->onApplicationPause(paused); });
    }
}

std::size_t World::runningComponentCount() const {
    return static_cast<std::size_t>(std::count_if(updateList_.begin(), updateList_.end(),
                                                  [](const Component* c) { return c != nullptr; }));
}

// ---- Objects ----

SceneObject* World::makeObject(std::string name, SceneObject* parent, bool isTemplate) {
    auto object = std::unique_ptr<SceneObject>(new SceneObject(*this, std::move(name), isTemplate));
    SceneObject* raw = object.get();
    owned_.emplace(raw, std::move(object));
    if (parent) {
        raw->template_ = parent->template_;
        raw->parent_ = parent;
        parent->children_.push_back(raw);
    } else if (!isTemplate) {
        roots_.push_back(raw);
    }
    if (batchDepth_ > 0 && !raw->template_) {
        raw->inBuild_ = true;
        batch_.push_back(raw);
    }
    return raw;
}

SceneObject* World::createObject(std::string name, SceneObject* parent) {
    return makeObject(std::move(name), parent, false);
}

SceneObject* World::createTemplate(std::string name, SceneObject* parent) {
    return makeObject(std::move(name), parent, true);
}

void World::beginBatch() { ++batchDepth_; }

std::vector<SceneObject*> World::endBatch() {
    if (--batchDepth_ > 0) return {};
    std::vector<SceneObject*> done;
    done.swap(batch_);
    for (SceneObject* o : done) o->inBuild_ = false;
    return done;
}

void World::runLifecycle(const std::vector<SceneObject*>& batch) {
    std::vector<Ref<Component>> comps;
    for (SceneObject* o : batch) {
        if (!o->alive() || !o->activeInHierarchy()) continue;
        for (auto& c : o->components_) comps.emplace_back(c.get());
    }
    for (auto& r : comps) {
        Component* c = r.get();
        if (c && !c->awoken_ && c->object().activeInHierarchy()) awake(*c);
    }
    for (auto& r : comps) {
        Component* c = r.get();
        if (c && c->enabled_ && !c->running_ && c->object().activeInHierarchy() && !c->object().removalPending_) {
            enable(*c);
        }
    }
}

SceneObject* World::cloneTree(const SceneObject& original, SceneObject* parent,
                              std::unordered_map<const SceneObject*, SceneObject*>& objects,
                              std::unordered_map<const Component*, Component*>& components) {
    SceneObject* copy = makeObject(original.name_, parent, false);
    copy->tag_ = original.tag_;
    copy->activeSelf_ = original.activeSelf_;
    copy->localPosition_ = original.localPosition_;
    copy->localRotation_ = original.localRotation_;
    copy->localScale_ = original.localScale_;
    objects.emplace(&original, copy);
    for (const auto& c : original.components_) {
        const TypeInfo* type = c->type();
        if (!type || !type->createComponent) {
            log::error("Cannot copy component of unregistered type on \"" + original.name_ + "\"");
            continue;
        }
        std::unique_ptr<Component> fresh = type->createComponent();
        fresh->enabled_ = c->enabled_;
        components.emplace(c.get(), fresh.get());
        copy->attach(std::move(fresh));
    }
    for (const SceneObject* child : original.children_) cloneTree(*child, copy, objects, components);
    return copy;
}

namespace {
class MapOfCopy final : public CopyMap {
public:
    MapOfCopy(const std::unordered_map<const SceneObject*, SceneObject*>& objects,
              const std::unordered_map<const Component*, Component*>& components)
        : objects_(objects), components_(components) {}
    SceneObject* map(SceneObject* original) const override {
        auto it = objects_.find(original);
        return it == objects_.end() ? original : it->second;
    }
    Component* map(Component* original) const override {
        auto it = components_.find(original);
        return it == components_.end() ? original : it->second;
    }

private:
    const std::unordered_map<const SceneObject*, SceneObject*>& objects_;
    const std::unordered_map<const Component*, Component*>& components_;
};
}  // namespace

SceneObject* World::copyWithFields(const SceneObject& original, SceneObject* parent) {
    std::unordered_map<const SceneObject*, SceneObject*> objects;
    std::unordered_map<const Component*, Component*> components;
    SceneObject* copy = cloneTree(original, parent, objects, components);
    const MapOfCopy map(objects, components);
    for (auto [from, to] : components) {
        for (const FieldInfo& f : from->type()->fields) {
            f.copy(static_cast<void*>(to), static_cast<const void*>(from), map);
        }
    }
    return copy;
}

SceneObject* World::instantiate(const SceneObject& original, SceneObject* parent) {
    // The copy keeps the original's local position and rotation, now relative to parent.
    beginBatch();
    SceneObject* copy = copyWithFields(original, parent);
    runLifecycle(endBatch());
    return copy;
}

SceneObject* World::instantiate(const SceneObject& original, Vec3 position, Quat rotation, SceneObject* parent) {
    beginBatch();
    SceneObject* copy = copyWithFields(original, parent);
    // With a parent too, position and rotation are world values.
    copy->setPositionAndRotation(position, rotation);
    runLifecycle(endBatch());
    return copy;
}

void World::destroy(SceneObject* object, double delaySeconds) {
    if (!object || !object->alive() || object->template_) return;
    if (delaySeconds > 0.0) {
        delayedRemovals_.push_back({ObjectRef(object), time_ + delaySeconds});
        return;
    }
    if (object->removalPending_) return;
    object->removalPending_ = true;
    removeQueue_.emplace_back(object);
}

void World::keepAcrossSceneLoads(SceneObject* object) {
    if (!object) return;
    SceneObject* root = object;
    while (root->parent_) root = root->parent_;
    root->survive_ = true;
}

void World::removeRoot(SceneObject* object) { std::erase(roots_, object); }

void World::moveRootToEnd(SceneObject* object) {
    removeRoot(object);
    roots_.push_back(object);
}

void World::removeNow(SceneObject* object) {
    std::vector<SceneObject*> subtree;
    collectSubtree(object, subtree);
    for (SceneObject* o : subtree) {
        for (auto& c : o->components_) {
            if (c->running_) disable(*c);
        }
    }
    for (SceneObject* o : subtree) {
        for (auto& c : o->components_) {
            stopRoutinesOf(*c);
            if (c->awoken_ && !c->destroyed_) {
                c->destroyed_ = true;
                Component* raw = c.get();
                guarded(*raw, [raw] { raw->onDestroy(); });
            }
        }
    }
    // An onDestroy may have reparented or removed parts of the tree; take it again.
    subtree.clear();
    if (!object->alive()) return;
    collectSubtree(object, subtree);
    if (object->parent_) {
        std::erase(object->parent_->children_, object);
        object->parent_ = nullptr;
    } else {
        removeRoot(object);
    }
    for (SceneObject* o : subtree) {
        for (auto& c : o->components_) c->markRemoved();
        o->markRemoved();
    }
    for (SceneObject* o : subtree) {
        o->children_.clear();
        owned_.erase(o);
    }
}

void World::tearDown(const std::vector<SceneObject*>& roots) {
    std::vector<SceneObject*> all;
    for (SceneObject* r : roots) collectSubtree(r, all);
    // Every component of the scene is disabled first, then every one is removed.
    for (SceneObject* o : all) {
        for (auto& c : o->components_) {
            if (c->running_) disable(*c);
        }
    }
    for (SceneObject* o : all) {
        for (auto& c : o->components_) stopRoutinesOf(*c);
    }
    for (SceneObject* o : all) {
        for (auto& c : o->components_) {
            if (c->awoken_ && !c->destroyed_) {
                c->destroyed_ = true;
                Component* raw = c.get();
                guarded(*raw, [raw] { raw->onDestroy(); });
            }
        }
    }
    for (SceneObject* r : roots) {
        if (r->alive()) removeNow(r);
    }
}

// ---- Lifecycle ----

void World::activate(SceneObject& root) {
    std::vector<SceneObject*> objects;
    collectActive(&root, objects);
    runLifecycle(objects);
}

void World::deactivate(SceneObject& root) {
    // Everything below root that was active in the hierarchy before the switch.
    std::vector<SceneObject*> objects;
    std::function<void(SceneObject*)> walk = [&](SceneObject* o) {
        objects.push_back(o);
        for (SceneObject* child : o->children_) {
            if (child->activeSelf_) walk(child);
        }
    };
    walk(&root);
    for (SceneObject* o : objects) {
        for (auto& c : o->components_) {
            if (c->running_) disable(*c);
        }
    }
    for (SceneObject* o : objects) {
        for (auto& c : o->components_) stopRoutinesOf(*c);
    }
}

void World::awake(Component& c) {
    c.awoken_ = true;
    guarded(c, [&c] { c.awake(); });
}

void World::enable(Component& c) {
    c.running_ = true;
    c.updateSlot_ = static_cast<std::int32_t>(updateList_.size());
    updateList_.push_back(&c);
    if (!c.started_ && !c.queuedForStart_) {
        c.queuedForStart_ = true;
        startQueue_.emplace_back(&c);
    }
    guarded(c, [&c] { c.onEnable(); });
}

void World::disable(Component& c) {
    c.running_ = false;
    if (c.updateSlot_ >= 0) {
        updateList_[static_cast<std::size_t>(c.updateSlot_)] = nullptr;
        c.updateSlot_ = -1;
        updateListHoles_ = true;
    }
    guarded(c, [&c] { c.onDisable(); });
}

void World::onActiveChanged(SceneObject& object, bool wasActive) {
    if (object.template_ || object.inBuild_ || !object.alive()) return;
    const bool nowActive = object.activeInHierarchy();
    if (!wasActive && nowActive) activate(object);
    if (wasActive && !nowActive) deactivate(object);
}

void World::onEnabledChanged(Component& c) {
    SceneObject& o = c.object();
    if (o.template_ || o.inBuild_ || c.destroyed_ || !o.activeInHierarchy()) return;
    if (c.enabled_ && !c.running_) {
        if (!c.awoken_) awake(c);
        if (c.enabled_ && !c.running_ && o.activeInHierarchy()) enable(c);
    } else if (!c.enabled_ && c.running_) {
        disable(c);
    }
}

void World::onAttached(Component& c) {
    SceneObject& o = c.object();
    if (o.template_ || o.inBuild_ || !o.activeInHierarchy()) return;
    awake(c);
    if (c.enabled_ && !c.running_ && o.activeInHierarchy()) enable(c);
}

void World::onParentChanged(SceneObject& object, SceneObject* /*oldParent*/, bool wasActive) {
    onActiveChanged(object, wasActive);
}

// ---- Timers ----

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

// ---- Routines ----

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

// ---- Scenes ----

void World::registerScene(std::string name, SceneBuilder builder) {
    sceneBuilders_[std::move(name)] = std::move(builder);
}

void World::loadScene(std::string_view name) {
    auto it = std::find(buildList_.begin(), buildList_.end(), name);
    if (it == buildList_.end()) {
        log::error("Scene \"" + std::string(name) + "\" is not in the build list; nothing was loaded");
        return;
    }
    pendingScene_ = static_cast<int>(it - buildList_.begin());
}

void World::loadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
        log::error("No scene at build index " + std::to_string(buildIndex) + "; nothing was loaded");
        return;
    }
    pendingScene_ = buildIndex;
}

void World::loadSceneNow(std::string_view name) {
    loadScene(name);
    runSceneChange();
}

bool World::buildScene(int buildIndex) {
    const std::string& name = buildList_[static_cast<std::size_t>(buildIndex)];
    std::vector<SceneObject*> old;
    for (SceneObject* r : roots_) {
        if (!r->survive_) old.push_back(r);
    }
    beginBatch();
    Result<void> built = makeError("no builder for this scene");
    auto own = sceneBuilders_.find(name);
    if (own != sceneBuilders_.end()) {
        built = own->second(*this, name);
    } else if (sceneBuilder_) {
        built = sceneBuilder_(*this, name);
    }
    std::vector<SceneObject*> batch = endBatch();
    if (!built) {
        // The new scene is not loaded; the old one stays as it was.
        log::error("Scene \"" + name + "\" could not be loaded: " + built.error().message);
        // Through refs: removing a top-level object frees its children, which come later in the batch.
        std::vector<ObjectRef> tops;
        for (SceneObject* o : batch) {
            if (!o->parent_) tops.emplace_back(o);
        }
        for (const ObjectRef& top : tops) {
            if (SceneObject* o = top.get()) removeNow(o);
        }
        return false;
    }
    // Removals asked for before or during the teardown stay queued: a kept object among them
    // still goes at the end of the next frame, and the torn-down ones already read as none.
    tearDown(old);
    activeSceneName_ = name;
    activeSceneIndex_ = buildIndex;
    runLifecycle(batch);
    return true;
}

}  // namespace ve::detail
