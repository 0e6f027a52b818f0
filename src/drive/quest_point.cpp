#include "drive/quest_point.h"

#include <algorithm>

#include "drive/alighted_passenger.h"
#include "drive/map_scene_manager.h"
#include "drive/pick_up_btn_handler.h"
#include "platform/physics.h"
#include "platform/scene.h"

namespace Veltra {

void QuestPoint::awake() {
    MapSceneManager* manager = MapSceneManager::Instance();
    if (manager && manager->passengerListSO) passengerTemplateList = manager->passengerListSO->PassengerTemplates;
}

void QuestPoint::onEnable() {
    // Never cleared: after the n-th enabling the spawn points are in the list n times over.
    if (spawnPointsGO) {
        for (ve::SceneObject* point : spawnPointsGO->children()) spawnPointList.emplace_back(point);
    }
    PickUpBtnHandler::pickupAction.add(this, &QuestPoint::PickupHandler);
    // The upper bound is exclusive, as the index draw in GetRandomPassengersFromList needs it to
    // be, so one to five passengers are drawn.
    InitPassengersInHalt(ve::random::range(1, 6));
}

void QuestPoint::onDisable() {
    PickUpBtnHandler::pickupAction.remove(this, &QuestPoint::PickupHandler);
    ClearPassengers();
}

void QuestPoint::InitPassengersInHalt(int amount) { PlacePassengers(amount); }

std::vector<ve::SceneObject*> QuestPoint::PlacePassengers(int amount) {
    std::vector<ve::SceneObject*> placed;
    const std::vector<ve::ObjectRef> draws = GetRandomPassengersFromList(passengerTemplateList, amount);
    for (std::size_t i = 0; i < draws.size() && i < spawnPointList.size(); ++i) {
        const ve::SceneObject* passengerTemplate = draws[i].get();
        const ve::SceneObject* spawnPoint = spawnPointList[i].get();
        if (!passengerTemplate || !spawnPoint) continue;
        ve::SceneObject* passenger =
            ve::instantiate(*passengerTemplate, spawnPoint->position(), spawnPoint->rotation());
        passenger->setParent(Spawned.get(), true);
        placed.push_back(passenger);
    }
    return placed;
}

std::size_t QuestPoint::PassengersToBoard() const {
    if (!Spawned) return 0;
    const auto& here = Spawned->children();
    return static_cast<std::size_t>(std::count_if(here.begin(), here.end(), [](const ve::SceneObject* p) {
        return !p->compareTag(AlightedPassenger::kTag);
    }));
}

void QuestPoint::PlacePassengersInHalt(int amount) { startRoutine(DropPassengers(amount)); }

ve::Routine QuestPoint::DropPassengers(int amount) {
    // The pickup's removal of the waiting passengers happens at the end of this frame; those who
    // get off appear after it, so they stay at the halt.
    co_await ve::waitSeconds(0.1);
    // They walk off along the road the halt faces, so they do not look like the next to board.
    const ve::Vec3 away = object().transformDirection(ve::kForward);
    for (ve::SceneObject* passenger : PlacePassengers(amount)) AlightedPassenger::Mark(*passenger, away);
}

void QuestPoint::PickupHandler(ve::SceneObject* point) {
    // The event is shared by all halts, so a halt reacts just to its own object.
    if (point == &object()) ClearPassengers();
}

void QuestPoint::ClearPassengers() {
    if (!Spawned) return;
    for (ve::SceneObject* passenger : Spawned->children()) ve::destroy(passenger);
}

void QuestPoint::onTriggerEnter(ve::Collider& other) {
    if (other.object().compareTag("Vehicle")) pointReached.raise(&object());
}

void QuestPoint::onTriggerExit(ve::Collider& other) {
    if (other.object().compareTag("Vehicle")) pointLeft.raise(&object());
}

void QuestPoint::describe(ve::TypeBuilder<QuestPoint>& t) {
    t.field("spawnPointsGO", &QuestPoint::spawnPointsGO)
        .field("Spawned", &QuestPoint::Spawned)
        .operation("InitPassengersInHalt", &QuestPoint::InitPassengersInHalt)
        .operation("PlacePassengersInHalt", &QuestPoint::PlacePassengersInHalt);
}

}  // namespace Veltra
