/*
 * Turns SDL key codes into game keys: runs of letters and digits by arithmetic, the rest through a
 * switch where several codes may share a key.
 */
#include "desktop/keys.h"

namespace veltra_desktop {

namespace {

// Relies on ve::Key listing the run in SDL's order without gaps: SDLK_c is 2 past SDLK_a, so it
// gives ve::Key::A plus 2.
ve::Key offset(ve::Key first, SDL_Keycode code, SDL_Keycode firstCode) {
    return static_cast<ve::Key>(static_cast<int>(first) + static_cast<int>(code - firstCode));
}

}  // namespace

std::optional<ve::Key> keyFromSdl(SDL_Keycode code) {
    if (code >= SDLK_a && code <= SDLK_z) return offset(ve::Key::A, code, SDLK_a);
    if (code >= SDLK_0 && code <= SDLK_9) return offset(ve::Key::Num0, code, SDLK_0);
    // SDL numbers keypad 0 after keypad 9, so it falls outside this run and has its own case.
    if (code >= SDLK_KP_1 && code <= SDLK_KP_9) return offset(ve::Key::Num1, code, SDLK_KP_1);
    switch (code) {
        case SDLK_KP_0: return ve::Key::Num0;
        case SDLK_ESCAPE: return ve::Key::Escape;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return ve::Key::Return;
        case SDLK_SPACE: return ve::Key::Space;
        case SDLK_BACKSPACE: return ve::Key::Backspace;
        case SDLK_TAB: return ve::Key::Tab;
        case SDLK_UP: return ve::Key::Up;
        case SDLK_DOWN: return ve::Key::Down;
        case SDLK_LEFT: return ve::Key::Left;
        case SDLK_RIGHT: return ve::Key::Right;
        case SDLK_F11: return ve::Key::F11;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT: return ve::Key::Shift;
        case SDLK_LALT:
        case SDLK_RALT: return ve::Key::Alt;
        default: return std::nullopt;
    }
}

}  // namespace veltra_desktop
