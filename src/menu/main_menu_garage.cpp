// The garage: the current vehicle's ratings and upgrade price, and its upgrades.
#include "menu/main_menu_handler.h"

#include "menu/main_menu_helpers.h"
#include "platform/log.h"

namespace Veltra {

void MainMenuHandler::garageUpdateUI() {
    Player* profile = player();
    if (!profile) return;
    if (const Vehicle* veh = profile->GetCurrantVehicleData()) {
        const int price = veh->GetVehicleUpdateCost();
        const bool affordable = profile->GetCurrentPlayerMoney() >= price;
        showPrice(engineText, price, affordable);
        showPrice(brakesText, price, affordable);
        showPrice(handlingText, price, affordable);
        setRating(garageEngineSlider, veh->GetVehicleEngine());
        setRating(garageBrakeSlider, veh->GetVehicleBrakes());
        setRating(garageHandlingSlider, veh->GetVehicleHandling());
    }
    showMoney();
}

void MainMenuHandler::upgrade(GarageUpdateType type, int (Vehicle::*level)() const) {
    Player* profile = player();
    if (!profile || !menuSceneManager) return;
    Vehicle* veh = profile->GetCurrantVehicleData();
    if (!veh) {
        ve::log::error("The profile's current vehicle " + std::to_string(profile->GetCurrentVehicle()) +
                       " is not owned; nothing to upgrade");
        return;
    }
    if (veh->GetVehicleUpdateCost() < 0) {
        ve::log::error("The vehicle " + veh->GetVehicleName() + " has a negative upgrade price (" +
                       std::to_string(veh->GetVehicleUpdateCost()) + "); nothing upgraded");
        return;
    }
    // The money comes first: at the top level with too little money the player reads about money.
    if (profile->GetCurrentPlayerMoney() < veh->GetVehicleUpdateCost()) {
        ve::log::message("Not enough money");
        return;
    }
    if ((veh->*level)() > 5) {
        ve::log::message("Maximum Level Reached");
        return;
    }
    menuSceneManager->GarageUpdate(type, *veh);
    garageUpdateUI();
}

void MainMenuHandler::EngineBtnListner() { upgrade(GarageUpdateType::EnginePower, &Vehicle::GetVehicleEngineLevel); }
void MainMenuHandler::BrakesBtnListner() { upgrade(GarageUpdateType::Brakes, &Vehicle::GetVehicleBrakesLevel); }
void MainMenuHandler::HandlingBtnListner() { upgrade(GarageUpdateType::Handling, &Vehicle::GetVehicleHandlingLevel); }

}  // namespace Veltra
