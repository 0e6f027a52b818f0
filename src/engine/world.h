#pragma once
// The engine's world: every scene object, the component lifecycle, the frame loop, timers,
// routines and scenes. The program and the tests drive it through frame(); game code reaches it
// only through the platform headers.

#include <array>
#include <bitset>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/log.h"
#include "platform/object.h"
#include "platform/result.h"
#include "platform/routine.h"

namespace ve {
struct OperationInfo;  // platform/reflect.h: what a timer calls
// Keys and a pad's buttons and axes (platform/input.h): the world keeps their state by index.
enum class Key;
enum class PadButton;
enum class PadAxis;
}  // namespace ve

namespace ve::detail {

// Work posted for the main thread (engine/post_queue.h).
class PostQueue;

// Draws the world at the drawing step of each frame: the desktop front end. A headless world has none.
class FrameDrawer {
public:
    virtual ~FrameDrawer() = default;
    virtual void drawFrame() = 0;
};

struct RoutineSlot {
    enum class Wait { None, Seconds, NextFrame, EndOfFrame, Condition, Routine };

    std::uint64_t id = 0;
    Component* owner = nullptr;
    std::shared_ptr<Liveness> ownerLife;
    Routine::Handle handle;
    Wait wait = Wait::None;
    double wakeTime = 0.0;
    std::uint64_t suspendedFrame = 0;
    std::function<bool()> condition;
    std::uint64_t waitingFor = 0;
    bool executing = false;
    bool stopRequested = false;
    bool finished = false;
};

class World {
public:
    // Builds a scene's objects by name; the world calls it with a batch open.
    using SceneBuilder = std::function<Result<void>(World& world, std::string_view sceneName)>;

    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world the platform functions act on: the most recently constructed live one.
    static World& current();
    static bool exists();

    // ---- The frame ----
    void frame(double unscaledDeltaTime);
    std::uint64_t frameCount() const { return frameCount_; }

    // ---- Time ----
    double time() const { return time_; }
    double unscaledTime() const { return unscaledTime_; }
    double deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    double unscaledDeltaTime() const { return unscaledDeltaTime_; }
    double smoothDeltaTime() const { return smoothDeltaTime_; }
    double timeScale() const { return timeScale_; }
    void setTimeScale(double scale) { timeScale_ = scale < 0.0 ? 0.0 : scale; }
    double fixedDeltaTime() const { return fixedDeltaTime_; }
    void setFixedDeltaTime(double step) { fixedDeltaTime_ = step; }

    // ---- What the frame calls besides components ----
    // The drawer of the drawing step, or none; the world does not own it.
    void setDrawer(FrameDrawer* drawer) { drawer_ = drawer; }
    // Work from other threads; it runs on the main thread early in the next frame.
    void post(std::function<void()> work);
    const std::shared_ptr<PostQueue>& mainThreadQueue() const { return posted_; }
    // Input for the next frame: key changes and presses (a tap on a button, for instance).
    void keyEvent(Key key, bool down);
    void queueInput(std::function<void()> action) { inputQueue_.push_back(std::move(action)); }
    bool keyDown(Key key) const { return keysDown_.test(index(key)); }
    bool keyUp(Key key) const { return keysUp_.test(index(key)); }
    bool keyHeld(Key key) const { return keysHeld_.test(index(key)); }
    // A pad button's change for the next frame; a button that stands for a key
    // (input::keyForPadButton) changes that key too.
    void padButtonEvent(PadButton button, bool down);
    // A stick or trigger as it stands from the next frame on, raw (no dead zone), clamped to its range.
    void padAxisEvent(PadAxis axis, float value);
    bool padDown(PadButton button) const { return padDown_.test(index(button)); }
    bool padUp(PadButton button) const { return padUp_.test(index(button)); }
    bool padHeld(PadButton button) const { return padHeld_.test(index(button)); }
    float padAxisRaw(PadAxis axis) const { return padAxes_[static_cast<std::size_t>(axis)]; }
    // Tells every running component; the state is kept for those that ask (the sound).
    void setApplicationPaused(bool paused);
    bool applicationPaused() const { return applicationPaused_; }
    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Per-world state of an engine system (physics, content, widgets), made on first use and
    // destroyed after the world's objects, so a system outlives the components that use it.
    template <class T>
    T& extension() {
        if (T* found = findExtension<T>()) return *found;
        auto made = std::make_shared<T>(*this);
        T& ref = *made;
        extensions_.push_back({&kExtensionKey<T>, std::move(made)});
        return ref;
    }
    template <class T>
    T* findExtension() {
        // A few systems, asked for many times a frame: a walk over their keys beats hashing a name.
        for (const Extension& e : extensions_) {
            if (e.type == &kExtensionKey<T>) return static_cast<T*>(e.state.get());
        }
        return nullptr;
    }

