#pragma once
// The engine's side of platform/focus.h: the focus state of a world and its step in the input phase.

#include <cstdint>
#include <vector>

#include "platform/focus.h"
#include "platform/ref.h"
#include "platform/widgets.h"

namespace ve::detail {

class World;

struct FocusState {
    explicit FocusState(World&) {}

    Ref<Button> focused;
    // Every enabled button on an active object, in no order: the walk for the focus order
    // visits these rather than every object of the scene.
    std::vector<Ref<Button>> running;
    // Every shown FocusScope.
    std::vector<Ref<FocusScope>> scopes;
    // The input field being typed into, if any.
    Ref<InputField> typing;
    // The focus order as of the last step, to tell a screen that changed from one that opened.
    std::vector<Ref<Button>> order;
    // The open modal window the focus is in (none: the screens under the windows).
    ObjectRef window;
    bool inWindow = false;
    // Where the focus was on the screens when a window opened over them, to go back to.
    Ref<Button> beforeWindow;
    // The left stick's last direction on each axis (-1, 0 or 1): a push is one step, not one a frame.
    // The frame in which Escape last pressed an EscapeTarget (0: never).
    std::uint64_t escapeFrame = 0;
    int stickX = 0;
    int stickY = 0;
};

// The buttons that can take the focus now, in focus order: those of the open modal window, or
// with none open, every active, enabled, interactable button outside the windows and FocusSkip.
std::vector<Button*> focusOrder(World& world);

// The input phase's focus step: brings the focus in line with the screen, then moves it or presses.
void navigateFocus(World& world);

// What the widgets tell the focus: a button that can (or no longer can) take it, a field that is
// (or no longer is) being typed into.
void noteButtonRunning(Button& button, bool running);
void noteTyping(InputField& field, bool typing);
void noteScopeShown(FocusScope& scope, bool shown);

}  // namespace ve::detail
