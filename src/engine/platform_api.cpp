// The free functions of the platform headers, acting on the current world.

#include <array>
#include <cmath>
#include <exception>

#include "engine/world.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/routine.h"
#include "platform/scene.h"
#include "platform/time.h"

namespace ve {

using detail::World;

// ---- Objects and scenes ----

SceneObject* createObject(std::string name, SceneObject* parent) {
    // The name was taken by value, so it can be moved on here without another copy of the string.
    return World::current().createObject(std::move(name), parent);
}

SceneObject* instantiate(const SceneObject& original, SceneObject* parent) {
    return World::current().instantiate(original, parent);
}

SceneObject* instantiate(const SceneObject& original, Vec3 position, Quat rotation, SceneObject* parent) {
    return World::current().instantiate(original, position, rotation, parent);
}

void destroy(SceneObject* object, double delaySeconds) { World::current().destroy(object, delaySeconds); }

void keepAcrossSceneLoads(SceneObject* object) { World::current().keepAcrossSceneLoads(object); }

void quitApplication() { World::current().requestQuit(); }

namespace scenes {
void load(std::string_view name) { World::current().loadScene(name); }
void load(int buildIndex) { World::current().loadScene(buildIndex); }
const std::string& activeName() { return World::current().activeSceneName(); }
int activeIndex() { return World::current().activeSceneIndex(); }
const std::vector<std::string>& buildList() { return World::current().buildList(); }
// The vector comes back by value, so changing it leaves the world alone; its raw pointers own
// nothing and do not keep the objects alive.
std::vector<SceneObject*> roots() { return World::current().roots(); }
}  // namespace scenes

// ---- Time ----

namespace time {
double deltaTime() { return World::current().deltaTime(); }
double unscaledDeltaTime() { return World::current().unscaledDeltaTime(); }
double smoothDeltaTime() { return World::current().smoothDeltaTime(); }
double time() { return World::current().time(); }
double unscaledTime() { return World::current().unscaledTime(); }
double timeScale() { return World::current().timeScale(); }
void setTimeScale(double scale) { World::current().setTimeScale(scale); }
double fixedDeltaTime() { return World::current().fixedDeltaTime(); }
std::uint64_t frameCount() { return World::current().frameCount(); }
}  // namespace time

// ---- Input ----

namespace input {

namespace {
// Indexed by the numeric value of Key, so the order here must follow the enum's order. One name
// too many fails to compile, but one too few leaves an empty name at the end, and a swap goes
// unnoticed by the compiler while lookups in both directions give the wrong key.
constexpr std::array<std::string_view, static_cast<std::size_t>(Key::Count)> kKeyNames = {
    "Escape", "Return", "Space", "Backspace", "Tab", "Up", "Down", "Left", "Right",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S",
    "T", "U", "V", "W", "X", "Y", "Z",
    "Num0", "Num1", "Num2", "Num3", "Num4", "Num5", "Num6", "Num7", "Num8", "Num9",
    "F11", "Shift", "Alt",
};
// Ordered by PadButton's values in the same way. Some names, such as "A", also occur among the
// keys; the tables are searched separately, so the two never clash.
constexpr std::array<std::string_view, static_cast<std::size_t>(PadButton::Count)> kPadButtonNames = {
    "A", "B", "X", "Y", "Back", "Start", "LeftShoulder", "RightShoulder", "DpadUp", "DpadDown", "DpadLeft", "DpadRight",
};
constexpr std::array<std::string_view, static_cast<std::size_t>(PadAxis::Count)> kPadAxisNames = {
    "LeftX", "LeftY", "RightX", "RightY", "LeftTrigger", "RightTrigger",
};

// Linear search for an exact, case-sensitive match, whose index becomes the enumerator: "Start"
// sits at index 5 of the button names and gives the PadButton with value 5, while "start" gives
// nullopt.
template <class E, std::size_t N>
std::optional<E> fromName(const std::array<std::string_view, N>& names, std::string_view name) {
    for (std::size_t i = 0; i < N; ++i) {
        if (names[i] == name) return static_cast<E>(i);
    }
    return std::nullopt;
}

template <class E, std::size_t N>
std::string_view nameOf(const std::array<std::string_view, N>& names, E value) {
    // The cast to an unsigned type turns a negative value into a huge index, so the single upper
    // bound check catches values out of range on either side. The "Unknown" returned for them is
    // in no table and does not convert back.
    const auto i = static_cast<std::size_t>(value);
    return i < N ? names[i] : std::string_view("Unknown");
}
}  // namespace

bool keyDown(Key key) { return World::current().keyDown(key); }
bool keyUp(Key key) { return World::current().keyUp(key); }
bool keyHeld(Key key) { return World::current().keyHeld(key); }

std::optional<Key> keyFromName(std::string_view name) {
    for (std::size_t i = 0; i < kKeyNames.size(); ++i) {
        if (kKeyNames[i] == name) return static_cast<Key>(i);
    }
    return std::nullopt;
}

std::string_view keyName(Key key) {
    const auto i = static_cast<std::size_t>(key);
    return i < kKeyNames.size() ? kKeyNames[i] : std::string_view("Unknown");
}

bool padDown(PadButton button) { return World::current().padDown(button); }
bool padUp(PadButton button) { return World::current().padUp(button); }
bool padHeld(PadButton button) { return World::current().padHeld(button); }

float padAxis(PadAxis axis) {
    // What lies beyond the dead zone is stretched back to the full range, so the output rises from
    // 0 at the edge instead of jumping. With a dead zone of 0.2, a raw -0.6 has travel 0.6, gives
    // 0.4 / 0.8 = 0.5 and returns -0.5; a raw 1 still gives 1.
    const float raw = World::current().padAxisRaw(axis);
    const float travel = std::abs(raw);
    if (travel <= kPadDeadZone) return 0.0f;
    return std::copysign((travel - kPadDeadZone) / (1.0f - kPadDeadZone), raw);
}

std::optional<PadButton> padButtonFromName(std::string_view name) { return fromName<PadButton>(kPadButtonNames, name); }
std::string_view padButtonName(PadButton button) { return nameOf(kPadButtonNames, button); }
std::optional<PadAxis> padAxisFromName(std::string_view name) { return fromName<PadAxis>(kPadAxisNames, name); }
std::string_view padAxisName(PadAxis axis) { return nameOf(kPadAxisNames, axis); }

// The pad's share of the keyboard's bindings: whatever a key does, the pad button does too.
std::optional<Key> keyForPadButton(PadButton button) {
    // The result is a key by function, not by name: PadButton::A gives Key::E, not Key::A. Buttons
    // without a case, such as Back and the shoulders, have no key.
    switch (button) {
        case PadButton::DpadUp: return Key::Up;
        case PadButton::DpadDown: return Key::Down;
        case PadButton::DpadLeft: return Key::Left;
        case PadButton::DpadRight: return Key::Right;
        case PadButton::A: return Key::E;       // pick up (on a screen with a focus, A presses it instead)
        case PadButton::X: return Key::F;       // fuel up
        case PadButton::B: return Key::Escape;  // back
        case PadButton::Start: return Key::P;   // pause
        case PadButton::Y: return Key::H;       // horn
        default: return std::nullopt;
    }
}

}  // namespace input

// ---- Routines ----

Routine& Routine::operator=(Routine&& other) noexcept {
    // Without this check, self-assignment would destroy the coroutine the object is meant to keep.
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = other.handle_;
        // Emptying the source leaves one owner for the coroutine frame, so it is not destroyed
        // twice.
        other.handle_ = {};
    }
    return *this;
}

