/*
 * Runs the fuel tank down with game time and handles an empty tank or a wrecked bus. At start the
 * tank size is read from the player's vehicle record and the tank is filled; each frame drains it,
 * moves the gauge and, once it is dry, puts up the empty-tank panel. Static events from the damage
 * handler, the pickup button and the ad controller lead back into the same few methods, so a
 * refill or a repair has one path whoever asks for it. The second component turns clicks on two
 * buttons into requests for a rewarded advertisement.
 */
#include "drive/scene_controller.h"

#include <algorithm>

#include "core/player.h"
#include "drive/map_scene_manager.h"
#include "drive/pick_up_btn_handler.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "services/google_admob_controller.h"

namespace {

// False for a panel that is missing as well as for one that is hidden, so callers still have to
// check the reference before switching it on.
bool shown(const ve::ObjectRef& panel) { return panel && panel->activeSelf(); }

}  // namespace

void SceneController::start() {
    Veltra::MapSceneManager* manager = Veltra::MapSceneManager::Instance();
    if (!manager) {
        ve::log::warning("SceneController: no map scene manager; the tank keeps its authored capacity");
    } else if (ve::SceneObject* vehicle = manager->GetPlayerVehicle()) {
        vc = vehicle->getComponent<ve::VehicleController>();
        if (!vc) ve::log::warning("SceneController: the player's vehicle has no vehicle controller");
    } else {
        ve::log::warning("SceneController: there is no player's vehicle to watch");
    }
    // The record has to be read before the tank is filled: it may replace the authored capacity,
    // and filling first would start the run with the wrong amount.
    ReadVehicleRecord();
    fuelRemaining = FullTankCapacity;
    ReportMissingParts();
}

// Said once at start; the frame steps then simply do without the missing part.
void SceneController::ReportMissingParts() const {
    if (!TankEmptyCanves) ve::log::warning("SceneController: no empty-tank panel (TankEmptyCanves)");
    if (!FullDamageCanves) ve::log::warning("SceneController: no full-damage panel (FullDamageCanves)");
    if (!fuelSlider) ve::log::warning("SceneController: no fuel gauge (fuelSlider)");
}

void SceneController::ReadVehicleRecord() {
    Veltra::MapSceneManager* manager = Veltra::MapSceneManager::Instance();
    Veltra::Player* player = manager ? manager->getPlayer() : nullptr;
    const Veltra::Vehicle* record = player ? player->GetCurrantVehicleData() : nullptr;
    // Any gap in the chain from manager to player to record ends here, with FullTankCapacity left
    // as it was authored.
    if (!record) {
        ve::log::warning("SceneController: no record of the current vehicle; the tank keeps its authored capacity");
        return;
    }
    FullTankCapacity = static_cast<float>(record->GetVehicleGasCapacity());
    MaxDamage = record->GetVehicleMaxDamage();
}

// Listeners follow the enabled state, so a controller switched off and on again still hears the
// shed, the damage handler and the advertisements.
void SceneController::onEnable() {
    ve::DamageHandler::DamageFull.add(this, &SceneController::OnFullDamaged);
    Veltra::PickUpBtnHandler::fuelUpAction.add(this, &SceneController::FuelUpShedHandler);
    GoogleAdMobController::OnAdFailedToShowEvent.add(this, &SceneController::NoReward);
    GoogleAdMobController::OnUserEarnedRewardEvent.add(this, &SceneController::Reward);
}

void SceneController::onDisable() {
    ve::DamageHandler::DamageFull.remove(this, &SceneController::OnFullDamaged);
    Veltra::PickUpBtnHandler::fuelUpAction.remove(this, &SceneController::FuelUpShedHandler);
    GoogleAdMobController::OnAdFailedToShowEvent.remove(this, &SceneController::NoReward);
    GoogleAdMobController::OnUserEarnedRewardEvent.remove(this, &SceneController::Reward);
}

void SceneController::update() { FuelChecker(); }

// An empty tank is worked through over several frames: one drains the last fuel to 0, the next
// sets tankEmpty, and the one after that shows the panel. While tankEmpty holds, a panel hidden by
// something else is put up again on the next frame; OnFuelAdded is what ends this state.
void SceneController::FuelChecker() {
    if (tankEmpty && !shown(TankEmptyCanves)) {
        OnTankEmpty();
        return;
    }
    if (fuelRemaining > 0.0f) {
        // A long frame must not leave a negative tank behind.
        fuelRemaining = std::max(0.0f, fuelRemaining - static_cast<float>(ve::time::deltaTime()));
        // The gauge takes a share of the tank, so 45 left of 60 shows as 0.75. The check on the
        // capacity avoids a division by zero.
        if (fuelSlider && FullTankCapacity > 0.0f) fuelSlider->setValue(fuelRemaining / FullTankCapacity);
        return;
    }
    tankEmpty = true;
}

void SceneController::OnTankEmpty() {
    if (TankEmptyCanves) TankEmptyCanves->setActive(true);
}

// Without a vehicle controller or a damage handler the answer is no, so a damage event is then
// ignored. A level of 1.0 is full damage.
bool SceneController::PlayerVehicleFullyDamaged() const {
    const ve::DamageHandler* damage = vc ? vc->damageHandler() : nullptr;
    return damage && damage->damageLevel() >= 1.0f;
}

