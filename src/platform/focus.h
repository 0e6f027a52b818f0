#pragma once
// The keyboard and pad focus of the interface. Every screen can be played without a pointer: the
// buttons the player can press now, in hierarchy order, make the screen's focus order, and when a
// screen opens (or a modal window, or a FocusScope page, whose buttons alone take the focus then)
// its first button has the focus. Tab, Down and Right (and the pad's D-pad and left stick) move
// the focus on, Shift+Tab, Up and Left back, wrapping round; Return, Space and the pad's A press
// the focused button; Escape (the pad's B) presses the screen's EscapeTarget. A focused slider
// takes Left and Right for its value, a tenth of its range a step. While an input field is being
// typed into, the keys are the field's. Modal windows keep their own Escape.
//
// On the map, a screen without a focused button is driving: Escape and P are the pause keys there.
//
// The engine moves the focus in each frame's input phase, after the frame's clicks.

#include "platform/object.h"
#include "platform/reflect.h"

namespace ve {

class Button;

// The object and everything below it take no focus: the map's driving controls, whose keys are
// the driving keys, and a window's backdrop.
class FocusSkip : public Component {
public:
    static void describe(TypeBuilder<FocusSkip>&) {}
};

// Marks the button that Escape presses on its screen: its Back, Cancel or Resume.
class EscapeTarget : public Component {
public:
    static void describe(TypeBuilder<EscapeTarget>&) {}
};

// A button a screen or window does not open with the focus on (a Danger button, such as Reset in
// the window that asks first): the focus starts on the first button without it, so a destructive
// choice is never one Return away.
class NotFirstFocus : public Component {
public:
    static void describe(TypeBuilder<NotFirstFocus>&) {}
};

// A page that covers the screens under it (the settings over the pause menu, say): while it is
// shown, only its buttons take the focus. The last shown in hierarchy order wins; an open modal
// window comes before any page.
class FocusScope : public Component {
public:
    static void describe(TypeBuilder<FocusScope>&) {}

protected:
    void onEnable() override;
    void onDisable() override;
};

namespace focus {

// The focused button of the current world, or null (nothing to press on this screen).
Button* focused();
// Whether Escape pressed a screen's EscapeTarget in this frame: whoever else hears Escape (the
// map's pause key) leaves that press alone.
bool escapeTaken();
// Moves the focus to that button, which should be one the player can press now (else the focus
// goes back to the screen's first button in the next input phase).
void setFocus(Button* button);

}  // namespace focus
}  // namespace ve
