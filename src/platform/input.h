#pragma once
// Keyboard keys that went down or came up during the current frame.

#include <optional>
#include <string_view>

namespace ve {

enum class Key {
    Escape, Return, Space, Backspace, Tab, Up, Down, Left, Right,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    Count
};

namespace input {

bool keyDown(Key key);
bool keyUp(Key key);
bool keyHeld(Key key);

// Names as scripts and bindings write them: "Escape", "Return", "Space", "A", "Num1", ...
std::optional<Key> keyFromName(std::string_view name);
std::string_view keyName(Key key);

}  // namespace input
}  // namespace ve