void Routine::promise_type::unhandled_exception() noexcept {
    // Rethrowing is how the exception's type is recovered. Nothing may leave this noexcept
    // function; once it returns, the coroutine goes to its final suspend point, so a throwing
    // routine ends without the exception reaching whoever resumed it.
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        log::exception(e);
    } catch (...) {
        log::exception("unknown exception in a routine");
    }
}

// The order matters: id 0 refers to no routine, and the world is asked for only once it is known
// to exist, so a reference that outlives the world reads as not running.
bool RoutineRef::running() const { return id_ != 0 && World::exists() && World::current().routineRunning(id_); }

using Wait = detail::RoutineSlot::Wait;

void WaitSeconds::await_suspend(Routine::Handle handle) const {
    // Each wait passes its kind and fills only the argument that kind uses: seconds here, the
    // condition or the routine id below. As await_suspend returns void, the coroutine stays
    // suspended and control goes back to its resumer; the world gets the handle to continue it.
    World::current().suspendRoutine(handle, Wait::Seconds, seconds, {}, 0);
}
void WaitNextFrame::await_suspend(Routine::Handle handle) const {
    World::current().suspendRoutine(handle, Wait::NextFrame, 0.0, {}, 0);
}
void WaitEndOfFrame::await_suspend(Routine::Handle handle) const {
    World::current().suspendRoutine(handle, Wait::EndOfFrame, 0.0, {}, 0);
}
void WaitUntil::await_suspend(Routine::Handle handle) const {
    World::current().suspendRoutine(handle, Wait::Condition, 0.0, condition, 0);
}
void WaitRoutine::await_suspend(Routine::Handle handle) const {
    World::current().suspendRoutine(handle, Wait::Routine, 0.0, {}, routine.id());
}

}  // namespace ve
