#pragma once
// One-purpose components that controls are bound to: a click sound, a frame-rate readout, a link,
// a show-and-hide toggle, and an empty marker.

#include <string>

#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/widgets.h"

// Plays the audio source of its own object from the start.
class ButtonSounds : public ve::Component {
public:
    void PlayeButtonClickSound();

    static void describe(ve::TypeBuilder<ButtonSounds>& t);
};

// Frames per second, smoothed: the ceiling of 1 over a moving average of the frame time. While
// that average is 0, or so small that the readout would not fit a whole number, the text keeps
// its last readout.
class showFPS : public ve::Component {
public:
    static constexpr float kWeight = 0.1f;
    static constexpr double kRoundingTolerance = 1e-5;

    static void describe(ve::TypeBuilder<showFPS>& t);

protected:
    void update() override;

private:
    ve::Ref<ve::Text> fpsText;
    float deltaTime = 0.0f;
};

// Opens a link in the player's browser; links other than http, https and mailto are refused and
// logged.
class ExtraButtonFuncs : public ve::Component {
public:
    void OpenLink(std::string link);

    static void describe(ve::TypeBuilder<ExtraButtonFuncs>& t);
};

// Shows a hidden object and hides a shown one.
class TestButtonScript : public ve::Component {
public:
    void ShowHideToggle(ve::SceneObject* obj);

    static void describe(ve::TypeBuilder<TestButtonScript>& t);
};

// Marks a control; it does nothing.
class UIButtonController : public ve::Component {};
