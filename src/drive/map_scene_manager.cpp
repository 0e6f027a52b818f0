/*
 * Sets up a drive when the map scene wakes and then holds the player's profile while the scene
 * runs. The steps in awake depend on each other: the profile gives the vehicle id, the catalogue
 * gives the templates to search, and the traffic and livery steps need the vehicle spawned from
 * them. Later changes to the profile end in SaveData, which also decides whether the save notice
 * shows. StandChecker reaches the manager through Instance(), while VehicleSpawner works alone and
 * only reads the catalogue.
 */
#include "drive/map_scene_manager.h"

#include "core/data_saver.h"
#include "core/livery_files.h"
#include "platform/files.h"
#include "platform/image.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/scene.h"

namespace Veltra {

namespace {

bool isPlayerVehicle(const ve::Collider& collider) { return collider.object().compareTag("Vehicle"); }

}  // namespace

void MapSceneManager::awake() {
    ve::log::message(ve::files::persistentDataPath());
    // The first manager to wake holds the shared reference; a later one destroys its own object
    // before it has loaded anything.
    if (MapSceneManager* other = _instance.get(); other && other != this) {
        // A manager that is going away does not spawn a second vehicle or rebind the first.
        ve::destroy(&object());
        return;
    }
    _instance = this;

    currPlayer = LoadData();
    // Nothing below can run without a profile. The manager stays registered, so getPlayer returns
    // null and the money methods return early until the menu scene replaces this one.
    if (!currPlayer) {
        ve::log::error("No profile could be loaded for the drive; back to the menu");
        ve::scenes::load(0);
        return;
    }
    ve::log::message(currPlayer->PlayerToString());
    // Told before the drive, not after: fares earned in a folder that cannot be written are lost.
    ShowSaveProblem(!DataSaver::CanSave(kProfileFileName));
    selectedVehicle = currPlayer->GetCurrentVehicle();
    if (demoUICanves) {
        dashboard = demoUICanves->getComponentInChildren<ve::VehicleDashboard>(true);
        controlPanel = demoUICanves->getComponentInChildren<ve::VehicleControlPanel>(true);
    }
    if (vehicleListSO) vehicleTemplateList = vehicleListSO->VehicleTemplates;
    SpawnVehicle();
    // Both this and MaterialInit read playerVehicle, so they must follow SpawnVehicle. If spawning
    // failed, the traffic is given no target.
    if (traffic && playerVehicle) traffic->setFollowTarget(playerVehicle.get());
    MaterialInit();
}

std::optional<Player> MapSceneManager::LoadData() {
    auto loaded = DataSaver::loadData<Player>(kProfileFileName);
    if (!loaded) return std::nullopt;
    return *loaded;
}

void MapSceneManager::SaveData() {
    // A failed save keeps the last good file; the next change tries again, and the notice stays
    // up until one succeeds.
    if (currPlayer) ShowSaveProblem(!DataSaver::saveData(*currPlayer, kProfileFileName));
}

void MapSceneManager::ShowSaveProblem(bool show) {
    if (SaveProblemPanel) SaveProblemPanel->setActive(show);
}

// Takes the first template whose VehicleData carries the selected id; empty references and
// templates without VehicleData are passed over. On failure playerVehicle stays empty and nothing
// is bound.
void MapSceneManager::SpawnVehicle() {
    const ve::SceneObject* chosen = nullptr;
    for (const ve::ObjectRef& t : vehicleTemplateList) {
        const auto* data = t ? t->getComponent<VehicleData>() : nullptr;
        if (data && data->GetVehicleId() == selectedVehicle) {
            chosen = t.get();
            break;
        }
    }
    if (!chosen || !spawnPoint) {
        ve::log::error("No vehicle template with id " + std::to_string(selectedVehicle) + " or no spawn point");
        return;
    }
    playerVehicle = ve::instantiate(*chosen, spawnPoint->position(), spawnPoint->rotation());
    // The spawn point is spent once its position and rotation have been read, so this cannot move
    // above the instantiate call.
    ve::destroy(spawnPoint.get());
    if (controlPanel) controlPanel->bind(playerVehicle.get());
    if (dashboard) dashboard->bind(playerVehicle.get());
    if (MiniMap) MiniMap->setTarget(playerVehicle.get());
}

// Body and sticker are handled separately, so one can be applied without the other. Each needs a
// readable file and a material on the vehicle. Without a vehicle the id falls back to 0, but no
// texture is set because data is null.
void MapSceneManager::MaterialInit() {
    const auto* data = playerVehicle ? playerVehicle->getComponent<VehicleData>() : nullptr;
    const int id = data ? data->GetVehicleId() : 0;

    auto body = ReadLivery(LiveryPath(LiveryLayer::Body, id));
    if (body && data && data->GetBodyMat()) {
        data->GetBodyMat()->setMainTexture(*body);
    } else {
        ve::log::message("file not found");
    }

    const std::string stickerPath = LiveryPath(LiveryLayer::Sticker, id);
    ve::log::message(stickerPath);
    auto sticker = ReadLivery(stickerPath);
    if (sticker && data && data->GetStickerMat()) {
        data->GetStickerMat()->setMainTexture(*sticker);
    } else {
        ve::log::message("file not found");
    }
}

// Listeners of moneyAdded run last, when the profile and the text already hold the new sum. An
// amount of 0 takes the same path and still writes the file.
void MapSceneManager::AddMoneyToPlayer(int amt) {
    if (!currPlayer) return;
    currPlayer->AddMoney(amt);
    SaveData();
    ShowMoney();
    moneyAdded.raise(amt);
}

// Raises no event; the amount goes to the MoneySpent achievement instead. Without a profile
// nothing is counted.
void MapSceneManager::ReduceMoneyFromPlayer(int amt) {
    if (!currPlayer) return;
    currPlayer->ReduceMoney(amt);
    SaveData();
    ShowMoney();
    AchievementManager::Count(AchievemenType::MoneySpent, amt);
}

// For code that has altered the profile through the KeptProfile pointer. SaveData checks for a
// missing profile itself, but ShowMoney does not, hence the condition.
void MapSceneManager::KeptProfileChanged() {
    SaveData();
    if (currPlayer) ShowMoney();
}

// Reads currPlayer unchecked, so callers must make sure a profile is loaded.
void MapSceneManager::ShowMoney() {
    if (MoneyText) MoneyText->setText(std::to_string(currPlayer->GetCurrentPlayerMoney()));
}

void MapSceneManager::OnBusStandReached() {
    if (StandReachedCanves) StandReachedCanves->setActive(true);
}

void MapSceneManager::describe(ve::TypeBuilder<MapSceneManager>& t) {
    t.field("MoneyText", &MapSceneManager::MoneyText)
        .field("demoUICanves", &MapSceneManager::demoUICanves)
        .field("traffic", &MapSceneManager::traffic)
        .field("MiniMap", &MapSceneManager::MiniMap)
        .field("spawnPoint", &MapSceneManager::spawnPoint)
        .field("vehicleListSO", &MapSceneManager::vehicleListSO)
        .field("passengerListSO", &MapSceneManager::passengerListSO)
        .field("StandReachedCanves", &MapSceneManager::StandReachedCanves)
        .field("SaveProblemPanel", &MapSceneManager::SaveProblemPanel)
        .operation("SaveData", &MapSceneManager::SaveData)
        .operation("OnBusStandReached", &MapSceneManager::OnBusStandReached)
        .operation("AddMoneyToPlayer", &MapSceneManager::AddMoneyToPlayer)
        .operation("ReduceMoneyFromPlayer", &MapSceneManager::ReduceMoneyFromPlayer);
}

void StandChecker::onTriggerEnter(ve::Collider& other) {
    if (!isPlayerVehicle(other)) return;
    if (MapSceneManager* manager = MapSceneManager::Instance()) manager->OnBusStandReached();
}

}  // namespace Veltra

void VehicleSpawner::awake() {
    if (vehicleListSO) vehicleTemplateList = vehicleListSO->VehicleTemplates;
    for (const ve::ObjectRef& t : vehicleTemplateList) {
        if (!t) continue;
        ve::SceneObject* copy = ve::instantiate(*t, object().position(), object().rotation(), &object());
        // The parts are switched off on the copy, not on the template, which SpawnVehicle also
        // instantiates from. Every copy takes this object's own position and rotation.
        if (auto* box = copy->getComponent<ve::BoxCollider>()) box->setEnabled(false);
        if (auto* controller = copy->getComponent<ve::VehicleController>()) controller->setEnabled(false);
        if (auto* listener = copy->getComponentInChildren<ve::AudioListener>(true)) listener->setEnabled(false);
    }
}

void VehicleSpawner::describe(ve::TypeBuilder<VehicleSpawner>& t) {
    t.field("vehicleListSO", &VehicleSpawner::vehicleListSO);
}
