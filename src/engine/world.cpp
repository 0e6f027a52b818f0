#include "engine/world.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "engine/physics/physics_world.h"
#include "engine/post_queue.h"
#include "engine/widgets/focus.h"
#include "platform/input.h"
#include "platform/log.h"

namespace ve::detail {

namespace {

World* g_current = nullptr;

constexpr int kMaxFixedStepsPerFrame = 8;
constexpr double kSmoothing = 0.2;

// Work queued for the frame (posted from other threads, input) belongs to no component: a failure
// is logged without an object, and the rest of the queue still runs.
void runQueued(std::vector<std::function<void()>>& queue) {
    std::vector<std::function<void()>> work;
    work.swap(queue);
    for (auto& w : work) {
        try {
            w();
        } catch (const std::exception& e) {
            log::exception(e);
        } catch (...) {
            log::exception("unknown exception");
        }
    }
}

}  // namespace

World::World() : posted_(std::make_shared<PostQueue>()), previous_(g_current) {
    g_current = this;
    resetAllEvents();
}

World::~World() {
    posted_->close();
    std::vector<SceneObject*> all = roots();
    tearDown(all);
    for (auto& slot : routines_) {
        if (!slot->finished && slot->handle) slot->handle.destroy();
    }
    routines_.clear();
    routineIndex_.clear();
    owned_.clear();
    // Systems go last, newest first: a later system may use an earlier one.
    // Each leaves the list before it goes, as a system that is being torn down cannot be asked for.
    while (!extensions_.empty()) {
        std::shared_ptr<void> last = std::move(extensions_.back().state);
        extensions_.pop_back();
        last.reset();
    }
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

// ---------------------------------------------------------------------------------------------
// The frame. Every phase, in order:
//   1. time: frame count, scaled and unscaled frame time, time since start
//   2. start steps of components that became active and have not started
//   3. work posted from other threads, once every package's worker has run what it was given
//   4. fixed steps by the accumulator: fixedUpdate, then the physics step, which delivers its
//      trigger and collision reports after the step, never during it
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
    // A frame run from inside a frame (from an update, say) would run every phase out of order.
    if (inFrame_) {
        std::fputs("fatal: World::frame was called from inside a frame\n", stderr);
        std::abort();
    }
    inFrame_ = true;
    advanceTime(unscaledDeltaTime);
    runStarts();
    runPostedWork();
    runFixedSteps();
    runInput();
    runUpdates();
    runTimers();
    resumeRoutines(false);
    draw();
    resumeRoutines(true);
    runRemovals();
    runSceneChange();
    compactRoutines();
    inFrame_ = false;
}

void World::advanceTime(double unscaledDeltaTime) {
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
    padDown_ = nextPadDown_;
    padUp_ = nextPadUp_;
    nextPadDown_.reset();
    nextPadUp_.reset();
    padAxes_ = nextPadAxes_;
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

void World::post(std::function<void()> work) { posted_->post(std::move(work)); }

void World::runPostedWork() {
    // What the packages' threads were handed before this point is answered now, so what runs here
    // is the same on every run with the same seed, however the threads were scheduled.
    threads::waitForWorkers();
    std::vector<std::function<void()>> work = posted_->take();
    runQueued(work);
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
        runFixedUpdates();
        stepPhysics();
        inFixedStep_ = false;
        compactUpdateList();
        accumulator_ -= fixedDeltaTime_;
        ++steps;
    }
}

void World::runFixedUpdates() {
    const std::size_t n = updateList_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = updateList_[i];
        if (c && c->started_ && !c->idleFixedUpdate_) guarded(*c, [c] { c->fixedUpdate(); });
    }
}

// The physics system exists once a scene has used a body or collider; until then there is
// nothing to step.
void World::stepPhysics() {
    if (PhysicsWorld* physics = findExtension<PhysicsWorld>()) physics->step(fixedDeltaTime_);
}

void World::reportContact(Component& component, Contact kind, const Collision& hit) {
    guarded(component, [&] {
        switch (kind) {
            case Contact::TriggerEnter: component.onTriggerEnter(*hit.collider); break;
            case Contact::TriggerExit: component.onTriggerExit(*hit.collider); break;
            case Contact::CollisionEnter: component.onCollisionEnter(hit); break;
            case Contact::CollisionExit: component.onCollisionExit(hit); break;
        }
    });
}

void World::runInput() {
    runQueued(inputQueue_);
    // Keys and pad buttons move the interface's focus and press what it is on, after the
    // clicks of the frame, so a click that opens a screen is followed by its first button's focus.
    navigateFocus(*this);
}

void World::runUpdates() {
    const std::size_t n = updateList_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = updateList_[i];
        if (c && c->started_ && !c->idleUpdate_) guarded(*c, [c] { c->update(); });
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

void World::draw() {
    if (drawer_) drawer_->drawFrame();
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
    freeRemoved();
}

void World::keyEvent(Key key, bool down) {
    static_assert(static_cast<std::size_t>(Key::Count) <= kKeySlots &&
                  static_cast<std::size_t>(PadButton::Count) <= kPadButtonSlots &&
                  static_cast<std::size_t>(PadAxis::Count) <= kPadAxisSlots);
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

void World::padButtonEvent(PadButton button, bool down) {
    if (button == PadButton::Count) return;
    const std::size_t i = index(button);
    if (down) {
        nextPadDown_.set(i);
        padHeld_.set(i);
    } else {
        nextPadUp_.set(i);
        padHeld_.reset(i);
    }
    if (const auto key = input::keyForPadButton(button)) keyEvent(*key, down);
}

void World::padAxisEvent(PadAxis axis, float value) {
    if (axis == PadAxis::Count) return;
    const bool trigger = axis == PadAxis::LeftTrigger || axis == PadAxis::RightTrigger;
    if (std::isnan(value)) value = 0.0f;
    nextPadAxes_[static_cast<std::size_t>(axis)] = std::clamp(value, trigger ? 0.0f : -1.0f, 1.0f);
}

void World::setApplicationPaused(bool paused) {
    applicationPaused_ = paused;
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

}  // namespace ve::detail
