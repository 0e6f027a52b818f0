/*
 * Runs the exchange of passengers at halts and switches the halts by their distance from the
 * vehicle. awake collects the halts and starts the repeating check, start fetches the manager and
 * its vehicle, and pickups arrive through PickUpBtnHandler's event while this component is
 * enabled. PassengerCount carries over from one stop to the next.
 */
#include "drive/quest_manager.h"

#include "core/achievements.h"
#include "drive/map_scene_manager.h"
#include "drive/pick_up_btn_handler.h"
#include "drive/quest_point.h"
#include "platform/log.h"
#include "platform/math.h"
#include "platform/physics.h"
#include "platform/random.h"

void QuestManager::awake() {
    if (HaltsGO) {
        for (ve::SceneObject* halt : HaltsGO->children()) pointList.emplace_back(halt);
    }
    // The check is started by name, which must match the operation registered in describe.
    invokeRepeating("PlayerNearCheck", 0.0, PlayerDistanceRefreshRate);
}

// The manager registers itself and spawns the vehicle in its own awake, so both are looked up
// here.
void QuestManager::start() {
    mapSceneManager = Veltra::MapSceneManager::Instance();
    if (!mapSceneManager) return;
    playerVehicle = mapSceneManager->GetPlayerVehicle();
}

void QuestManager::onEnable() { Veltra::PickUpBtnHandler::pickupAction.add(this, &QuestManager::PickupHandler); }

void QuestManager::onDisable() {
    Veltra::PickUpBtnHandler::pickupAction.remove(this, &QuestManager::PickupHandler);
}

void QuestManager::PlayerNearCheck() {
    const ve::SceneObject* vehicle = playerVehicle.get();
    if (!vehicle) return;
    const ve::Vec3 vehiclePosition = vehicle->position();
    for (const ve::ObjectRef& halt : pointList) {
        if (!halt) continue;
        const float d = ve::distance(halt->position(), vehiclePosition);
        // Switching a halt on or off runs QuestPoint's onEnable or onDisable, which fill or clear
        // it. With the default of 60, a halt at 59.9 is on and one at exactly 60 is off.
        halt->setActive(d < PlayerDistanceToActivate);
    }
}

void QuestManager::PickupHandler(ve::SceneObject* point) {
    if (!point) {
        // In a halt and the shed at once, leaving the shed forgets the halt; the press then names
        // no halt, and there is nobody to set down or take aboard.
        ve::log::warning("Pickup pressed without a halt; nothing happens");
        return;
    }
    // Drawn before the waiting passengers are added, so nobody boards and gets off at the same
    // stop. The upper bound is exclusive: with 5 aboard, 0 to 4 get off.
    const int gettingOff = ve::random::range(0, PassengerCount);
    PassengerCount -= gettingOff;
    // The waiting passengers still hang under the halt until the end of this frame.
    PassengerCount += static_cast<int>(point->childCount());
    if (auto* halt = point->getComponent<Veltra::QuestPoint>()) halt->PlacePassengersInHalt(gettingOff);
    // One fare from 10 to 19 applies to everybody at this stop: 3 getting off at 12 pay 36.
    const int fare = ve::random::range(10, 20);
    if (mapSceneManager) mapSceneManager->AddMoneyToPlayer(gettingOff * fare);
    Veltra::AchievementManager::Count(AchievemenType::PassengerAmount, gettingOff);
    Veltra::AchievementManager::Count(AchievemenType::EarnedAmount, gettingOff * fare);
}

void QuestManager::EarnMoneyForPlayer(int amt) {
    ve::log::message(std::to_string(amt));
    Veltra::Player* player = mapSceneManager ? mapSceneManager->getPlayer() : nullptr;
    if (player) player->AddMoney(amt);
}

void QuestManager::describe(ve::TypeBuilder<QuestManager>& t) {
    t.field("PlayerDistanceToActivate", &QuestManager::PlayerDistanceToActivate)
        .field("PlayerDistanceRefreshRate", &QuestManager::PlayerDistanceRefreshRate)
        .field("HaltsGO", &QuestManager::HaltsGO)
        .field("ShedGO", &QuestManager::ShedGO)
        .operation("PlayerNearCheck", &QuestManager::PlayerNearCheck)
        .operation("EarnMoneyForPlayer", &QuestManager::EarnMoneyForPlayer);
}
