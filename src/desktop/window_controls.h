#pragma once
// What the window adds to the game's own input: gamepads through SDL's game controller API
// (plugged in or out at any time), F11 and Alt+Enter for fullscreen, and the window's size and
// state kept in the settings, so it opens as it was left.

#include <SDL.h>

#include <map>

#include "engine/world.h"

namespace veltra_desktop {

class PlayRecorder;

// SDL's -32768..32767 as -1..1 (triggers 0..1).
float padAxisValue(Sint16 raw);

class WindowControls {
public:
    // With keepSize, the window's size and whether it is maximised are kept in the settings.
    WindowControls(ve::Engine& world, SDL_Window* window, bool keepSize = true);
    ~WindowControls();
    WindowControls(const WindowControls&) = delete;
    WindowControls& operator=(const WindowControls&) = delete;

    void setRecorder(PlayRecorder* recorder) { recorder_ = recorder; }
    // Takes the event when it is one of these (it then goes nowhere else).
    bool handleEvent(const SDL_Event& event);
    // Before each frame: fullscreen as the settings have it (the settings screen may have changed it).
    void apply();

private:
    void toggleFullscreen();
    void padButton(SDL_JoystickID pad, Uint8 button, bool down);
    void padAxis(SDL_JoystickID pad, Uint8 axis, Sint16 value);
    void unplug(SDL_JoystickID pad);
    void keepWindowSize(const SDL_WindowEvent& event);

    ve::Engine& world_;
    SDL_Window* window_;
    PlayRecorder* recorder_ = nullptr;
    std::map<SDL_JoystickID, SDL_GameController*> pads_;
    bool keepSize_;
    bool fullscreen_ = false;
};

// The window's size and flags as the settings left them (SDL_WINDOW_MAXIMIZED when it was).
struct KeptWindow {
    int width;
    int height;
    Uint32 flags;
};
KeptWindow keptWindow(int fallbackWidth, int fallbackHeight);

}  // namespace veltra_desktop
