#pragma once
// The per-world record behind platform/modal_hook.h.

#include <vector>

#include "engine/world.h"
#include "platform/modal_hook.h"

namespace ve::ui {

class ShownModals {
public:
    explicit ShownModals(detail::World&) {}

    void noteShown(SceneObject& window);
    void noteClosing(SceneObject& window);
    SceneObject* top() const;
    bool closing(const SceneObject& window) const;
    std::vector<ShownWindow> shown() const;

private:
    // Oldest first; entries whose window was removed are dropped on the next note.
    std::vector<ShownWindow> shown_;
};

}  // namespace ve::ui
