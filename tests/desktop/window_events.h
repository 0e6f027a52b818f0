#pragma once
// Playing a real window from a test: whether there is a display to open one on, and the key
// presses, clicks and quit a player would make, put on SDL's queue.

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "desktop/frontend.h"

namespace veltra_desktop::windowtest {

// ctest runs the window tests under xvfb-run; elsewhere (or on SDL's dummy driver) they skip.
inline bool haveDisplay() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && std::strcmp(driver, "dummy") == 0) return false;
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

inline void pushKey(SDL_Keycode key, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    SDL_PushEvent(&event);
}

inline void pushClick(float x, float y) {
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event event{};
        event.type = type;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = static_cast<Sint32>(x);
        event.button.y = static_cast<Sint32>(y);
        SDL_PushEvent(&event);
    }
}

inline void pushQuit() {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

// Clicks the centre of the shown button of that name as the window last laid it out; false when
// no such button is on screen.
inline bool clickButton(const Frontend& frontend, const std::string& name) {
    for (const UiTarget& target : frontend.interface().targets) {
        const ve::Button* button = target.button.get();
        if (!button || button->object().name() != name || !button->object().activeInHierarchy()) continue;
        pushClick(target.rect.x + target.rect.width / 2, target.rect.y + target.rect.height / 2);
        return true;
    }
    return false;
}

}  // namespace veltra_desktop::windowtest
