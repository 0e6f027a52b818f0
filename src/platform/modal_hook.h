#pragma once
// The record of modal windows that the engine keeps for the game's windows, shared by everything
// that delivers a player's taps (the desktop front end, the headless runner) and by the windows
// themselves.
//
// A window is the root object of a copied window template; the component on it that is a
// ModalView tells what the window shows. A window reports itself when it is shown and when it
// starts to close. From then on:
//   - the open window is the one shown last that is not closing and is still there;
//   - a tap on a button of a closing window is dropped, so an action cannot run twice while the
//     window fades out;
//   - while a window is open, a tap on a button outside it goes to the open window's background
//     button (which closes it when the window may be ignored) and never to what lies behind it.
// Button::press applies these rules, so every tap, whoever delivers it, follows them.

#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/ref.h"

namespace ve {
class Button;
}

namespace ve::ui {

// What a window shows, for the tools that drive the game and for the front end that draws it.
class ModalView {
public:
    virtual ~ModalView() = default;
    virtual std::string modalHeader() const = 0;
    virtual std::string modalBody() const = 0;
    // The captions of the buttons added to the window, in order.
    virtual std::vector<std::string> modalButtonCaptions() const = 0;
    virtual bool modalIgnorable() const = 0;
    // The "Visible" parameter of the window's animator: shown, or hidden (fading out).
    virtual bool modalVisible() const = 0;
    // The button that covers everything behind the window; may be null.
    virtual Button* modalBackground() const = 0;
};

// The window's ModalView, or null when the object is no window.
ModalView* modalView(const SceneObject& window);

// Records the window (its root object) as the most recently shown one of the current world.
// Showing a window again moves it back to the top and ends its closing.
void noteModalShown(SceneObject& window);

// The window is closing: it is no longer the open window and its buttons take no taps.
void noteModalClosing(SceneObject& window);

// The most recently shown window of the current world that is not closing, still there and
// active in the hierarchy, or null.
SceneObject* topModal();

// Whether the object is a window that is closing, or lies inside one.
bool inClosingModal(const SceneObject& object);

// Every window shown and not yet removed, oldest first (the last open one is drawn on top);
// closing ones are listed too, for they are still fading out.
struct ShownWindow {
    ObjectRef window;
    bool closing = false;
};
std::vector<ShownWindow> shownModals();

// Where a player's tap on the button goes under the rules above: the button itself, the open
// window's background button, or nowhere (null).
Button* tapTarget(Button& button);

}  // namespace ve::ui