void SceneController::OnFullDamaged() {
    // The event carries no sender: only the player's own bus at full damage counts.
    if (!PlayerVehicleFullyDamaged()) return;
    // The event may be raised again while the panel is up; the message is then not logged a second
    // time.
    if (shown(FullDamageCanves)) return;
    ve::log::message("Full damaged");
    if (FullDamageCanves) FullDamageCanves->setActive(true);
}

void SceneController::OnFullRepair() {
    // The handler is looked up at each call through vc, which start may have left empty.
    if (ve::DamageHandler* damage = vc ? vc->damageHandler() : nullptr) {
        damage->Repair();
    } else {
        ve::log::warning("SceneController: no damage handler to repair");
    }
    if (FullDamageCanves) FullDamageCanves->setActive(false);
}

// Fuel, panel and flag change together. If tankEmpty stayed set, the next FuelChecker would put
// the panel straight back up; the gauge follows on the next update.
void SceneController::OnFuelAdded() {
    fuelRemaining = FullTankCapacity;
    if (TankEmptyCanves) TankEmptyCanves->setActive(false);
    tankEmpty = false;
}

void SceneController::FuelUpShedHandler(ve::SceneObject*) {
    OnFuelAdded();
    // A full tank costs the same whatever was left, and is sold even on a short balance.
    if (Veltra::MapSceneManager* manager = Veltra::MapSceneManager::Instance()) {
        // The tank is already full at this point, so a missing manager means an uncharged refill
        // and a warning.
        manager->ReduceMoneyFromPlayer(kFuelPrice);
    } else {
        ve::log::warning("SceneController: no map scene manager to charge the fuel to");
    }
}

// A reward calls the refill or the repair directly, so fuel earned this way skips the charge that
// FuelUpShedHandler makes.
void SceneController::Reward(AdEventType eventType) {
    ve::log::message(AdEventTypeName(eventType));
    switch (eventType) {
        case AdEventType::FUEL: OnFuelAdded(); break;
        case AdEventType::DAMAGE:
            ve::log::message("Damage");
            OnFullRepair();
            break;
    }
}

// Whichever advertisement failed to show, the player is taken out of the run to scene 0.
void SceneController::NoReward(AdEventType eventType) {
    switch (eventType) {
        case AdEventType::FUEL: ve::log::message("No Reward : Fuel"); break;
        case AdEventType::DAMAGE: ve::log::message("No Reard : Damage"); break;
    }
    // The profile was saved at its last change; leaving loses nothing.
    MainMenu();
}

void SceneController::MainMenu() { ve::scenes::load(0); }

// Loading the active scene again starts the run over.
void SceneController::RestartScene() { ve::scenes::load(ve::scenes::activeIndex()); }

void SceneController::describe(ve::TypeBuilder<SceneController>& t) {
    // The quoted names are separate from the members they stand for, so renaming a member in C++
    // leaves them as they are.
    t.field("TankEmptyCanves", &SceneController::TankEmptyCanves)
        .field("FullDamageCanves", &SceneController::FullDamageCanves)
        .field("fuelSlider", &SceneController::fuelSlider)
        .field("FullTankCapacity", &SceneController::FullTankCapacity)
        .operation("OnFullRepair", &SceneController::OnFullRepair)
        .operation("OnFuelAdded", &SceneController::OnFuelAdded)
        .operation("MainMenu", &SceneController::MainMenu)
        .operation("RestartScene", &SceneController::RestartScene);
}

// ---- AdButtonHandler ----

void AdButtonHandler::awake() {
    // Each button is checked by itself, so one that is missing costs a warning and the other still
    // works.
    if (fuelAdBtn) {
        fuelAdBtn->addListener(this, &AdButtonHandler::FuelOnClick);
    } else {
        ve::log::warning("AdButtonHandler: no fuel advertisement button");
    }
    if (damageAdBtn) {
        damageAdBtn->addListener(this, &AdButtonHandler::DamageOnClick);
    } else {
        ve::log::warning("AdButtonHandler: no repair advertisement button");
    }
}

void AdButtonHandler::FuelOnClick() { ShowRewardedAd(AdEventType::FUEL); }

void AdButtonHandler::DamageOnClick() { ShowRewardedAd(AdEventType::DAMAGE); }

// This only asks for the advertisement. The outcome comes back through the ad controller's events,
// which SceneController hears in Reward and NoReward.
void AdButtonHandler::ShowRewardedAd(AdEventType eventType) {
    if (GoogleAdMobController* ads = GoogleAdMobController::Instance()) {
        ads->ShowRewardedAdByEventType(eventType);
    } else {
        ve::log::warning("AdButtonHandler: there is no ad controller; no advertisement can be shown");
    }
}

void AdButtonHandler::SceneLoader(std::string) { ve::scenes::load(0); }

void AdButtonHandler::describe(ve::TypeBuilder<AdButtonHandler>& t) {
    t.field("fuelAdBtn", &AdButtonHandler::fuelAdBtn)
        .field("damageAdBtn", &AdButtonHandler::damageAdBtn)
        .operation("FuelOnClick", &AdButtonHandler::FuelOnClick)
        .operation("DamageOnClick", &AdButtonHandler::DamageOnClick)
        .operation("SceneLoader", &AdButtonHandler::SceneLoader);
}
