// The vehicle shop: what it shows of the vehicle on display, buying it and selecting it.
#include "menu/main_menu_handler.h"

#include <algorithm>

#include "menu/main_menu_helpers.h"
#include "menu/menu_windows.h"
#include "platform/log.h"

namespace Veltra {

void MainMenuHandler::shopUpdateUI() {
    const Player* profile = player();
    const VehicleData* entry = GetCurrantVehicleGO();
    if (!profile || !entry) return;
    const Vehicle* owned = ownedVehicle(*profile, entry->GetVehicleId());
    const Vehicle shown = owned ? *owned : entry->GetVehicleObject();
    setShown(SelectBtn, owned != nullptr);
    setShown(BuyBtn, owned == nullptr);
    // The bus the player drives now reads "In use"; pressing it selects it again, as Select does.
    if (owned) showSelectCaption(entry->GetVehicleId() == profile->GetCurrentVehicle() ? "In use" : "Select");
    setText(shopVehCost, shown.GetVehicleName());
    // A vehicle needs more money than its price; an owned one has nothing left to pay.
    showPrice(shopVehName, shown.GetVehicleCost(),
              owned || profile->GetCurrentPlayerMoney() > shown.GetVehicleCost());
    setRating(shopEngineSlider, shown.GetVehicleEngine());
    setRating(shopBrakeSlider, shown.GetVehicleBrakes());
    setRating(shopHandlingSlider, shown.GetVehicleHandling());
    showMoney();
}

void MainMenuHandler::OnShopBuyClicked() {
    Player* profile = player();
    VehicleData* entry = GetCurrantVehicleGO();
    if (!profile || !entry || !menuSceneManager) return;
    if (ownedVehicle(*profile, entry->GetVehicleId())) {
        OnShopSelectClicked();
        return;
    }
    if (entry->GetVehicleCost() < 0) {
        ve::log::error("The vehicle " + entry->GetVehicleName() + " has a negative price (" +
                           std::to_string(entry->GetVehicleCost()) + "); it cannot be bought",
                       &entry->object());
        return;
    }
    // The money must exceed the price; equal money is refused.
    if (profile->GetCurrentPlayerMoney() <= entry->GetVehicleCost()) {
        showNotEnoughMoney(*entry, profile->GetCurrentPlayerMoney());
        return;
    }
    ve::log::message("Buying :" + entry->GetVehicleName());
    askToBuy(*entry);
}

void MainMenuHandler::showNotEnoughMoney(const VehicleData& entry, int money) {
    ShowMenuWindow("Buy Vehicle", "Oops ! Not enough Money", {},
                   entry.GetVehicleName() + " costs " + MenuMoney(entry.GetVehicleCost()) + ", you have " +
                       MenuMoney(money));
}

void MainMenuHandler::showSelectCaption(const std::string& caption) {
    if (!SelectBtn) return;
    if (auto* button = SelectBtn->getComponent<ve::Button>()) setCaption(button, caption);
}

void MainMenuHandler::askToBuy(VehicleData& entry) {
    // The window outlives this call: hold handles, and buy the vehicle asked about whatever the
    // shop shows by the time the player answers.
    ve::Ref<MainMenuHandler> self(this);
    ve::Ref<VehicleData> asked(&entry);
    ShowMenuWindow("Buy", "Do you want to buy this vehicle",
                   {{"Buy", MenuChoiceStyle::Success,
                     [self, asked] {
                         if (self && asked) self->OnShopBuySuccess(*asked);
                     }},
                    {"Cancel", MenuChoiceStyle::Normal, {}}},
                   entry.GetVehicleName() + " for " + MenuMoney(entry.GetVehicleCost()));
}

void MainMenuHandler::OnShopBuySuccess(const VehicleData& tempVehicleData) {
    Player* profile = player();
    if (!profile || !menuSceneManager) return;
    const int id = tempVehicleData.GetVehicleId();
    if (ownedVehicle(*profile, id)) return;
    menuSceneManager->BuyVehicle(tempVehicleData);
    // Select the vehicle that was bought, and show it, even if the shop was paged meanwhile.
    auto bought = std::find_if(carList.begin(), carList.end(),
                               [&tempVehicleData](const ve::ObjectRef& car) {
                                   return car && car->getComponent<VehicleData>() == &tempVehicleData;
                               });
    if (bought != carList.end() && bought - carList.begin() != currentVehicleindex) {
        setShown(carList[currentVehicleindex], false);
        currentVehicleindex = static_cast<int>(bought - carList.begin());
        setShown(carList[currentVehicleindex], true);
    }
    profile->SetCurrentVehicle(id);
    menuSceneManager->SaveData();
    shopUpdateUI();
}

void MainMenuHandler::OnShopSelectClicked() {
    Player* profile = player();
    const VehicleData* entry = GetCurrantVehicleGO();
    if (!profile || !entry || !menuSceneManager) return;
    // Only an owned vehicle may become the current one.
    if (!ownedVehicle(*profile, entry->GetVehicleId())) {
        ve::log::error("The vehicle " + entry->GetVehicleName() + " is not owned and cannot be selected");
        return;
    }
    profile->SetCurrentVehicle(entry->GetVehicleId());
    menuSceneManager->SaveData();
}

}  // namespace Veltra
