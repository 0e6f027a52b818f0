#include "engine/widgets/focus.h"

#include <algorithm>
#include <cmath>

#include "engine/world.h"
#include "platform/input.h"
#include "platform/layout.h"
#include "platform/modal_hook.h"

namespace ve::detail {

namespace {

// A push of the left stick past this moves the focus once; it must come back within the release
// mark before it moves it again.
constexpr float kStickPush = 0.5f;
constexpr float kStickRelease = 0.3f;
// A focused slider moves by a tenth of its range a step.
constexpr float kSliderStep = 0.1f;

bool takesFocus(const Button& button) {
    // A face that must look the same whatever its state (a window's backdrop) cannot show the focus.
    return button.enabled() && button.interactable() && button.colorTint;
}

// Whether nothing above the button (itself included) keeps it from the focus: an inactive object,
// a FocusSkip, a group that takes no presses. Also says which root it is under.
bool reachable(const Button& button, const SceneObject*& root) {
    for (const SceneObject* o = &button.object(); o; o = o->parent()) {
        if (!o->activeSelf() || o->getComponent<FocusSkip>()) return false;
        if (const auto* group = o->getComponent<CanvasGroup>(); group && !group->interactable) return false;
        root = o;
    }
    return true;
}

// Where the object stands in hierarchy order: its root's place among the roots, then each
// ancestor's place among its siblings, from the top.
std::vector<std::size_t> placeOf(const SceneObject& object, const std::vector<SceneObject*>& roots) {
    std::vector<std::size_t> place;
    const SceneObject* o = &object;
    for (; o->parent(); o = o->parent()) {
        const auto& siblings = o->parent()->children();
        place.push_back(static_cast<std::size_t>(std::find(siblings.begin(), siblings.end(), o) - siblings.begin()));
    }
    place.push_back(static_cast<std::size_t>(std::find(roots.begin(), roots.end(), o) - roots.begin()));
    std::reverse(place.begin(), place.end());
    return place;
}

bool contains(const std::vector<Button*>& order, const Button* button) {
    return button && std::find(order.begin(), order.end(), button) != order.end();
}

// One step of a stick axis: -1 or 1 on the frame it is pushed past the mark, else 0.
int stickStep(float value, int& last) {
    const int now = value >= kStickPush ? 1 : value <= -kStickPush ? -1 : last;
    const int settled = std::abs(value) < kStickRelease ? 0 : now;
    const int step = settled != 0 && settled != last ? settled : 0;
    last = settled;
    return step;
}

// Where a screen or window that opens puts the focus.
Button* firstFocus(const std::vector<Button*>& order) {
    for (Button* button : order) {
        if (!button->getComponent<NotFirstFocus>()) return button;
    }
    return order.empty() ? nullptr : order.front();
}

// Which button has the focus after the screen may have changed.
Button* settleFocus(FocusState& state, const std::vector<Button*>& order, SceneObject* window) {
    Button* focused = state.focused.get();
    const bool windowChanged = (window != nullptr) != state.inWindow || (window && state.window.get() != window);
    if (windowChanged) {
        if (!state.inWindow) state.beforeWindow = Ref<Button>(focused);
        state.inWindow = window != nullptr;
        state.window = ObjectRef(window);
        // Back on the screens: where the focus was before the window opened, when it still can be.
        if (!window && contains(order, state.beforeWindow.get())) return state.beforeWindow.get();
        return firstFocus(order);
    }
    if (contains(order, focused)) return focused;
    if (order.empty()) return nullptr;
    // The focused button went. When others of the screen stayed (a Buy became a Select), the focus
    // takes its place in the order; when none did, a new screen opened and its first button has it.
    std::size_t lostAt = 0;
    bool sameScreen = false;
    for (std::size_t i = 0; i < state.order.size(); ++i) {
        Button* was = state.order[i].get();
        if (was && was == focused) lostAt = i;
        if (contains(order, was)) sameScreen = true;
    }
    if (!sameScreen || !focused) return firstFocus(order);
    return order[std::min(lostAt, order.size() - 1)];
}

Button* escapeTarget(const std::vector<Button*>& order) {
    for (Button* button : order) {
        if (button->getComponent<EscapeTarget>()) return button;
    }
    return nullptr;
}

bool typing(World& world) {
    const InputField* field = world.extension<FocusState>().typing.get();
    return field && field->isFocused();
}

// A tenth of the slider's range up or down, onto whole tenths.
void slide(Slider& slider, int by) {
    const float step = (slider.maxValue() - slider.minValue()) * kSliderStep;
    if (by == 0 || !(step > 0.0f)) return;
    slider.setValue(slider.minValue() + std::round((slider.value() - slider.minValue()) / step + by) * step);
}

// The button the keys and the stick move the focus to this frame.
Button* moved(World& world, const std::vector<Button*>& order, Button* focused, int stickX, int stickY) {
    // A focused slider takes Left and Right (and the stick's sideways push) for its value.
    const bool sideways = focused->getComponent<Slider>() == nullptr;
    const int right = (world.keyDown(Key::Right) ? 1 : 0) - (world.keyDown(Key::Left) ? 1 : 0) + stickX;
    if (!sideways) slide(*focused->getComponent<Slider>(), right);
    const bool tab = world.keyDown(Key::Tab);
    const bool shift = world.keyHeld(Key::Shift);
    const bool next = (tab && !shift) || world.keyDown(Key::Down) || stickY > 0 || (sideways && right > 0);
    const bool back = (tab && shift) || world.keyDown(Key::Up) || stickY < 0 || (sideways && right < 0);
    if (next == back) return focused;
    const auto at = static_cast<std::size_t>(std::find(order.begin(), order.end(), focused) - order.begin());
    const std::size_t n = order.size();
    return order[(at + (next ? 1 : n - 1)) % n];
}

}  // namespace

// The shown page the focus keeps to, or null.
const SceneObject* topScope(FocusState& state, const std::vector<SceneObject*>& roots) {
    std::erase_if(state.scopes, [](const Ref<FocusScope>& s) { return !s; });
    const SceneObject* top = nullptr;
    std::vector<std::size_t> topPlace;
    for (const Ref<FocusScope>& scope : state.scopes) {
        const SceneObject& page = scope->object();
        if (!page.activeInHierarchy()) continue;
        std::vector<std::size_t> place = placeOf(page, roots);
        if (!top || place > topPlace) {
            top = &page;
            topPlace = std::move(place);
        }
    }
    return top;
}

bool inside(const SceneObject& object, const SceneObject& ancestor) {
    for (const SceneObject* o = &object; o; o = o->parent()) {
        if (o == &ancestor) return true;
    }
    return false;
}

std::vector<Button*> focusOrder(World& world) {
    FocusState& state = world.extension<FocusState>();
    std::erase_if(state.running, [](const Ref<Button>& b) { return !b; });
    const SceneObject* window = ui::topModal();
    const std::vector<SceneObject*>& roots = world.roots();
    const SceneObject* page = window ? nullptr : topScope(state, roots);
    std::vector<std::pair<std::vector<std::size_t>, Button*>> placed;
    for (const Ref<Button>& ref : state.running) {
        Button* button = ref.get();
        const SceneObject* root = nullptr;
        if (!takesFocus(*button) || !reachable(*button, root)) continue;
        // With a window open only its buttons; without, none of a window fading out.
        if (window ? root != window : ui::modalView(*root) != nullptr) continue;
        if (page && !inside(button->object(), *page)) continue;
        placed.emplace_back(placeOf(button->object(), roots), button);
    }
    std::sort(placed.begin(), placed.end());
    std::vector<Button*> order;
    order.reserve(placed.size());
    for (const auto& [place, button] : placed) order.push_back(button);
    return order;
}

void noteButtonRunning(Button& button, bool running) {
    if (!World::exists()) return;
    auto& list = World::current().extension<FocusState>().running;
    std::erase_if(list, [&button](const Ref<Button>& b) { return !b || b.get() == &button; });
    if (running) list.emplace_back(&button);
}

void noteScopeShown(FocusScope& scope, bool shown) {
    if (!World::exists()) return;
    auto& list = World::current().extension<FocusState>().scopes;
    std::erase_if(list, [&scope](const Ref<FocusScope>& s) { return !s || s.get() == &scope; });
    if (shown) list.emplace_back(&scope);
}

void noteTyping(InputField& field, bool typing) {
    if (!World::exists()) return;
    Ref<InputField>& current = World::current().extension<FocusState>().typing;
    if (typing) {
        current = Ref<InputField>(&field);
    } else if (current.get() == &field) {
        current.reset();
    }
}

void navigateFocus(World& world) {
    FocusState& state = world.extension<FocusState>();
    const std::vector<Button*> order = focusOrder(world);
    SceneObject* window = ui::topModal();
    Button* focused = settleFocus(state, order, window);
    state.order.assign(order.begin(), order.end());

    const int stickX = stickStep(world.padAxisRaw(PadAxis::LeftX), state.stickX);
    const int stickY = stickStep(world.padAxisRaw(PadAxis::LeftY), state.stickY);
    const bool typingNow = typing(world);
    if (focused && !typingNow) focused = moved(world, order, focused, stickX, stickY);
    state.focused = Ref<Button>(focused);

    if (typingNow) return;
    if (focused && (world.keyDown(Key::Return) || world.keyDown(Key::Space) || world.padDown(PadButton::A))) {
        focused->press();
        return;
    }
    // A window keeps its own Escape (only an ignorable one closes on it).
    if (!window && world.keyDown(Key::Escape)) {
        if (Button* target = escapeTarget(order)) {
            state.escapeFrame = world.frameCount();
            target->press();
        }
    }
}

}  // namespace ve::detail

namespace ve {

void FocusScope::onEnable() { detail::noteScopeShown(*this, true); }
void FocusScope::onDisable() { detail::noteScopeShown(*this, false); }

}  // namespace ve

namespace ve::focus {

Button* focused() {
    auto* state = detail::World::current().findExtension<detail::FocusState>();
    return state ? state->focused.get() : nullptr;
}

bool escapeTaken() {
    auto* state = detail::World::current().findExtension<detail::FocusState>();
    return state && state->escapeFrame != 0 && state->escapeFrame == detail::World::current().frameCount();
}

void setFocus(Button* button) { detail::World::current().extension<detail::FocusState>().focused = Ref<Button>(button); }

}  // namespace ve::focus
