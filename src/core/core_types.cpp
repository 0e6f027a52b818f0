/*
 * Enters the catalogue, menu and achievement types in the type table, each under a name string.
 */
#include "core/core_types.h"

#include "core/achievements.h"
#include "core/catalogue.h"

namespace Veltra {

void registerCoreTypes() {
    ve::types().add<VehicleData>("Veltra::VehicleData");
    ve::types().add<MapData>("Veltra::MapData");
    // The string follows the class's real scope: this one is global, so it has no Veltra:: prefix.
    ve::types().add<VehicleList>("VehicleList");
    ve::types().add<PassengerList>("PassengerList");
    ve::types().add<MapContainer>("MapContainer");
    ve::types().add<MainMenu>("MainMenu");
    ve::types().add<GarageStats>("GarageStats");
    ve::types().add<Achievement>("Achievement");
    ve::types().add<AchievementList>("AchievementList");
    ve::types().add<AchievementManager>("Veltra::AchievementManager");
}

}  // namespace Veltra
