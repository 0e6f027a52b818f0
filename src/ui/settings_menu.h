#pragma once
// The settings screen, in the menu and over the paused map: music and effects volumes, fullscreen,
// the map camera, a page listing every control, and a page of the labs. A change applies at once
// and is kept (platform/player_settings.h); there is nothing to confirm.

#include <string>
#include <string_view>

#include "platform/events.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/widgets.h"

namespace Veltra {

class SettingsMenu : public ve::Component {
public:
    // Shows the settings in place of that screen (the main menu, the pause menu), and back.
    void OpenOver(ve::SceneObject* screen);
    void Close();
    void OpenControls();
    void CloseControls();
    void OpenLabs();
    void CloseLabs();
    // Leaves for a scene of the labs.
    void OpenScene(std::string name);

    void MusicDown() { step(musicSlider.get(), -kVolumeStep); }
    void MusicUp() { step(musicSlider.get(), kVolumeStep); }
    void EffectsDown() { step(effectsSlider.get(), -kVolumeStep); }
    void EffectsUp() { step(effectsSlider.get(), kVolumeStep); }
    void ToggleFullscreen();
    void ToggleCamera();

    // Brings every control in line with the stored settings.
    void Refresh();

    // "80%"
    static std::string Percent(float volume);

    static constexpr float kVolumeStep = 0.1f;
    // The nearest whole step: a volume is kept in whole tenths however its slider was moved.
    static float SnapVolume(float volume);

    static void describe(ve::TypeBuilder<SettingsMenu>& t);

protected:
    void onEnable() override;
    void onDisable() override;
    void start() override;
    // F11 may change the fullscreen setting while the screen is open.
    void update() override;

private:
    void step(ve::Slider* slider, float by);
    void volumeMoved(std::string_view key, ve::Text* shown, float volume);
    void show(ve::SceneObject* shown, ve::SceneObject* hidden);
    void fillControls();

    ve::ObjectRef panel;
    ve::ObjectRef controlsPage;
    ve::ObjectRef labsPage;
    ve::Ref<ve::Slider> musicSlider;
    ve::Ref<ve::Slider> effectsSlider;
    ve::Ref<ve::Text> musicValue;
    ve::Ref<ve::Text> effectsValue;
    // Switches drawn as a slider of 0 to 1 whose handle stands at the state.
    ve::Ref<ve::Slider> fullscreenSwitch;
    ve::Ref<ve::Slider> cameraSwitch;
    ve::Ref<ve::Text> fullscreenState;
    ve::Ref<ve::Text> cameraState;
    // The controls page's three columns.
    ve::Ref<ve::Text> controlsActions;
    ve::Ref<ve::Text> controlsKeys;
    ve::Ref<ve::Text> controlsPad;

    ve::ObjectRef covered_;
    bool refreshing_ = false;
    ve::Subscription musicChanged_;
    ve::Subscription effectsChanged_;
};

}  // namespace Veltra
