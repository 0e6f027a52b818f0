#pragma once
// The per-world record behind platform/modal_hook.h.

#include <vector>

#include "engine/world.h"

namespace ve::ui {

class ShownModals {
public:
    explicit ShownModals(detail::World&) {}

    void noteShown(SceneObject& window);
    SceneObject* top() const;

private:
    // Oldest first; entries whose window was removed are dropped on the next note.
    std::vector<ObjectRef> shown_;
};

}  // namespace ve::ui
