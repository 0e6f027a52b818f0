#pragma once
// Pausing a run: Escape or P opens the pause menu (Resume, Restart, Settings, Menu) and game time
// stands still while it is open. Time also stands still while the application is paused (the
// window minimised) and while an advertisement covers the screen. Whatever the time scale was
// when the first of these began comes back when the last one ends.

#include <bitset>

#include "platform/object.h"
#include "platform/reflect.h"
#include "services/ad_event_type.h"

namespace Veltra {

class PauseMenu : public ve::Component {
public:
    // Why game time stands still; each is held and let go on its own.
    enum class Reason { Menu, Application, Advert, Count };

    void Pause();
    void Resume();
    // Escape, P or a pad's Start: opens the menu, or closes it when it is open.
    void TogglePause();
    void Restart();
    void OpenSettings();
    void BackToMenu();

    bool IsOpen() const;
    bool Holding(Reason reason) const { return holds_.test(static_cast<std::size_t>(reason)); }

    static void describe(ve::TypeBuilder<PauseMenu>& t);

protected:
    void onEnable() override;
    void onDisable() override;
    void update() override;
    void onApplicationPause(bool paused) override;

private:
    void Hold(Reason reason);
    void Release(Reason reason);
    void ReleaseAll();
    // Escape belongs to whatever lies over the map first: a modal window, the settings screen, the
    // controls overlay.
    bool SomethingElseTakesEscape() const;
    ve::SceneObject* SettingsScreen() const;
    void AdOpened(AdEventType);
    void AdEnded(AdEventType);

    ve::ObjectRef pauseMenu;
    ve::ObjectRef settingsMenu;
    ve::ObjectRef controlsOverlay;

    std::bitset<static_cast<std::size_t>(Reason::Count)> holds_;
    double timeScaleFound_ = 1.0;
};

}  // namespace Veltra
