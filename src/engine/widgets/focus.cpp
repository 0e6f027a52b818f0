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

void collect(SceneObject& object, std::vector<Button*>& out) {
    if (!object.activeSelf()) return;
    if (object.getComponent<FocusSkip>()) return;
    if (const auto* group = object.getComponent<CanvasGroup>(); group && !group->interactable) return;
    if (auto* button = object.getComponent<Button>(); button && takesFocus(*button)) out.push_back(button);
    for (SceneObject* child : object.children()) collect(*child, out);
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
    for (SceneObject* root : world.roots()) {
        for (const InputField* field : root->getComponentsInChildren<InputField>()) {
            if (field->isFocused()) return true;
        }
    }
    return false;
}

}  // namespace

std::vector<Button*> focusOrder(World& world) {
    std::vector<Button*> order;
    if (SceneObject* window = ui::topModal()) {
        collect(*window, order);
        return order;
    }
    for (SceneObject* root : world.roots()) {
        if (ui::modalView(*root)) continue;  // windows fading out
        collect(*root, order);
    }
    return order;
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
    if (focused && !typingNow) {
        // A focused slider takes Left and Right (and the stick's sideways push) for its value.
        if (auto* slider = focused->getComponent<Slider>()) {
            const int by = (world.keyDown(Key::Right) ? 1 : 0) - (world.keyDown(Key::Left) ? 1 : 0) + stickX;
            if (by != 0) {
                const float step = (slider->maxValue() - slider->minValue()) * kSliderStep;
                slider->setValue(slider->minValue() + std::round((slider->value() - slider->minValue()) / step + by) * step);
            }
        }
        const bool slides = focused->getComponent<Slider>() != nullptr;
        const bool shift = world.keyHeld(Key::Shift);
        const bool tab = world.keyDown(Key::Tab);
        const bool sideways = !slides;
        const bool next = (tab && !shift) || world.keyDown(Key::Down) || (sideways && world.keyDown(Key::Right)) ||
                          (sideways && stickX > 0) || stickY > 0;
        const bool back = (tab && shift) || world.keyDown(Key::Up) || (sideways && world.keyDown(Key::Left)) ||
                          (sideways && stickX < 0) || stickY < 0;
        const auto at = static_cast<std::ptrdiff_t>(std::find(order.begin(), order.end(), focused) - order.begin());
        const auto n = static_cast<std::ptrdiff_t>(order.size());
        if (next != back) focused = order[static_cast<std::size_t>((at + (next ? 1 : n - 1)) % n)];
    }
    state.focused = Ref<Button>(focused);

    if (typingNow) return;
    if (focused && (world.keyDown(Key::Return) || world.keyDown(Key::Space) || world.padDown(PadButton::A))) {
        focused->press();
        return;
    }
    // A window keeps its own Escape (only an ignorable one closes on it).
    if (!window && world.keyDown(Key::Escape)) {
        if (Button* target = escapeTarget(order)) target->press();
    }
}

}  // namespace ve::detail

namespace ve::focus {

Button* focused() {
    auto* state = detail::World::current().findExtension<detail::FocusState>();
    return state ? state->focused.get() : nullptr;
}

void setFocus(Button* button) { detail::World::current().extension<detail::FocusState>().focused = Ref<Button>(button); }

}  // namespace ve::focus
