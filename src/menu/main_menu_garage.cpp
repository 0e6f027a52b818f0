// The garage: the current vehicle's ratings and upgrade price, and its upgrades.
#include "menu/main_menu_handler.h"

#include <algorithm>

#include "menu/main_menu_helpers.h"
#include "platform/log.h"
#include "ui/notice.h"

namespace Veltra {

namespace {
// A rating starts at level 1 and takes five upgrades.
constexpr int kMaxUpgradeLevel = 6;
}  // namespace

// Works from the profile's own record of the current vehicle, not from the vehicle the shop has
// paged to. When that vehicle is not owned there is no record, so the upgrade controls keep what
// they last showed and only the money is refreshed.
void MainMenuHandler::garageUpdateUI() {
    Player* profile = player();
    if (!profile) return;
    if (const Vehicle* veh = profile->GetCurrantVehicleData()) {
        const int price = veh->GetVehicleUpdateCost();
        // One price covers all three upgrades, so this is worked out once. Money equal to the
        // price is enough, in step with the test in upgrade().
        const bool affordable = profile->GetCurrentPlayerMoney() >= price;
        showUpgrade(engineBtn, engineText, engineLevelText, veh->GetVehicleEngineLevel(), price, affordable);
        showUpgrade(brakesBtn, brakesText, brakesLevelText, veh->GetVehicleBrakesLevel(), price, affordable);
        showUpgrade(handlingBtn, handlingText, handlingLevelText, veh->GetVehicleHandlingLevel(), price, affordable);
        setRating(garageEngineSlider, veh->GetVehicleEngine());
        setRating(garageBrakeSlider, veh->GetVehicleBrakes());
        setRating(garageHandlingSlider, veh->GetVehicleHandling());
    }
    showMoney();
}

void MainMenuHandler::showUpgrade(const ve::Ref<ve::Button>& button, const ve::Ref<ve::Text>& price,
                                  const ve::Ref<ve::Text>& levelLine, int level, int cost, bool affordable) {
    const bool maxed = level >= kMaxUpgradeLevel;
    if (maxed && price) {
        showPrice(price, cost, false);  // keeps the label's authored colour known
        // Has to follow showPrice, which has just written the number into the same label.
        price->setText("Max");
    } else {
        showPrice(price, cost, affordable);
    }
    setText(levelLine, "Level " + std::to_string(level) + " of " + std::to_string(kMaxUpgradeLevel));
    // Only the look: a press still answers "Maximum Level Reached".
    ve::Image* face = button ? button->getComponent<ve::Image>() : nullptr;
    // The price and level line are already set by now, so a button without an image misses only
    // the muting.
    if (!face) return;
    auto known =
        std::find_if(faceColors_.begin(), faceColors_.end(), [face](const auto& e) { return e.first == face; });
    // The colour is recorded before the first setColor below. Taken later, it could be the muted
    // one, and a vehicle at a lower level could not get its authored face back.
    if (known == faceColors_.end()) {
        known = faceColors_.insert(faceColors_.end(), {ve::Ref<ve::Image>(face), face->color()});
    }
    face->setColor(maxed ? maxedColor : known->second);
}

// The level getter comes in as a member pointer, so one body of checks serves the three buttons.
// Each refusal returns before the manager is called, leaving the profile as it was.
void MainMenuHandler::upgrade(GarageUpdateType type, int (Vehicle::*level)() const) {
    Player* profile = player();
    if (!profile || !menuSceneManager) return;
    Vehicle* veh = profile->GetCurrantVehicleData();
    if (!veh) {
        ve::log::error("The profile's current vehicle " + std::to_string(profile->GetCurrentVehicle()) +
                       " is not owned; nothing to upgrade");
        return;
    }
    // A negative price would pass the money test below, since 0 is not less than -50, so it is
    // refused first.
    if (veh->GetVehicleUpdateCost() < 0) {
        ve::log::error("The vehicle " + veh->GetVehicleName() + " has a negative upgrade price (" +
                       std::to_string(veh->GetVehicleUpdateCost()) + "); nothing upgraded");
        return;
    }
    // The money comes first: at the top level with too little money the player reads about money.
    if (profile->GetCurrentPlayerMoney() < veh->GetVehicleUpdateCost()) {
        ve::log::message("Not enough money");
        ShowNotice("Not enough money");
        return;
    }
    if ((veh->*level)() >= kMaxUpgradeLevel) {
        ve::log::message("Maximum Level Reached");
        ShowNotice("Maximum Level Reached");
        return;
    }
    menuSceneManager->GarageUpdate(type, *veh);
    // Redrawn only after the manager's update, so that level, price and money are read as the
    // upgrade left them.
    garageUpdateUI();
}

void MainMenuHandler::EngineBtnListner() { upgrade(GarageUpdateType::EnginePower, &Vehicle::GetVehicleEngineLevel); }
void MainMenuHandler::BrakesBtnListner() { upgrade(GarageUpdateType::Brakes, &Vehicle::GetVehicleBrakesLevel); }
void MainMenuHandler::HandlingBtnListner() { upgrade(GarageUpdateType::Handling, &Vehicle::GetVehicleHandlingLevel); }

}  // namespace Veltra
