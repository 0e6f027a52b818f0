/*
 * Turns SDL events into the engine's pad input, switches fullscreen and remembers the window's
 * size. handleEvent sorts the events: pad input is translated, passed to the engine and, when a
 * recorder is set, also written down as text commands. Fullscreen lives in the settings: the key
 * changes the setting, and apply brings the window in line with it, which also picks up changes
 * made elsewhere. keepWindowSize stores the size and maximised state under the same keys that
 * keptWindow reads.
 */
#include "desktop/window_controls.h"

#include <algorithm>
#include <optional>
#include <string>

#include "desktop/recorder.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "ui/settings.h"

namespace veltra_desktop {

namespace {

namespace settings = Veltra::settings;

// Buttons outside this list give nothing, and padButton then drops them, so neither the engine nor
// the recording sees them.
std::optional<ve::PadButton> padButtonFromSdl(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A: return ve::PadButton::A;
        case SDL_CONTROLLER_BUTTON_B: return ve::PadButton::B;
        case SDL_CONTROLLER_BUTTON_X: return ve::PadButton::X;
        case SDL_CONTROLLER_BUTTON_Y: return ve::PadButton::Y;
        case SDL_CONTROLLER_BUTTON_BACK: return ve::PadButton::Back;
        case SDL_CONTROLLER_BUTTON_START: return ve::PadButton::Start;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return ve::PadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return ve::PadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return ve::PadButton::DpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return ve::PadButton::DpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return ve::PadButton::DpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return ve::PadButton::DpadRight;
        default: return std::nullopt;
    }
}

std::optional<ve::PadAxis> padAxisFromSdl(Uint8 axis) {
    switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: return ve::PadAxis::LeftX;
        case SDL_CONTROLLER_AXIS_LEFTY: return ve::PadAxis::LeftY;
        case SDL_CONTROLLER_AXIS_RIGHTX: return ve::PadAxis::RightX;
        case SDL_CONTROLLER_AXIS_RIGHTY: return ve::PadAxis::RightY;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return ve::PadAxis::LeftTrigger;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return ve::PadAxis::RightTrigger;
        default: return std::nullopt;
    }
}

// Enter counts only with an Alt key held, on the main keys or the keypad; F11 counts with or
// without modifiers.
bool isFullscreenKey(const SDL_KeyboardEvent& key) {
    if (key.keysym.sym == SDLK_F11) return true;
    const bool enter = key.keysym.sym == SDLK_RETURN || key.keysym.sym == SDLK_KP_ENTER;
    return enter && (key.keysym.mod & KMOD_ALT) != 0;
}

// Two decimals are plenty for a stick, and keep a recording short.
std::string axisText(float value) {
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    return text;
}

}  // namespace

// The negative side reaches one step further: -32768 / 32767 is about -1.00003, which the clamp
// brings back to -1.
float padAxisValue(Sint16 raw) { return std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f); }

KeptWindow keptWindow(int fallbackWidth, int fallbackHeight) {
    KeptWindow kept{fallbackWidth, fallbackHeight, 0};
    // Only a size the player left is taken; the first run opens at the program's own size.
    if (ve::Prefs::hasKey(settings::kWindowWidth) && ve::Prefs::hasKey(settings::kWindowHeight)) {
        kept.width = settings::readInt(settings::kWindowWidth);
        kept.height = settings::readInt(settings::kWindowHeight);
    }
    // The width and height stay those of the ordinary window, so leaving the maximised state has a
    // size to return to.
    if (settings::readBool(settings::kWindowMaximised)) kept.flags |= SDL_WINDOW_MAXIMIZED;
    return kept;
}

WindowControls::WindowControls(ve::Engine& world, SDL_Window* window, bool keepSize)
    : world_(world), window_(window), keepSize_(keepSize) {
    // A failure costs only the gamepads: it is logged, and the fullscreen keys and the window's
    // size go on working.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        ve::log::warning(std::string("Gamepads cannot be used: ") + SDL_GetError());
    }
    // Pads already plugged in arrive as SDL_CONTROLLERDEVICEADDED events too.
}

WindowControls::~WindowControls() {
    // The pads are closed while SDL's controller subsystem is still up.
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool WindowControls::handleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
            if (!isFullscreenKey(event.key)) return false;
            // A key held down repeats; only the first press toggles, but the repeats are taken as
            // well.
            if (!event.key.repeat) toggleFullscreen();
            return true;
        case SDL_KEYUP: return isFullscreenKey(event.key);
        case SDL_CONTROLLERDEVICEADDED:
            // For this event the number is a device index, while removal, button and axis events
            // carry the instance id, so the map is keyed by the latter. A pad that fails to open
            // gets no entry.
            if (SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which)) {
                pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
            }
            return true;
        case SDL_CONTROLLERDEVICEREMOVED: unplug(event.cdevice.which); return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            padButton(event.cbutton.which, event.cbutton.button, event.type == SDL_CONTROLLERBUTTONDOWN);
            return true;
        case SDL_CONTROLLERAXISMOTION: padAxis(event.caxis.which, event.caxis.axis, event.caxis.value); return true;
        case SDL_WINDOWEVENT:
            if (keepSize_) keepWindowSize(event.window);
            return false;
        default: return false;
    }
}

