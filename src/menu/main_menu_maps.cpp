// The map browser: what it shows of the map on display, buying it and selecting it.
#include "menu/main_menu_handler.h"

#include "menu/main_menu_helpers.h"
#include "platform/log.h"
#include "ui/notice.h"

namespace Veltra {

// Without a profile or a map at the index, the labels keep their last contents and the money is
// not refreshed either.
void MainMenuHandler::mapUpdateUI() {
    const Player* profile = player();
    const MapData* entry = mapAt(currentMapindex);
    if (!profile || !entry) return;
    setText(mapCost, entry->GetMapName());
    const bool owned = ownsMap(*profile, entry->GetMapId());
    // An owned map counts as affordable, so its price keeps the authored colour even when the
    // player has less money than it cost.
    showPrice(mapName, entry->GetMapCost(), owned || profile->GetCurrentPlayerMoney() >= entry->GetMapCost());
    setCaption(mapBuyOrSelectBtn, owned ? "Select" : "Buy");
    showMoney();
}

void MainMenuHandler::OnMapBuyClicked() {
    Player* profile = player();
    const MapData* entry = mapAt(currentMapindex);
    if (!profile || !entry || !menuSceneManager) return;
    // The same button reads "Select" for an owned map, so a press on one selects it instead of
    // paying again.
    if (ownsMap(*profile, entry->GetMapId())) {
        OnMapSelectClicked();
        return;
    }
    if (entry->GetMapCost() < 0) {
        ve::log::error("The map " + entry->GetMapName() + " has a negative price (" +
                           std::to_string(entry->GetMapCost()) + "); it cannot be bought",
                       &entry->object());
        return;
    }
    // Equal money suffices for a map.
    if (profile->GetCurrentPlayerMoney() < entry->GetMapCost()) {
        ve::log::message("Not enough Money :" + entry->GetMapName());
        ShowNotice("Not enough Money :" + entry->GetMapName());
        return;
    }
    ve::log::message("Buying :" + std::to_string(entry->GetMapCost()));
    menuSceneManager->BuyMap(*entry);
    // Selection tests ownership again, so it has to follow the purchase. The refresh after it
    // turns the caption to "Select" and shows the remaining money.
    OnMapSelectClicked();
    mapUpdateUI();
}

void MainMenuHandler::OnMapSelectClicked() {
    Player* profile = player();
    const MapData* entry = mapAt(currentMapindex);
    if (!profile || !entry || !menuSceneManager) return;
    if (!ownsMap(*profile, entry->GetMapId())) {
        ve::log::error("The map " + entry->GetMapName() + " is not owned and cannot be selected");
        return;
    }
    // The choice is set before SaveData so that the save includes it.
    profile->SetCurrentMap(entry->GetMapId());
    menuSceneManager->SaveData();
}

}  // namespace Veltra