    // ---- Objects ----
    SceneObject* createObject(std::string name, SceneObject* parent = nullptr);
    // A template object of the resource store; its descendants are templates too.
    SceneObject* createTemplate(std::string name, SceneObject* parent = nullptr);
    SceneObject* instantiate(const SceneObject& original, SceneObject* parent);
    SceneObject* instantiate(const SceneObject& original, Vec3 position, Quat rotation, SceneObject* parent);
    void destroy(SceneObject* object, double delaySeconds);
    void keepAcrossSceneLoads(SceneObject* object);
    const std::vector<SceneObject*>& roots() const;
    std::size_t objectCount() const { return owned_.size(); }

    // Objects created between beginBatch and endBatch get no lifecycle until the batch is run.
    void beginBatch();
    std::vector<SceneObject*> endBatch();
    // Runs awake for every component of the batch that is active, then every onEnable.
    void runLifecycle(const std::vector<SceneObject*>& batch);

    // ---- Scenes ----
    void setBuildList(std::vector<std::string> names) { buildList_ = std::move(names); }
    const std::vector<std::string>& buildList() const { return buildList_; }
    void setSceneBuilder(SceneBuilder builder) { sceneBuilder_ = std::move(builder); }
    // A builder for one scene, tried before the general one (tests use it).
    void registerScene(std::string name, SceneBuilder builder);
    void loadScene(std::string_view name);
    void loadScene(int buildIndex);
    // Loads the requested scene now, outside a frame (the program's first scene, tests).
    void loadSceneNow(std::string_view name);
    const std::string& activeSceneName() const { return activeSceneName_; }
    int activeSceneIndex() const { return activeSceneIndex_; }

    // ---- Used by the platform layer ----
    void onActiveChanged(SceneObject& object, bool wasActive);
    void onEnabledChanged(Component& component);
    void onAttached(Component& component);
    void onParentChanged(SceneObject& object, SceneObject* oldParent, bool wasActive);
    void addRoot(SceneObject* object) { roots_.push_back(object); }
    void removeRoot(SceneObject* object);
    void moveRootToEnd(SceneObject* object);

    void addTimer(Component& owner, std::string_view operation, double firstDelay, double period);
    void cancelTimers(const Component& owner, std::string_view operation, bool all);
    bool hasTimer(const Component& owner, std::string_view operation) const;

    RoutineRef startRoutine(Component& owner, Routine routine);
    void stopRoutine(std::uint64_t id);
    void stopRoutinesOf(Component& owner);
    bool routineRunning(std::uint64_t id) const;
    void suspendRoutine(Routine::Handle handle, RoutineSlot::Wait wait, double seconds,
                        std::function<bool()> condition, std::uint64_t waitingFor);

    // A touch the physics step found, told to one component (the trigger kinds tell it the other
    // collider, hit.collider). Only the world calls into a component's code; an exception is logged
    // against its object and the step goes on.
    enum class Contact { TriggerEnter, TriggerExit, CollisionEnter, CollisionExit };
    static void reportContact(Component& component, Contact kind, const Collision& hit);

    std::size_t runningComponentCount() const;
    std::size_t timerCount() const { return timers_.size(); }
    std::size_t routineCount() const { return routineIndex_.size(); }

private:
    struct Timer {
        Component* owner;
        std::shared_ptr<Liveness> ownerLife;
        const OperationInfo* operation;
        double next;
        double period;  // 0 or less: a one-shot delayed call
        bool cancelled = false;
    };
    struct DelayedRemoval {
        ObjectRef object;
        double when;
    };

    static std::size_t index(Key key) { return static_cast<std::size_t>(key); }
    static std::size_t index(PadButton button) { return static_cast<std::size_t>(button); }

    // Timers and timed waits compare accumulated floating-point time against a target; without a
    // little slack, 0.1 s made of six 1/60 s frames would fall short by a rounding error.
    static constexpr double kTimeEpsilon = 1e-6;

