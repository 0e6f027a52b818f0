/*
 * Recomputes three labels on every update from the active vehicle and the manager's profile,
 * keeping no state between frames. A missing row, manager or profile blanks the labels that depend
 * on it.
 */
#include "menu/shop_labels.h"

#include <algorithm>
#include <string>

namespace Veltra {

namespace {

// Writes only a changed text, since this runs every frame.
void show(ve::Text* text, std::string value) {
    if (text && text->text() != value) text->setText(std::move(value));
}

// Returns the first active direct child that has VehicleData; active children without it are
// passed over.
const VehicleData* shownVehicle(const ve::SceneObject& row) {
    for (const ve::SceneObject* child : row.children()) {
        if (!child->activeSelf()) continue;
        if (const auto* data = child->getComponent<VehicleData>()) return data;
    }
    return nullptr;
}

}  // namespace

void ShopLabels::update() {
    const ve::SceneObject* row = vehicleRow.get();
    TestManager* manager = testManager.get();
    Player* player = manager ? manager->getCurrentPlayer() : nullptr;
    const VehicleData* vehicle = row ? shownVehicle(*row) : nullptr;
    show(nameText.get(), vehicle ? vehicle->GetVehicleName() : std::string());
    if (vehicle && player) {
        const auto& owned = player->GetPlayerVehicleList();
        const bool has = std::any_of(owned.begin(), owned.end(),
                                     [&](const Vehicle& v) { return v.GetVehicleId() == vehicle->GetVehicleId(); });
        show(priceText.get(), has ? std::string("Owned") : std::to_string(vehicle->GetVehicleCost()) + "/=");
    } else {
        // Without a profile ownership is unknown, so the price stands: 500 reads "500/=". Without
        // a vehicle the label is emptied.
        show(priceText.get(), vehicle ? std::to_string(vehicle->GetVehicleCost()) + "/=" : std::string());
    }
    show(moneyText.get(), player ? std::to_string(player->GetCurrentPlayerMoney()) + "/=" : std::string());
}

void ShopLabels::describe(ve::TypeBuilder<ShopLabels>& t) {
    t.field("vehicleRow", &ShopLabels::vehicleRow)
        .field("testManager", &ShopLabels::testManager)
        .field("nameText", &ShopLabels::nameText)
        .field("priceText", &ShopLabels::priceText)
        .field("moneyText", &ShopLabels::moneyText);
}

}  // namespace Veltra