// The pad's id is not used: all pads feed the same set of buttons.
void WindowControls::padButton(SDL_JoystickID, Uint8 sdlButton, bool down) {
    const auto button = padButtonFromSdl(sdlButton);
    if (!button) return;
    world_.padButtonEvent(*button, down);
    if (recorder_) recorder_->command("pad " + std::string(ve::input::padButtonName(*button)) + (down ? " down" : " up"));
}

void WindowControls::padAxis(SDL_JoystickID, Uint8 sdlAxis, Sint16 raw) {
    const auto axis = padAxisFromSdl(sdlAxis);
    if (!axis) return;
    const float value = padAxisValue(raw);
    // The engine gets the full value, the recording two decimals: a raw 10000 is passed on as
    // about 0.30518 and written as 0.31.
    world_.padAxisEvent(*axis, value);
    if (recorder_) recorder_->command("pad " + std::string(ve::input::padAxisName(*axis)) + " " + axisText(value));
}

// A pad pulled out lets go of everything it held, so the bus does not drive on by itself.
void WindowControls::unplug(SDL_JoystickID id) {
    auto it = pads_.find(id);
    if (it == pads_.end()) return;
    SDL_GameControllerClose(it->second);
    pads_.erase(it);
    // Only buttons the engine holds down get a release, so the recording has no stray ones; the
    // axes below are set to rest without asking.
    for (int b = 0; b < static_cast<int>(ve::PadButton::Count); ++b) {
        const auto button = static_cast<ve::PadButton>(b);
        if (world_.padHeld(button)) {
            world_.padButtonEvent(button, false);
            if (recorder_) recorder_->command("pad " + std::string(ve::input::padButtonName(button)) + " up");
        }
    }
    for (int a = 0; a < static_cast<int>(ve::PadAxis::Count); ++a) {
        const auto axis = static_cast<ve::PadAxis>(a);
        world_.padAxisEvent(axis, 0.0f);
        if (recorder_) recorder_->command("pad " + std::string(ve::input::padAxisName(axis)) + " 0");
    }
}

void WindowControls::toggleFullscreen() {
    settings::write(settings::kFullscreen, settings::readBool(settings::kFullscreen) ? 0.0f : 1.0f);
    apply();
}

void WindowControls::apply() {
    const bool wanted = settings::readBool(settings::kFullscreen);
    // Cheap enough for each frame: SDL is asked only when the setting differs from the state last
    // requested, which starts as windowed.
    if (wanted == fullscreen_) return;
    if (SDL_SetWindowFullscreen(window_, wanted ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        ve::log::warning(std::string("The window cannot go fullscreen: ") + SDL_GetError());
    }
    // Noted even when SDL refused, or the warning would come again every frame until the setting
    // changed.
    fullscreen_ = wanted;
}

void WindowControls::keepWindowSize(const SDL_WindowEvent& event) {
    const Uint32 flags = SDL_GetWindowFlags(window_);
    switch (event.event) {
        case SDL_WINDOWEVENT_MAXIMIZED: settings::write(settings::kWindowMaximised, 1.0f); return;
        case SDL_WINDOWEVENT_RESTORED:
            // This event also follows minimising, and a window may come back from that still
            // maximised, so the setting is cleared only when the flag is really gone.
            if ((flags & SDL_WINDOW_MAXIMIZED) == 0 && settings::readBool(settings::kWindowMaximised)) {
                settings::write(settings::kWindowMaximised, 0.0f);
            }
            return;
        case SDL_WINDOWEVENT_RESIZED:
            // The size of the window in its ordinary state: a maximised or fullscreen one comes back to it.
            if ((flags & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0) return;
            // An unchanged size is not written again. The key check stores the first size even
            // when it equals what the settings return without one, since keptWindow takes a size
            // only when its keys exist.
            if (settings::readInt(settings::kWindowWidth) != event.data1 ||
                settings::readInt(settings::kWindowHeight) != event.data2 ||
                !ve::Prefs::hasKey(settings::kWindowWidth)) {
                settings::write(settings::kWindowWidth, static_cast<float>(event.data1));
                settings::write(settings::kWindowHeight, static_cast<float>(event.data2));
            }
            return;
        default: return;
    }
}

}  // namespace veltra_desktop
