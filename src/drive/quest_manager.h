#pragma once
// The passenger trade: halts near the bus are switched on, a pickup sets a random share of the
// passengers aboard down, takes the waiting ones aboard and pays for those set down.

#include <vector>

#include "core/player.h"
#include "platform/events.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace Veltra {
class MapSceneManager;
}  // namespace Veltra

class QuestManager : public ve::Component {
public:
    void PlayerNearCheck();
    // Adds to the money without saving or showing it; no code pays through it.
    void EarnMoneyForPlayer(int amt);
    int GetPassengerCount() const { return PassengerCount; }

    static void describe(ve::TypeBuilder<QuestManager>& t);

protected:
    void awake() override;
    void start() override;
    void onEnable() override;
    void onDisable() override;

private:
    void PickupHandler(ve::SceneObject* point);

    // The profile is the manager's own; it is reached through the manager, never kept.
    ve::Ref<Veltra::MapSceneManager> mapSceneManager;
    ve::ObjectRef playerVehicle;
    std::vector<ve::ObjectRef> pointList;
    float PlayerDistanceToActivate = 60.0f;
    float PlayerDistanceRefreshRate = 1.0f;
    ve::ObjectRef HaltsGO;
    ve::ObjectRef ShedGO;
    int PassengerCount = 0;
};
