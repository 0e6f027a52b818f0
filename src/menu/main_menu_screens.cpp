// Moving between the screens: start, open a screen, back, and starting the profile again.
#include "menu/main_menu_handler.h"

#include "menu/main_menu_helpers.h"
#include "menu/menu_windows.h"
#include "platform/log.h"

namespace Veltra {

// Starts the profile's current map, not the one on display: paging to a map without selecting it
// changes nothing here.
void MainMenuHandler::onStartGameBtn() {
    Player* profile = player();
    if (!profile || !menuSceneManager) return;
    const Map* current = profile->GetCurrantMapData();
    if (!current) {
        ve::log::error("The profile's current map " + std::to_string(profile->GetCurrentMap()) +
                       " is not owned; choose a map in the map browser");
        return;
    }
    menuSceneManager->SceneLoader(current->GetMapCodeName());
}

void MainMenuHandler::onClickActiveWindow(ve::SceneObject* menuToActive) {
    if (!player() || !menuToActive) return;
    // Only the main menu is hidden; another screen that is already open would stay visible beneath
    // or beside the new one.
    setShown(mainMenu, false);
    menuToActive->setActive(true);
}

void MainMenuHandler::onBackClicked() {
    if (!player()) return;
    setShown(mainMenu, true);
    setShown(mapsMenu, false);
    setShown(shopMenu, false);
    setShown(garageMenu, false);
    // Brings the rows back to the profile's current vehicle and map, whatever was paged to.
    InitMenu();
}

void MainMenuHandler::OnResetClicked() {
    if (!player()) return;
    // The window's button may be pressed later, so the callback holds a reference it can test
    // instead of a bare this.
    ve::Ref<MainMenuHandler> self(this);
    ShowMenuWindow("Reset", "Start again from the beginning? Your money, vehicles, maps and upgrades will be lost.",
                   {{"Reset", MenuChoiceStyle::Danger,
                     [self] {
                         if (self) self->ResetPlayerData();
                     }},
                    {"Cancel", MenuChoiceStyle::Normal, {}}});
}

void MainMenuHandler::ResetPlayerData() {
    if (!player() || !menuSceneManager) return;
    menuSceneManager->DeletePlayerData();
    // Follows the deletion so that rows, prices and money are read from the profile as it stands
    // afterwards.
    InitMenu();
}

}  // namespace Veltra
