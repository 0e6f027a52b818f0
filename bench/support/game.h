#pragma once
// The start of a benchmark that plays the game: quiet log, a fixed seed, a data folder of its own
// and every type registered, as the program registers them.

#include <string>

#include "engine/engine_types.h"
#include "game_types.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/minimap.h"
#include "platform/random.h"
#include "platform/traffic.h"
#include "platform/vehicle.h"
#include "support/starter_profile.h"

namespace bench {

inline void startGame(const std::string& dataFolder) {
    ve::log::setSink({});
    ve::random::seed(7);
    ve::files::setPersistentDataPath(dataFolder);
    ve::registerEngineTypes();
    ve::registerVehicleTypes();
    ve::registerTrafficTypes();
    ve::registerMinimapTypes();
    Veltra::registerGameTypes();
}

}  // namespace bench
