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

// Shows the pickup button in a halt and the fuel button in the shed, and turns their presses
// into the events that carry the halt or shed the vehicle is in.
class PickUpBtnHandler : public ve::Component {
public:
    static inline ve::Event<ve::SceneObject*> pickupAction;
    static inline ve::Event<ve::SceneObject*> fuelUpAction;

    void OnPressPickup();
    void OnPressFuel();
    ve::SceneObject* CurrentPoint() const { return currPoint.get(); }

    static void describe(ve::TypeBuilder<PickUpBtnHandler>& t);

protected:
    void onEnable() override;
    void onDisable() override;

private:
    void TriggerPointReached(ve::SceneObject* point);
    void TriggerPointLeft(ve::SceneObject* point);
    void ShedPointReached(ve::SceneObject* point);
    void ShedPointLeft(ve::SceneObject* point);

    ve::ObjectRef pickupBtn;
    ve::ObjectRef fuelUpBtn;
    ve::ObjectRef currPoint;
};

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

// The fuel shed's trigger volume.
class ShedPoint : public ve::Component {
public:
    static inline ve::Event<ve::SceneObject*> shedReached;
    static inline ve::Event<ve::SceneObject*> shedLeft;

protected:
    void onTriggerEnter(ve::Collider& other) override;
    void onTriggerExit(ve::Collider& other) override;
};
