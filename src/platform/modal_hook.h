#pragma once
// Modal windows report themselves here when they are shown, so that tools driving the game (the
// headless runner's modal:CAPTION paths) can find the window on top without knowing its type.

namespace ve {
class SceneObject;
}

namespace ve::ui {

// Records the window (its root object) as the most recently shown one of the current world.
// Showing a window again moves it back to the top.
void noteModalShown(SceneObject& window);

// The most recently shown window of the current world that is still there and active in the
// hierarchy, or null.
SceneObject* topModal();

}  // namespace ve::ui
