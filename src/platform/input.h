#pragma once
// Keyboard keys and gamepad buttons that went down or came up during the current frame, and the
// gamepad's sticks and triggers as they stand.

#include <optional>
#include <string_view>

namespace ve {

enum class Key {
    Escape, Return, Space, Backspace, Tab, Up, Down, Left, Right,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    // Either shift key, either alt key.
    F11, Shift, Alt,
    Count
};

// A game controller's buttons, named by their place on the common layout (A is the bottom face
// button).
enum class PadButton {
    A, B, X, Y, Back, Start, LeftShoulder, RightShoulder, DpadUp, DpadDown, DpadLeft, DpadRight,
    Count
};

// Sticks run from -1 to 1 (x to the right, y down), triggers from 0 to 1.
enum class PadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

namespace input {

bool keyDown(Key key);
bool keyUp(Key key);
bool keyHeld(Key key);

// Names as scripts and bindings write them: "Escape", "Return", "Space", "A", "Num1", ...
std::optional<Key> keyFromName(std::string_view name);
std::string_view keyName(Key key);

bool padDown(PadButton button);
bool padUp(PadButton button);
bool padHeld(PadButton button);
// With the dead zone taken out: a stick or trigger near rest reads 0, and the rest of its travel
// is spread over the whole range again.
float padAxis(PadAxis axis);

// "A", "Start", "DpadUp", ... and "LeftX", "RightTrigger", ...
std::optional<PadButton> padButtonFromName(std::string_view name);
std::string_view padButtonName(PadButton button);
std::optional<PadAxis> padAxisFromName(std::string_view name);
std::string_view padAxisName(PadAxis axis);

// What a pad button does besides being a pad button: the key a player would press for the same
// thing (the D-pad the arrows, B Escape, Start P, Y H, A E, X F), or nullopt.
std::optional<Key> keyForPadButton(PadButton button);

// The share of a stick's or trigger's travel near rest that reads as 0 (about 8000 of 32767).
inline constexpr float kPadDeadZone = 0.25f;

}  // namespace input
}  // namespace ve
