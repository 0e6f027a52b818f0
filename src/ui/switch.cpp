/*
 * Flips a two-state control and slides its handle to the matching end over several frames. A click
 * changes isOn at once, then a routine moves the slider, swaps the sprite and enables the button
 * again. Disabling the component midway jumps to that same end state.
 */
#include "ui/switch.h"

#include "platform/time.h"

void Switch::start() {
    _button = getComponent<ve::Button>();
    if (ve::Button* b = _button.get()) b->addListener(this, &Switch::OnClickSwitchButton);
    ve::SceneObject* first = object().child(0);
    _slider = first ? first->getComponent<ve::Slider>() : nullptr;
}

void Switch::OnClickSwitchButton() {
    isOn = !isOn;
    // Blocks further clicks while the routine runs, so two slides never pull the slider in
    // opposite directions.
    if (ve::Button* b = _button.get()) b->setEnabled(false);
    slide_ = startRoutine(ActiveSwitchSlider());
}

float Switch::target() const {
    const ve::Slider* slider = _slider.get();
    if (!slider) return isOn ? 1.0f : 0.0f;
    return isOn ? slider->maxValue() : slider->minValue();
}

void Switch::showStateSprite() {
    if (ve::Image* handle = switchHandle.get()) handle->setSprite(isOn ? switchOn : switchOff);
}

ve::Routine Switch::ActiveSwitchSlider() {
    while (ve::Slider* slider = _slider.get()) {
        const float to = target();
        // The exact comparison relies on setValue keeping the value within the slider's range, so
        // that an overshooting last step lands on the end itself.
        if (slider->value() == to) break;
        // A slider of another range than 0 to 1 slides over its own range in the same time.
        const float step = kSlideSpeed * static_cast<float>(ve::time::smoothDeltaTime()) *
                           (slider->maxValue() - slider->minValue());
        slider->setValue(isOn ? slider->value() + step : slider->value() - step);
        co_await ve::nextFrame();
    }
    showStateSprite();
    co_await ve::endOfFrame();
    if (ve::Button* b = _button.get()) b->setEnabled(true);
}

void Switch::onDisable() {
    if (!slide_.running()) return;
    // A stopped routine never reaches its closing steps, so they are done here; otherwise the
    // button would stay disabled.
    stopRoutine(slide_);
    if (ve::Slider* slider = _slider.get()) slider->setValue(target());
    showStateSprite();
    if (ve::Button* b = _button.get()) b->setEnabled(true);
}

void Switch::describe(ve::TypeBuilder<Switch>& t) {
    t.field("switchHandle", &Switch::switchHandle)
        .field("switchOn", &Switch::switchOn)
        .field("switchOff", &Switch::switchOff)
        .field("isOn", &Switch::isOn)
        .alias("_isOn");
}
