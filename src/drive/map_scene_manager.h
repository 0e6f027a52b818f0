#pragma once
// The map scene's manager: loads the profile, spawns the selected vehicle at the spawn point,
// binds it to the dashboard, control panel, traffic and minimap, applies the stored livery, and
// owns the money for the run (every change saved at once).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/achievements.h"
#include "core/profile_keeper.h"
#include "core/catalogue.h"
#include "core/player.h"
#include "platform/events.h"
#include "platform/minimap.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/traffic.h"
#include "platform/vehicle.h"
#include "platform/widgets.h"

namespace Veltra {

class MapSceneManager : public ve::Component, public ProfileKeeper {
public:
    // Raised by AddMoneyToPlayer with the amount, once the money is saved and shown: the fare of a
    // stop (0 when nobody got off), for the interface that tells the player.
    static inline ve::Event<int> moneyAdded;

    // The registered manager of the running map scene, or null.
    static MapSceneManager* Instance() { return _instance.get(); }

    Player* getPlayer() { return currPlayer ? &*currPlayer : nullptr; }
    ve::SceneObject* GetPlayerVehicle() const { return playerVehicle.get(); }

    std::optional<Player> LoadData();
    void SaveData();
    // Shows or hides the authored notice that progress cannot be saved.
    void ShowSaveProblem(bool show);
    void AddMoneyToPlayer(int amt);
    void ReduceMoneyFromPlayer(int amt);
    void OnBusStandReached();

    Player* KeptProfile() override { return getPlayer(); }
    void KeptProfileChanged() override;

    // The passenger catalogue halts draw from.
    std::shared_ptr<PassengerList> passengerListSO;

    static void describe(ve::TypeBuilder<MapSceneManager>& t);

protected:
    void awake() override;

private:
    void SpawnVehicle();
    void MaterialInit();
    void ShowMoney();

    ve::Ref<ve::Text> MoneyText;
    std::optional<Player> currPlayer;
    int selectedVehicle = 0;
    ve::ObjectRef playerVehicle;
    ve::ObjectRef demoUICanves;
    ve::Ref<ve::TrafficSystem> traffic;
    ve::Ref<ve::VehicleDashboard> dashboard;
    ve::Ref<ve::VehicleControlPanel> controlPanel;
    ve::Ref<ve::Minimap> MiniMap;
    ve::ObjectRef spawnPoint;
    std::vector<ve::ObjectRef> vehicleTemplateList;
    std::shared_ptr<VehicleList> vehicleListSO;
    static inline ve::Ref<MapSceneManager> _instance;
    ve::ObjectRef StandReachedCanves;
    // Shown while progress cannot be saved: the folder cannot be written, or the last save failed.
    ve::ObjectRef SaveProblemPanel;
};

// The bus stand's trigger volume: shows the stand panel when the player's vehicle drives in.
class StandChecker : public ve::Component {
protected:
    void onTriggerEnter(ve::Collider& other) override;
};

}  // namespace Veltra

// Fills its own object with display copies of every catalogue vehicle: no collider, no driving,
// no listening for sound.
class VehicleSpawner : public ve::Component {
public:
    static void describe(ve::TypeBuilder<VehicleSpawner>& t);

protected:
    void awake() override;

private:
    std::vector<ve::ObjectRef> vehicleTemplateList;
    std::shared_ptr<VehicleList> vehicleListSO;
};
