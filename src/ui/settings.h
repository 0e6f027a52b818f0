#pragma once
// The player's settings: one table of every setting the game keeps in the preference store, with
// its key, its default and its range, and the one way to read and write them. Readers read with
// the default and apply a change at once, so a setting changed on the settings screen (or by F11)
// shows from the next frame. A stored value of the wrong kind or out of range reads as the
// default, with a warning the first time it is met.
//
// The controls screen's list of bindings is a table here too, so what it shows is what the keys do.

#include <optional>
#include <span>
#include <string_view>

namespace Veltra::settings {

struct Setting {
    std::string_view key;
    bool whole;  // stored as an int; otherwise as a float
    float defaultValue;
    float minValue;
    float maxValue;
};

inline constexpr std::string_view kMusicVolume = "MusicVolume";
inline constexpr std::string_view kEffectsVolume = "EffectsVolume";
inline constexpr std::string_view kFullscreen = "Fullscreen";
// 0: the map is drawn north-up; 1: it turns with the bus.
inline constexpr std::string_view kCameraMode = "CameraMode";
inline constexpr std::string_view kWindowWidth = "WindowWidth";
inline constexpr std::string_view kWindowHeight = "WindowHeight";
inline constexpr std::string_view kWindowMaximised = "WindowMaximised";
// The first-run controls overlay was seen.
inline constexpr std::string_view kControlsShown = "ControlsShown";

inline constexpr Setting kSettings[] = {
    {kMusicVolume, false, 0.8f, 0.0f, 1.0f},
    {kEffectsVolume, false, 0.8f, 0.0f, 1.0f},
    {kFullscreen, true, 0.0f, 0.0f, 1.0f},
    {kCameraMode, true, 0.0f, 0.0f, 1.0f},
    {kWindowWidth, true, 1280.0f, 320.0f, 16384.0f},
    {kWindowHeight, true, 720.0f, 240.0f, 16384.0f},
    {kWindowMaximised, true, 0.0f, 0.0f, 1.0f},
    {kControlsShown, true, 0.0f, 0.0f, 1.0f},
};

// The table's entry for the key, or null.
const Setting* find(std::string_view key);

// The stored value, or the default when none is stored or it is bad (logged once as a warning).
float readFloat(std::string_view key);
int readInt(std::string_view key);
bool readBool(std::string_view key);

// Stores the value, kept within the setting's range (whole settings rounded), and saves the
// preference store at once. A failed save is a warning; the value holds for this run.
void write(std::string_view key, float value);

// Forgets which bad values were already reported (a new run, a test).
void resetWarnings();

// One line of the controls screen: what it does, the keys, the pad.
struct Binding {
    std::string_view action;
    std::string_view keys;
    std::string_view pad;
};

inline constexpr Binding kBindings[] = {
    {"Drive forward / reverse", "Up / Down, W / S", "Right trigger / D-pad down"},
    {"Steer", "Left / Right, A / D", "Left stick, D-pad"},
    {"Brake", "Space", "Left trigger"},
    {"Pick up passengers", "E", "A"},
    {"Fuel up at the shed", "F", "X"},
    {"Horn", "H", "Y"},
    {"Pause", "Escape, P", "Start"},
    {"Move between buttons", "Tab / Shift+Tab, arrows", "D-pad, left stick"},
    {"Press a button", "Return, Space", "A"},
    {"Back", "Escape", "B"},
    {"Fullscreen", "F11, Alt+Enter", ""},
};

}  // namespace Veltra::settings
