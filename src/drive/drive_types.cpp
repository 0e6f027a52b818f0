/*
 * Fills the engine's type table with the driving components, pairing each C++ type with the string
 * it is registered under.
 */
#include "drive/drive_types.h"

#include "drive/ad_handler.h"
#include "drive/alighted_passenger.h"
#include "drive/autopilot.h"
#include "drive/bus_sounds.h"
#include "drive/driving_keys.h"
#include "drive/map_scene_manager.h"
#include "drive/pick_up_btn_handler.h"
#include "drive/quest_manager.h"
#include "drive/quest_point.h"
#include "drive/route_guide.h"
#include "drive/scene_controller.h"
#include "drive/shed_point.h"

namespace Veltra {

// The strings are keys, separate from the C++ names, so renaming a class leaves its key alone,
// while changing a string changes what the type is registered as. Some carry the Veltra:: prefix
// and some do not, so copy the exact spelling.
void registerDriveTypes() {
    ve::types().add<MapSceneManager>("Veltra::MapSceneManager");
    ve::types().add<StandChecker>("Veltra::StandChecker");
    ve::types().add<VehicleSpawner>("VehicleSpawner");
    ve::types().add<QuestPoint>("Veltra::QuestPoint");
    ve::types().add<QuestManager>("QuestManager");
    ve::types().add<PickUpBtnHandler>("Veltra::PickUpBtnHandler");
    ve::types().add<ShedPoint>("ShedPoint");
    // SceneController is declared outside namespace Veltra, which its bare key matches.
    ve::types().add<SceneController>("SceneController");
    ve::types().add<AdButtonHandler>("AdButtonHandler");
    ve::types().add<AdHandler>("AdHandler");
    ve::types().add<Autopilot>("Veltra::Autopilot");
    ve::types().add<DrivingKeys>("Veltra::DrivingKeys");
    ve::types().add<RouteGuide>("Veltra::RouteGuide");
    ve::types().add<TripBoard>("Veltra::TripBoard");
    ve::types().add<AlightedPassenger>("Veltra::AlightedPassenger");
    ve::types().add<BusSounds>("Veltra::BusSounds");
}

}  // namespace Veltra
