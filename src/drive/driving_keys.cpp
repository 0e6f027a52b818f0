/*
 * Polls two keys each frame and passes a fresh press on to the button bound to it.
 */
#include "drive/driving_keys.h"

#include "platform/focus.h"
#include "platform/input.h"

namespace Veltra {

namespace {

void pressIfShown(ve::Button* button) {
    // With the button unbound or hidden, the key does nothing.
    if (button && button->object().activeInHierarchy()) button->press();
}

}  // namespace

void DrivingKeys::update() {
    if (ve::focus::focused()) return;
    if (ve::input::keyDown(ve::Key::E)) pressIfShown(pickupBtn.get());
    if (ve::input::keyDown(ve::Key::F)) pressIfShown(fuelUpBtn.get());
}

void DrivingKeys::describe(ve::TypeBuilder<DrivingKeys>& t) {
    t.field("pickupBtn", &DrivingKeys::pickupBtn).field("fuelUpBtn", &DrivingKeys::fuelUpBtn);
}

}  // namespace Veltra
