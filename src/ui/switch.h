#pragma once
// An on/off switch drawn as a slider: a tap flips it and slides the handle to the slider's other
// end, showing the new state's sprite once there. The button is off for the length of the slide,
// so taps in between are ignored. A switch turned off mid-slide lands at once where its state
// says, with its button working again.

#include <memory>

#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/routine.h"
#include "platform/widgets.h"

namespace ve {
class Sprite;  // platform/image.h
}

class Switch : public ve::Component {
public:
    // The slider's whole range per second of smoothed frame time.
    static constexpr float kSlideSpeed = 10.0f;

    bool IsOn() const { return isOn; }
    bool Sliding() const { return slide_.running(); }

    static void describe(ve::TypeBuilder<Switch>& t);

protected:
    void start() override;
    void onDisable() override;

private:
    void OnClickSwitchButton();
    ve::Routine ActiveSwitchSlider();
    // Where the slider ends for the current state: its maximum when on, its minimum when off.
    float target() const;
    void showStateSprite();

    ve::Ref<ve::Image> switchHandle;
    std::shared_ptr<ve::Sprite> switchOn;
    std::shared_ptr<ve::Sprite> switchOff;
    bool isOn = false;
    ve::Ref<ve::Button> _button;
    ve::Ref<ve::Slider> _slider;
    ve::RoutineRef slide_;
};
