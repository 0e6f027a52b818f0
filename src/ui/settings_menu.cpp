/*
 * Keeps the settings screen and the stored settings in step, in both directions. A slider's change
 * event goes through volumeMoved into settings::write, while Refresh, run on each update with the
 * panel visible, copies the stored values back into the widgets. The refreshing_ flag keeps the
 * second path from setting off the first. Pages are swapped by hiding one object and showing
 * another, and covered_ remembers the screen to return to.
 */
#include "ui/settings_menu.h"

#include <cmath>

#include "platform/player_settings.h"
#include "platform/scene.h"

namespace Veltra {

namespace {

void setText(ve::Text* text, std::string value) {
    // Refresh comes here every frame, so a text is set only when it differs.
    if (text && text->text() != value) text->setText(std::move(value));
}

}  // namespace

// Rounds rather than truncates: 0.756 gives "76%", not "75%".
std::string SettingsMenu::Percent(float volume) { return std::to_string(std::lround(volume * 100.0f)) + "%"; }

// For example 0.37 is 3.7 steps, which rounds to 4 and gives 0.4. The range is not checked here;
// settings::write clamps what is stored.
float SettingsMenu::SnapVolume(float volume) { return std::round(volume / kVolumeStep) * kVolumeStep; }

void SettingsMenu::onEnable() {
    // A slider moved from the keyboard, by a step button or dragged is the player's choice: kept
    // at once.
    if (ve::Slider* slider = musicSlider.get()) {
        // The lambda holds this, so onDisable has to drop the subscription. It looks the label up
        // on each call instead of keeping a pointer to it.
        musicChanged_ = slider->valueChanged().subscribe(
            [this](float v) { volumeMoved(settings::kMusicVolume, musicValue.get(), v); });
    }
    if (ve::Slider* slider = effectsSlider.get()) {
        effectsChanged_ = slider->valueChanged().subscribe(
            [this](float v) { volumeMoved(settings::kEffectsVolume, effectsValue.get(), v); });
    }
}

// A dragged slider stands anywhere along its track; what is kept and shown is the nearest step,
// and the next Refresh puts the slider on it too.
void SettingsMenu::volumeMoved(std::string_view key, ve::Text* shown, float volume) {
    // Refresh moves the sliders too, and those moves must not be written back: a stored 0.73 would
    // turn into 0.7 just by being shown, with a save of the preferences on top. The label is
    // updated in both cases.
    if (!refreshing_) {
        volume = SnapVolume(volume);
        settings::write(key, volume);
    }
    setText(shown, Percent(volume));
}

void SettingsMenu::onDisable() {
    musicChanged_ = {};
    effectsChanged_ = {};
}

void SettingsMenu::start() {
    fillControls();
    Refresh();
}

void SettingsMenu::update() {
    // A hidden panel is not kept up to date. CloseControls and CloseLabs can still show it without
    // a Refresh, because the next update catches up.
    const ve::SceneObject* shown = panel.get();
    if (shown && shown->activeInHierarchy()) Refresh();
}

void SettingsMenu::Refresh() {
    // Must be cleared again on every way out of this method; left set, it would stop the player's
    // volume changes from being stored.
    refreshing_ = true;
    const float music = settings::readFloat(settings::kMusicVolume);
    const float effects = settings::readFloat(settings::kEffectsVolume);
    if (ve::Slider* s = musicSlider.get()) s->setValue(music);
    if (ve::Slider* s = effectsSlider.get()) s->setValue(effects);
    // Set directly as well, so the labels are right even without a slider to report a change.
    setText(musicValue.get(), Percent(music));
    setText(effectsValue.get(), Percent(effects));
    const bool fullscreen = settings::readBool(settings::kFullscreen);
    const bool turning = settings::readInt(settings::kCameraMode) == 1;
    // These two sliders only display the state: no change event of theirs is subscribed to here,
    // and the setting changes through the Toggle operations.
    if (ve::Slider* s = fullscreenSwitch.get()) s->setValue(fullscreen ? 1.0f : 0.0f);
    if (ve::Slider* s = cameraSwitch.get()) s->setValue(turning ? 1.0f : 0.0f);
    setText(fullscreenState.get(), fullscreen ? "On" : "Off");
    setText(cameraState.get(), turning ? "Turns with the bus" : "North up");
    refreshing_ = false;
}

// Stores nothing itself: setValue raises the change event, and volumeMoved does the writing. From
// 0.73, a step up makes 0.83, which snaps to 0.8.
void SettingsMenu::step(ve::Slider* slider, float by) {
    if (!slider) return;
    // Onto whole steps, so ten steps go from silent to full whatever the value was.
    slider->setValue(SnapVolume(slider->value() + by));
}

void SettingsMenu::ToggleFullscreen() {
    // Flips the value as read, so a bad stored value counts as its default, off, and the toggle
    // stores 1.
    settings::write(settings::kFullscreen, settings::readBool(settings::kFullscreen) ? 0.0f : 1.0f);
    Refresh();
}

void SettingsMenu::ToggleCamera() {
    settings::write(settings::kCameraMode, settings::readInt(settings::kCameraMode) == 1 ? 0.0f : 1.0f);
    Refresh();
}

void SettingsMenu::show(ve::SceneObject* shown, ve::SceneObject* hidden) {
    // Hiding comes first so that the two screens are not active together in between. Either
    // pointer may be null and is then skipped.
    if (hidden) hidden->setActive(false);
    if (shown) shown->setActive(true);
}

// Refreshes before showing, so the panel does not appear with old values. A second call replaces
// the screen that Close returns to.
void SettingsMenu::OpenOver(ve::SceneObject* screen) {
    covered_ = ve::ObjectRef(screen);
    Refresh();
    show(panel.get(), screen);
}

void SettingsMenu::Close() {
    // With a subpage open the panel is already hidden, so hiding the panel alone would leave that
    // page on top of the returning screen.
    if (ve::SceneObject* page = controlsPage.get()) page->setActive(false);
    if (ve::SceneObject* page = labsPage.get()) page->setActive(false);
    show(covered_.get(), panel.get());
}

// These four swaps leave covered_ alone, so Close still finds the original screen after any of
// them.
void SettingsMenu::OpenControls() { show(controlsPage.get(), panel.get()); }
void SettingsMenu::CloseControls() { show(panel.get(), controlsPage.get()); }
void SettingsMenu::OpenLabs() { show(labsPage.get(), panel.get()); }
void SettingsMenu::CloseLabs() { show(panel.get(), labsPage.get()); }

void SettingsMenu::OpenScene(std::string name) { ve::scenes::load(name); }

void SettingsMenu::fillControls() {
    std::string actions;
    std::string keys;
    std::string pad;
    // Each binding adds exactly one line to each column, which is what keeps the rows level across
    // three separate texts.
    for (const settings::Binding& b : settings::kBindings) {
        actions += std::string(b.action) + "\n";
        keys += std::string(b.keys) + "\n";
        // The dash stands in for a missing pad control, as in the Fullscreen row.
        pad += std::string(b.pad.empty() ? "-" : b.pad) + "\n";
    }
    setText(controlsActions.get(), actions);
    setText(controlsKeys.get(), keys);
    setText(controlsPad.get(), pad);
}

// Nothing else in this class assigns the widget and page references, so a new one has to be listed
// here to be filled in by name.
void SettingsMenu::describe(ve::TypeBuilder<SettingsMenu>& t) {
    t.field("panel", &SettingsMenu::panel)
        .field("controlsPage", &SettingsMenu::controlsPage)
        .field("labsPage", &SettingsMenu::labsPage)
        .field("musicSlider", &SettingsMenu::musicSlider)
        .field("effectsSlider", &SettingsMenu::effectsSlider)
        .field("musicValue", &SettingsMenu::musicValue)
        .field("effectsValue", &SettingsMenu::effectsValue)
        .field("fullscreenSwitch", &SettingsMenu::fullscreenSwitch)
        .field("cameraSwitch", &SettingsMenu::cameraSwitch)
        .field("fullscreenState", &SettingsMenu::fullscreenState)
        .field("cameraState", &SettingsMenu::cameraState)
        .field("controlsActions", &SettingsMenu::controlsActions)
        .field("controlsKeys", &SettingsMenu::controlsKeys)
        .field("controlsPad", &SettingsMenu::controlsPad)
        .operation("OpenOver", &SettingsMenu::OpenOver)
        .operation("Close", &SettingsMenu::Close)
        .operation("OpenControls", &SettingsMenu::OpenControls)
        .operation("CloseControls", &SettingsMenu::CloseControls)
        .operation("OpenLabs", &SettingsMenu::OpenLabs)
        .operation("CloseLabs", &SettingsMenu::CloseLabs)
        .operation("OpenScene", &SettingsMenu::OpenScene)
        .operation("MusicDown", &SettingsMenu::MusicDown)
        .operation("MusicUp", &SettingsMenu::MusicUp)
        .operation("EffectsDown", &SettingsMenu::EffectsDown)
        .operation("EffectsUp", &SettingsMenu::EffectsUp)
        .operation("ToggleFullscreen", &SettingsMenu::ToggleFullscreen)
        .operation("ToggleCamera", &SettingsMenu::ToggleCamera);
}

}  // namespace Veltra
