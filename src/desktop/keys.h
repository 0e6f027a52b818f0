#pragma once
// The keyboard as the game sees it: SDL key codes turned into ve::Key.

#include <SDL.h>

#include <optional>

#include "platform/input.h"

namespace veltra_desktop {

// By the key's label (its key code), so a letter key is the letter printed on it; the keypad's
// digits and Enter count as the main ones. Keys the game has no name for are nullopt.
std::optional<ve::Key> keyFromSdl(SDL_Keycode code);

}  // namespace veltra_desktop
