/*
 * Runs a vehicle row in which the children of one object are the catalogue and a position in that
 * row is the shared state. start() collects the children, derives the position from the profile's
 * current vehicle, activates that vehicle and refreshes the caption. The paging operations move
 * the position, swap the active child and refresh the caption again. Without a player, the list is
 * still collected but nothing is shown or paged.
 */
#include "menu/shop_canves_handler.h"

#include <algorithm>
#include <string>

#include "platform/log.h"

namespace Veltra {

void ShopCanvesHandler::start() {
    carList.clear();
    for (ve::SceneObject* child : object().children()) carList.emplace_back(child);
    const Player* profile = player();
    if (!profile) return;
    if (carList.empty()) {
        ve::log::error("The shop has no vehicles to show: its object has no children", &object());
        return;
    }
    const int id = profile->GetCurrentVehicle();
    // Ids count from 1 and are taken to follow child order: with five children, id 3 gives index
    // 2, while 0 or 6 falls back to the first.
    if (id >= 1 && static_cast<std::size_t>(id) <= carList.size()) {
        index = id - 1;
    } else {
        index = 0;
        ve::log::error("The profile's current vehicle " + std::to_string(id) + " is not in the catalogue of " +
                           std::to_string(carList.size()) + "; showing the first",
                       &object());
    }
    selectCurrentCar();
    updateUI();
}

void ShopCanvesHandler::selectCurrentCar() {
    const Player* profile = player();
    if (!profile) return;
    bool shown = false;
    for (ve::SceneObject* child : object().children()) {
        const VehicleData* data = child->getComponent<VehicleData>();
        // Matching goes by vehicle id, not by position, and a child without VehicleData never
        // matches, so it is hidden.
        const bool match = data && data->GetVehicleId() == profile->GetCurrentVehicle();
        child->setActive(match);
        shown = shown || match;
    }
    // A current vehicle outside the row still leaves the one at the index in view.
    if (!shown && static_cast<std::size_t>(index) < carList.size() && carList[index]) carList[index]->setActive(true);
}

void ShopCanvesHandler::updateUI() {
    const Player* profile = player();
    if (!profile || static_cast<std::size_t>(index) >= carList.size() || !carList[index]) return;
    const VehicleData* entry = carList[index]->getComponent<VehicleData>();
    // A child without VehicleData leaves the caption as it was.
    if (!entry) return;
    const auto& owned = profile->GetPlayerVehicleList();
    const bool isOwned = std::any_of(owned.begin(), owned.end(), [entry](const Vehicle& v) {
        return v.GetVehicleId() == entry->GetVehicleId();
    });
    ve::Text* caption = BuyOrSelectBtn ? ve::findText(BuyOrSelectBtn->object()) : nullptr;
    if (caption) caption->setText(isOwned ? "Select" : "Buy");
    if (!isOwned) ve::log::message("Not bought yet :" + entry->GetVehicleName());
}

void ShopCanvesHandler::page(int step) {
    if (!player() || carList.empty()) return;
    const int n = static_cast<int>(carList.size());
    if (carList[index]) carList[index]->setActive(false);
    // Adding n before the second remainder keeps the result in range, since C++ remainders can be
    // negative: with n = 4, stepping back from 0 gives -1, then 3; stepping on from 3 gives 0.
    index = ((index + step) % n + n) % n;
    if (carList[index]) carList[index]->setActive(true);
    updateUI();
}

void ShopCanvesHandler::OnNextClicked() { page(1); }
void ShopCanvesHandler::OnPrevClicked() { page(-1); }

// carList and index are left out because start() fills them.
void ShopCanvesHandler::describe(ve::TypeBuilder<ShopCanvesHandler>& t) {
    t.field("testManager", &ShopCanvesHandler::testManager)
        .field("BuyOrSelectBtn", &ShopCanvesHandler::BuyOrSelectBtn)
        .field("engineText", &ShopCanvesHandler::engineText)
        .operation("OnNextClicked", &ShopCanvesHandler::OnNextClicked)
        .operation("OnPrevClicked", &ShopCanvesHandler::OnPrevClicked)
        .operation("selectCurrentCar", &ShopCanvesHandler::selectCurrentCar);
}

void VehicleContainer::describe(ve::TypeBuilder<VehicleContainer>& t) {
    t.field("currentCarObject", &VehicleContainer::currentCarObject)
        .field("testManager", &VehicleContainer::testManager)
        .field("BuyOrSelectBtn", &VehicleContainer::BuyOrSelectBtn)
        .field("engineText", &VehicleContainer::engineText);
}

}  // namespace Veltra
