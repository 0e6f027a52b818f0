/*
 * Keeps a per-world list of modal windows and works out from it which one is on top and where a
 * button press may land. noteModalShown and noteModalClosing write the list and create it on first
 * use, while the queries only look it up and treat a missing list as no windows. Button::press
 * asks tapTarget, which combines both questions.
 */
#include "engine/widgets/modal_windows.h"

#include <algorithm>

#include "platform/widgets.h"

namespace ve::ui {

namespace {

// Starts at the object itself, so a window counts as inside itself.
bool isInside(const SceneObject& object, const SceneObject& window) {
    for (const SceneObject* o = &object; o; o = o->parent()) {
        if (o == &window) return true;
    }
    return false;
}

bool isOpen(const SceneObject& window) { return window.activeInHierarchy() && !window.removalPending(); }

}  // namespace

// Erasing first moves a window shown again to the top and clears its closing mark: with A, B
// listed, showing A gives B, A.
void ShownModals::noteShown(SceneObject& window) {
    std::erase_if(shown_, [&window](const ShownWindow& w) { return !w.window || w.window.get() == &window; });
    shown_.push_back(ShownWindow{ObjectRef(&window), false});
}

void ShownModals::noteClosing(SceneObject& window) {
    for (ShownWindow& w : shown_) {
        if (w.window.get() == &window) {
            w.closing = true;
            return;
        }
    }
    // Closed before it was ever shown: its buttons take no taps all the same.
    shown_.insert(shown_.begin(), ShownWindow{ObjectRef(&window), true});
}

// Searches from the newest entry back, so with A open and B closing above it the answer is A.
SceneObject* ShownModals::top() const {
    for (auto it = shown_.rbegin(); it != shown_.rend(); ++it) {
        SceneObject* window = it->window.get();
        if (window && !it->closing && isOpen(*window)) return window;
    }
    return nullptr;
}

bool ShownModals::closing(const SceneObject& window) const {
    return std::any_of(shown_.begin(), shown_.end(),
                       [&window](const ShownWindow& w) { return w.closing && w.window.get() == &window; });
}

std::vector<ShownWindow> ShownModals::shown() const {
    std::vector<ShownWindow> out;
    for (const ShownWindow& w : shown_) {
        if (w.window) out.push_back(w);
    }
    return out;
}

ModalView* modalView(const SceneObject& window) { return window.getComponent<ModalView>(); }

void noteModalShown(SceneObject& window) { detail::World::current().extension<ShownModals>().noteShown(window); }

void noteModalClosing(SceneObject& window) {
    detail::World::current().extension<ShownModals>().noteClosing(window);
}

SceneObject* topModal() {
    const ShownModals* record = detail::World::current().findExtension<ShownModals>();
    return record ? record->top() : nullptr;
}

bool inClosingModal(const SceneObject& object) {
    const ShownModals* record = detail::World::current().findExtension<ShownModals>();
    if (!record) return false;
    for (const SceneObject* o = &object; o; o = o->parent()) {
        if (record->closing(*o)) return true;
    }
    return false;
}

std::vector<ShownWindow> shownModals() {
    const ShownModals* record = detail::World::current().findExtension<ShownModals>();
    return record ? record->shown() : std::vector<ShownWindow>{};
}

Button* tapTarget(Button& button) {
    if (!detail::World::exists()) return &button;
    const ShownModals* record = detail::World::current().findExtension<ShownModals>();
    if (!record) return &button;
    const SceneObject& object = button.object();
    // Asked before the top window is considered: with no other window open, the next line would
    // hand the button back as pressable.
    if (inClosingModal(object)) return nullptr;
    SceneObject* open = record->top();
    if (!open || isInside(object, *open)) return &button;
    // Anything outside the open window lies behind it.
    const ModalView* view = modalView(*open);
    // Null when the open window has no ModalView, and the press is then dropped.
    return view ? view->modalBackground() : nullptr;
}

}  // namespace ve::ui