    // The phases of frame(), in order.
    void advanceTime(double unscaledDeltaTime);
    void runStarts();
    void runPostedWork();
    void runFixedSteps();  // each step: runFixedUpdates, then stepPhysics
    void runFixedUpdates();
    void stepPhysics();
    void runInput();
    void runUpdates();
    void runTimers();
    void resumeRoutines(bool endOfFrame);
    void draw();
    void runRemovals();
    void runSceneChange();

    SceneObject* makeObject(std::string name, SceneObject* parent, bool isTemplate);
    SceneObject* cloneTree(const SceneObject& original, SceneObject* parent,
                           std::unordered_map<const SceneObject*, SceneObject*>& objects,
                           std::unordered_map<const Component*, Component*>& components);
    SceneObject* copyWithFields(const SceneObject& original, SceneObject* parent);
    void activate(SceneObject& root);
    void deactivate(SceneObject& root);
    void awake(Component& c);
    void enable(Component& c);
    void disable(Component& c);
    void removeNow(SceneObject* object);
    // Frees the objects removed since the last call, once the root list no longer names them.
    void freeRemoved();
    void tearDown(const std::vector<SceneObject*>& roots);
    bool buildScene(int buildIndex);
    void compactUpdateList();
    void resume(RoutineSlot& slot);
    void finishRoutine(RoutineSlot& slot);
    void compactRoutines();
    void forgetRoutineOfOwner(RoutineSlot& slot);

    // Runs one call of a component's code; an exception is logged against its object and the
    // frame goes on.
    template <class Fn>
    static void guarded(Component& c, Fn&& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            log::exception(e, &c.object());
        } catch (...) {
            log::exception("unknown exception", &c.object());
        }
    }

    std::unordered_map<const SceneObject*, std::unique_ptr<SceneObject>> owned_;
    // Roots removed in this phase stay listed (and their objects in removed_) until roots() is
    // next asked or the phase frees them: one pass over the list for all of them.
    mutable std::vector<SceneObject*> roots_;
    mutable bool removedRoots_ = false;
    std::vector<std::unique_ptr<SceneObject>> removed_;
    std::vector<Component*> updateList_;
    bool updateListHoles_ = false;
    std::vector<Ref<Component>> startQueue_;
    std::vector<Timer> timers_;
    std::vector<std::unique_ptr<RoutineSlot>> routines_;
    std::unordered_map<std::uint64_t, RoutineSlot*> routineIndex_;
    std::uint64_t nextRoutineId_ = 1;
    std::vector<ObjectRef> removeQueue_;
    std::vector<DelayedRemoval> delayedRemovals_;
    int batchDepth_ = 0;
    std::vector<SceneObject*> batch_;

    std::vector<std::string> buildList_;
    SceneBuilder sceneBuilder_;
    std::unordered_map<std::string, SceneBuilder> sceneBuilders_;
    int pendingScene_ = -1;
    std::string activeSceneName_;
    int activeSceneIndex_ = -1;

    FrameDrawer* drawer_ = nullptr;
    bool inFrame_ = false;
    std::shared_ptr<PostQueue> posted_;
    std::vector<std::function<void()>> inputQueue_;
    // Room for every key, pad button and pad axis (world.cpp checks that there is).
    static constexpr std::size_t kKeySlots = 64, kPadButtonSlots = 16, kPadAxisSlots = 8;
    std::bitset<kKeySlots> keysDown_, keysUp_, keysHeld_, nextDown_, nextUp_;
    std::bitset<kPadButtonSlots> padDown_, padUp_, padHeld_, nextPadDown_, nextPadUp_;
    std::array<float, kPadAxisSlots> padAxes_{}, nextPadAxes_{};
    bool quitRequested_ = false;
    bool applicationPaused_ = false;

    std::uint64_t frameCount_ = 0;
    double time_ = 0.0;
    double unscaledTime_ = 0.0;
    double deltaTime_ = 0.0;
    double unscaledDeltaTime_ = 0.0;
    double smoothDeltaTime_ = 0.0;
    double timeScale_ = 1.0;
    double fixedDeltaTime_ = 0.02;
    double accumulator_ = 0.0;
    bool inFixedStep_ = false;

    // One address per system type, the key of its state.
    template <class T>
    static constexpr char kExtensionKey = 0;
    struct Extension {
        const void* type;
        std::shared_ptr<void> state;
    };
    std::vector<Extension> extensions_;  // in the order they were made
    World* previous_ = nullptr;
};

}  // namespace ve::detail

namespace ve {
using Engine = detail::World;
}
