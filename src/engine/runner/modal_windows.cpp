/*
 * Keeps the modal windows of the current world in the order they were last shown, oldest first.
 * Showing one again moves it to the end, and the search from the end passes over inactive or
 * closing windows without forgetting them.
 */
#include "engine/runner/modal_windows.h"

#include <algorithm>

#include "platform/modal_hook.h"

namespace ve::ui {

void ShownModals::noteShown(SceneObject& window) {
    std::erase_if(shown_, [&window](const ObjectRef& r) { return !r || r.get() == &window; });
    shown_.emplace_back(&window);
}

SceneObject* ShownModals::top() const {
    for (auto it = shown_.rbegin(); it != shown_.rend(); ++it) {
        SceneObject* window = it->get();
        if (window && window->activeInHierarchy() && !window->removalPending()) return window;
    }
    return nullptr;
}

void noteModalShown(SceneObject& window) { detail::World::current().extension<ShownModals>().noteShown(window); }

SceneObject* topModal() {
    const ShownModals* record = detail::World::current().findExtension<ShownModals>();
    return record ? record->top() : nullptr;
}

}  // namespace ve::ui
