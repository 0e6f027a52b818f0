/*
 * Stops and restarts game time for several overlapping reasons, with the menu as only one of them.
 * Menu calls, application pauses and advert events all end in Hold or Release, which keep one bit
 * per reason in holds_ and share the time scale saved by the first hold. Leaving the scene or
 * disabling the component goes through ReleaseAll instead, which drops every reason at once. Key
 * presses reach TogglePause only after SomethingElseTakesEscape has found nothing else on screen
 * to claim them.
 */
#include "ui/pause_menu.h"

#include "platform/focus.h"
#include "platform/input.h"
#include "platform/modal_hook.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "services/google_admob_controller.h"

namespace Veltra {

void PauseMenu::onEnable() {
    GoogleAdMobController::OnAdOpeningEvent.add(this, &PauseMenu::AdOpened);
    GoogleAdMobController::OnAdClosedEvent.add(this, &PauseMenu::AdEnded);
    GoogleAdMobController::OnAdFailedToShowEvent.add(this, &PauseMenu::AdEnded);
    if (pauseMenu) pauseMenu->setActive(false);
}

void PauseMenu::onDisable() {
    GoogleAdMobController::OnAdOpeningEvent.remove(this, &PauseMenu::AdOpened);
    GoogleAdMobController::OnAdClosedEvent.remove(this, &PauseMenu::AdEnded);
    GoogleAdMobController::OnAdFailedToShowEvent.remove(this, &PauseMenu::AdEnded);
    // The next scene must not inherit a stopped clock.
    ReleaseAll();
}

void PauseMenu::update() {
    const bool asked = ve::input::keyDown(ve::Key::Escape) || ve::input::keyDown(ve::Key::P);
    if (asked && !SomethingElseTakesEscape()) TogglePause();
}

void PauseMenu::onApplicationPause(bool paused) {
    if (paused) {
        Hold(Reason::Application);
    } else {
        Release(Reason::Application);
    }
}

void PauseMenu::AdOpened(AdEventType) { Hold(Reason::Advert); }

// Serves both the closed and the failed-to-show event. An advert that fails before opening has set
// no Advert bit, so Release then returns without touching the clock.
void PauseMenu::AdEnded(AdEventType) { Release(Reason::Advert); }

bool PauseMenu::IsOpen() const { return pauseMenu && pauseMenu->activeSelf(); }

void PauseMenu::Pause() {
    if (pauseMenu) pauseMenu->setActive(true);
    Hold(Reason::Menu);
}

void PauseMenu::Resume() {
    if (pauseMenu) pauseMenu->setActive(false);
    // Settings left active would keep SomethingElseTakesEscape true, and neither Escape nor P
    // could open the menu again.
    if (ve::SceneObject* settings = SettingsScreen()) settings->setActive(false);
    Release(Reason::Menu);
}

void PauseMenu::TogglePause() {
    if (IsOpen()) {
        Resume();
    } else {
        Pause();
    }
}

void PauseMenu::Restart() {
    // Drops the advert and application holds too, and puts the time scale back before the load is
    // requested.
    ReleaseAll();
    ve::scenes::load(ve::scenes::activeIndex());
}

void PauseMenu::BackToMenu() {
    ReleaseAll();
    ve::scenes::load(0);
}

void PauseMenu::OpenSettings() {
    ve::SceneObject* settings = SettingsScreen();
    if (!settings) return;
    // Over the pause menu, wherever the scene placed it among the canvas's children.
    if (pauseMenu && settings->parent() == pauseMenu->parent()) settings->setAsLastSibling();
    settings->setActive(true);
}

// The settings screen is its own work; it sits beside the pause menu under the same canvas when
// the scene has one.
ve::SceneObject* PauseMenu::SettingsScreen() const {
    // An assigned field wins; otherwise only the direct children of the menu's parent are searched
    // by name, so a more deeply nested screen is not found.
    if (settingsMenu) return settingsMenu.get();
    const ve::SceneObject* menu = pauseMenu.get();
    const ve::SceneObject* canvas = menu ? menu->parent() : nullptr;
    if (!canvas) return nullptr;
    for (ve::SceneObject* child : canvas->children()) {
        if (child->name() == "SettingsMenu") return child;
    }
    return nullptr;
}

bool PauseMenu::SomethingElseTakesEscape() const {
    // Escape pressed the Back of a screen over the map (the settings, a panel) in this frame.
    if (ve::focus::escapeTaken()) return true;
    // A window closed by this very press is still fading out: the press was the window's.
    if (!ve::ui::shownModals().empty()) return true;
    if (const ve::SceneObject* settings = SettingsScreen(); settings && settings->activeSelf()) return true;
    return controlsOverlay && controlsOverlay->activeSelf();
}

void PauseMenu::Hold(Reason reason) {
    // Saved on the first hold only. With a scale of 1.0, opening the menu saves 1.0 and sets 0; an
    // advert opening on top must not save that 0. When the advert closes, the Menu bit keeps time
    // at 0, and Resume then restores 1.0.
    if (holds_.none()) timeScaleFound_ = ve::time::timeScale();
    holds_.set(static_cast<std::size_t>(reason));
    ve::time::setTimeScale(0.0);
}

void PauseMenu::Release(Reason reason) {
    const std::size_t bit = static_cast<std::size_t>(reason);
    // Without this check, a release with no matching hold would overwrite the current time scale
    // with an old saved one.
    if (!holds_.test(bit)) return;
    holds_.reset(bit);
    if (holds_.none()) ve::time::setTimeScale(timeScaleFound_);
}

void PauseMenu::ReleaseAll() {
    if (holds_.none()) return;
    holds_.reset();
    ve::time::setTimeScale(timeScaleFound_);
}

void PauseMenu::describe(ve::TypeBuilder<PauseMenu>& t) {
    t.field("pauseMenu", &PauseMenu::pauseMenu)
        .field("settingsMenu", &PauseMenu::settingsMenu)
        .field("controlsOverlay", &PauseMenu::controlsOverlay)
        .operation("Pause", &PauseMenu::Pause)
        .operation("Resume", &PauseMenu::Resume)
        .operation("TogglePause", &PauseMenu::TogglePause)
        .operation("Restart", &PauseMenu::Restart)
        .operation("OpenSettings", &PauseMenu::OpenSettings)
        .operation("BackToMenu", &PauseMenu::BackToMenu);
}

}  // namespace Veltra
