/*
 * Enters the interface components in the shared type table, ve::types(), pairing each class with a
 * text name. The headers are included because add needs the class itself, not just its name, so a
 * new component takes both an include and a line below.
 */
#include "ui/ui_types.h"

#include "ui/controls_overlay.h"
#include "ui/fade_animations.h"
#include "ui/game_sounds.h"
#include "ui/go_to_scene.h"
#include "ui/modal_window.h"
#include "ui/modal_windows_example.h"
#include "ui/notice.h"
#include "ui/pause_menu.h"
#include "ui/popup_message.h"
#include "ui/settings_menu.h"
#include "ui/small_components.h"
#include "ui/switch.h"
#include "ui/toast_msg.h"

namespace Veltra {

void registerUiTypes() {
    ve::types().add<GoToScene>("GoToScene");
    ve::types().add<ModalWindowButton>("ModalWindowButton");
    ve::types().add<SimpleModalWindow>("SimpleModalWindow");
    ve::types().add<InputModalWindow>("InputModalWindow");
    ve::types().add<ToastModalWindow>("ToastModalWindow");
    ve::types().add<ModalWindowsExample>("ModalWindowsExample");
    ve::types().add<ToastMsg>("ToastMsg");
    ve::types().add<PopupMessage>("PopupMessage");
    ve::types().add<FadeAnimations>("FadeAnimations");
    ve::types().add<CanvesAnimator>("CanvesAnimator");
    ve::types().add<Switch>("Switch");
    ve::types().add<ButtonSounds>("ButtonSounds");
    ve::types().add<showFPS>("showFPS");
    ve::types().add<ExtraButtonFuncs>("ExtraButtonFuncs");
    ve::types().add<TestButtonScript>("TestButtonScript");
    // This class adds no members or describe of its own, but is entered like the others so that
    // its name is known.
    ve::types().add<UIButtonController>("UIButtonController");
    // From here on the namespace is part of the name; a lookup by plain "SettingsMenu" would not
    // match this entry.
    ve::types().add<SettingsMenu>("Veltra::SettingsMenu");
    ve::types().add<NoticeBoard>("Veltra::NoticeBoard");
    ve::types().add<PauseMenu>("Veltra::PauseMenu");
    ve::types().add<ControlsOverlay>("Veltra::ControlsOverlay");
    ve::types().add<SceneSounds>("Veltra::SceneSounds");
}

}  // namespace Veltra
