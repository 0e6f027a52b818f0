#pragma once
// Fuel, damage and the way back from an empty tank or a wrecked bus: the tank drains with game
// time, the shed sells a full tank, an empty tank or full damage shows its panel, and the reward
// of an advertisement refills or repairs.

#include <string>

#include "platform/events.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/vehicle.h"
#include "platform/widgets.h"
#include "services/ad_event_type.h"

class SceneController : public ve::Component {
public:
    static constexpr int kFuelPrice = 300;

    void OnFullRepair();
    void OnFuelAdded();
    void MainMenu();
    void RestartScene();

    // Listeners of the ad controller: a reward earned, and an advertisement that could not show.
    void Reward(AdEventType eventType);
    void NoReward(AdEventType eventType);

    float FuelRemaining() const { return fuelRemaining; }
    float GetFullTankCapacity() const { return FullTankCapacity; }
    bool TankEmpty() const { return tankEmpty; }

    static void describe(ve::TypeBuilder<SceneController>& t);

protected:
    void start() override;
    void update() override;
    void onEnable() override;
    void onDisable() override;

private:
    void FuelChecker();
    void OnTankEmpty();
    void OnFullDamaged();
    void FuelUpShedHandler(ve::SceneObject* obj);
    void ReadVehicleRecord();
    void ReportMissingParts() const;
    bool PlayerVehicleFullyDamaged() const;

    ve::Ref<ve::VehicleController> vc;
    ve::ObjectRef TankEmptyCanves;
    ve::ObjectRef FullDamageCanves;
    ve::Ref<ve::Slider> fuelSlider;
    float FullTankCapacity = 0.0f;
    float fuelRemaining = 0.0f;
    bool tankEmpty = false;
    int MaxDamage = 0;
};

// The two panel buttons that offer an advertisement: one for fuel, one for a repair.
class AdButtonHandler : public ve::Component {
public:
    void FuelOnClick();
    void DamageOnClick();
    void SceneLoader(std::string sceneName);

    static void describe(ve::TypeBuilder<AdButtonHandler>& t);

protected:
    void awake() override;

private:
    void ShowRewardedAd(AdEventType eventType);

    ve::Ref<ve::Button> fuelAdBtn;
    ve::Ref<ve::Button> damageAdBtn;
};
