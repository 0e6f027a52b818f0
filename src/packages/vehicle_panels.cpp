// The dashboard and the on-screen control panel of the vehicle package.

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/input.h"
#include "platform/vehicle.h"

namespace ve {

// ---- Dashboard ----

void VehicleDashboard::bind(SceneObject* vehicle) {
    // The object is remembered rather than its controller, so each update() looks the controller
    // up again and notices one added or removed since.
    vehicle_ = vehicle;
    // Shown at once, so the panel does not keep the previous vehicle's readings until the next
    // update.
    show(vehicle ? vehicle->getComponent<VehicleController>() : nullptr);
}

void VehicleDashboard::update() {
    const SceneObject* vehicle = vehicle_.get();
    show(vehicle ? vehicle->getComponent<VehicleController>() : nullptr);
}

// Either widget may be missing and is then skipped. Without a controller the text goes blank
// rather than reading 0, and the slider rests at its minimum.
void VehicleDashboard::show(const VehicleController* controller) {
    if (Text* text = speedText.get()) {
        // speedKmh() is a length, so reversing reads positive too; 10.13 m/s is 36.47 km/h and
        // shows as "36".
        text->setText(controller ? std::to_string(std::lround(controller->speedKmh())) : std::string());
    }
    if (Slider* slider = damageSlider.get()) {
        const DamageHandler* damage = controller ? controller->damageHandler() : nullptr;
        const float level = damage ? damage->damageLevel() : 0.0f;
        // The damage level is spread over the slider's own range: on a slider from 0 to 100, a
        // level of 0.25 sets 25.
        slider->setValue(slider->minValue() + level * (slider->maxValue() - slider->minValue()));
    }
}

void VehicleDashboard::describe(TypeBuilder<VehicleDashboard>& t) {
    t.field("speedText", &VehicleDashboard::speedText)
        .field("damageSlider", &VehicleDashboard::damageSlider)
        .operation("bind", &VehicleDashboard::bind);
}

// ---- Control panel ----

namespace {

bool eitherHeld(Key a, Key b) { return input::keyHeld(a) || input::keyHeld(b); }

// Opposite directions held together cancel to 0.
float axis(bool positive, bool negative) { return (positive ? 1.0f : 0.0f) - (negative ? 1.0f : 0.0f); }

}  // namespace

void VehicleControlPanel::bind(SceneObject* vehicle) {
    controller_ = vehicle ? vehicle->getComponent<VehicleController>() : nullptr;
    // Nothing was written to this controller yet: whatever is held now goes to it at the next update.
    applied_ = {};
}

VehicleControlPanel::Controls VehicleControlPanel::wanted() const {
    const bool forward = buttons_.throttle || eitherHeld(Key::Up, Key::W);
    const bool reverse = buttons_.reverse || eitherHeld(Key::Down, Key::S);
    const bool left = buttons_.left || eitherHeld(Key::Left, Key::A);
    const bool right = buttons_.right || eitherHeld(Key::Right, Key::D);
    const bool brake = buttons_.brake || input::keyHeld(Key::Space);
    // A gamepad adds its own: the right trigger opens the throttle, the left one brakes and the left
    // stick steers, each as far as it is pushed.
    const float throttle = std::clamp(axis(forward, reverse) + input::padAxis(PadAxis::RightTrigger), -1.0f, 1.0f);
    // The sum is clamped because key and stick can add up: right held with the stick at 0.5 gives
    // 1.5, cut to 1, while left held with the same stick gives -0.5.
    const float steering = std::clamp(axis(right, left) + input::padAxis(PadAxis::LeftX), -1.0f, 1.0f);
    // The stronger of the two brakes counts, not their sum: a trigger at 0.4 adds nothing to a
    // held button.
    const float braking = std::max(brake ? 1.0f : 0.0f, input::padAxis(PadAxis::LeftTrigger));
    return {throttle, steering, braking};
}

void VehicleControlPanel::write(const Controls& controls) {
    // Recorded even when there is no controller to receive it; bind() resets the record, so
    // controls still held count as a change for the new one.
    applied_ = controls;
    if (VehicleController* c = controller_.get()) c->setInput(controls.throttle, controls.steering, controls.brake);
}

// Writes only on a change, so input set on the controller from elsewhere stands until the panel's
// own controls move.
void VehicleControlPanel::applyIfChanged() {
    const Controls now = wanted();
    if (now != applied_) write(now);
}

// Applied within the call, so a press reaches the controller without waiting for update().
void VehicleControlPanel::setHeld(bool Held::*control, bool held) {
    buttons_.*control = held;
    applyIfChanged();
}

// Keys and gamepad are polled here, as no handler reports them.
void VehicleControlPanel::update() { applyIfChanged(); }

void VehicleControlPanel::onDisable() {
    buttons_ = {};
    // Written directly instead of through applyIfChanged(), since wanted() would still count a key
    // that is physically down and leave the vehicle driving.
    if (applied_ != Controls{}) write({});
}

// Each handler changes one flag only, so letting go of one button leaves the others in force: with
// left and right both down, releasing left turns steering from 0 to 1.
void VehicleControlPanel::ThrottleDown() { setHeld(&Held::throttle, true); }
void VehicleControlPanel::ThrottleUp() { setHeld(&Held::throttle, false); }
void VehicleControlPanel::ReverseDown() { setHeld(&Held::reverse, true); }
void VehicleControlPanel::ReverseUp() { setHeld(&Held::reverse, false); }
void VehicleControlPanel::BrakeDown() { setHeld(&Held::brake, true); }
void VehicleControlPanel::BrakeUp() { setHeld(&Held::brake, false); }
void VehicleControlPanel::SteerLeftDown() { setHeld(&Held::left, true); }
void VehicleControlPanel::SteerLeftUp() { setHeld(&Held::left, false); }
void VehicleControlPanel::SteerRightDown() { setHeld(&Held::right, true); }
void VehicleControlPanel::SteerRightUp() { setHeld(&Held::right, false); }

void VehicleControlPanel::describe(TypeBuilder<VehicleControlPanel>& t) {
    t.operation("bind", &VehicleControlPanel::bind)
        .operation("ThrottleDown", &VehicleControlPanel::ThrottleDown)
        .operation("ThrottleUp", &VehicleControlPanel::ThrottleUp)
        .operation("ReverseDown", &VehicleControlPanel::ReverseDown)
        .operation("ReverseUp", &VehicleControlPanel::ReverseUp)
        .operation("BrakeDown", &VehicleControlPanel::BrakeDown)
        .operation("BrakeUp", &VehicleControlPanel::BrakeUp)
        .operation("SteerLeftDown", &VehicleControlPanel::SteerLeftDown)
        .operation("SteerLeftUp", &VehicleControlPanel::SteerLeftUp)
        .operation("SteerRightDown", &VehicleControlPanel::SteerRightDown)
        .operation("SteerRightUp", &VehicleControlPanel::SteerRightUp);
}

}  // namespace ve
