/*
 * Shows the overlay object at start unless the stored preference is 1, then polls the keys each
 * frame until one dismisses it. Dismissing hides the object first and then stores the 1 that the
 * next start reads.
 */
#include "ui/controls_overlay.h"

#include <string>

#include "platform/input.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace Veltra {

namespace {

bool anyKeyWentDown() {
    for (int k = 0; k < static_cast<int>(ve::Key::Count); ++k) {
        if (ve::input::keyDown(static_cast<ve::Key>(k))) return true;
    }
    return false;
}

}  // namespace

bool ControlsOverlay::AlreadySeen() {
    if (!ve::Prefs::hasKey(kShownKey)) return false;
    // The fallback -1 is neither accepted value, so it leads to the warning.
    const int value = ve::Prefs::getInt(kShownKey, -1);
    if (value == 0 || value == 1) return value == 1;
    ve::log::warning("The preference " + std::string(kShownKey) + " is not 0 or 1; the controls are shown again");
    return false;
}

void ControlsOverlay::start() {
    if (!overlay) return;
    overlay->setActive(!AlreadySeen());
}

void ControlsOverlay::update() {
    if (!overlay || !overlay->activeSelf()) return;
    // Never reset, so only the first showing skips a frame.
    if (!armed_) {
        armed_ = true;
        return;
    }
    if (anyKeyWentDown()) Dismiss();
}

void ControlsOverlay::Dismiss() {
    if (overlay) overlay->setActive(false);
    // A stored 7 reads as unseen here, so it is overwritten with 1.
    if (AlreadySeen()) return;
    ve::Prefs::setInt(kShownKey, 1);
    if (auto saved = ve::Prefs::save(); !saved) {
        ve::log::warning("The controls overlay could not be marked as seen: " + saved.error().message);
    }
}

void ControlsOverlay::describe(ve::TypeBuilder<ControlsOverlay>& t) {
    t.field("overlay", &ControlsOverlay::overlay).operation("Dismiss", &ControlsOverlay::Dismiss);
}

}  // namespace Veltra
