#pragma once
// Playing a real window from a test: whether there is a display to open one on, and the key
// presses, clicks and quit a player would make, put on SDL's queue.

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <optional>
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

// The left button going down or up at a point.
inline void pushButton(float x, float y, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = static_cast<Sint32>(x);
    event.button.y = static_cast<Sint32>(y);
    SDL_PushEvent(&event);
}

inline void pushClick(float x, float y) {
    pushButton(x, y, true);
    pushButton(x, y, false);
}

// The pointer moving to a point, the left button held.
inline void pushDrag(float x, float y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.state = SDL_BUTTON_LMASK;
    event.motion.x = static_cast<Sint32>(x);
    event.motion.y = static_cast<Sint32>(y);
    SDL_PushEvent(&event);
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

// The point at that fraction of the way along the track of the shown slider of that name, at
// its middle height, as the window last laid it out; nullopt when no such slider is on screen.
inline std::optional<ve::Vec2> alongSlider(const Frontend& frontend, const std::string& name, float fraction) {
    for (const UiTarget& target : frontend.interface().targets) {
        const ve::Slider* slider = target.slider.get();
        if (!slider || slider->object().name() != name) continue;
        return ve::Vec2{target.track.x + target.track.width * fraction, target.track.y + target.track.height / 2};
    }
    return std::nullopt;
}

}  // namespace veltra_desktop::windowtest
