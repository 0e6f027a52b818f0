#pragma once
// The start of a benchmark that plays the game: quiet log, a fixed seed, a data folder of its own
// and every type registered, as the program registers them.

#include <string>

#include "core/data_saver.h"
#include "core/player.h"
#include "engine/runner/engine_types.h"
#include "game_types.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/minimap.h"
#include "platform/random.h"
#include "platform/traffic.h"
#include "platform/vehicle.h"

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

// The profile a first launch makes: the first bus and the first map, no money.
inline void saveStarterProfile() {
    Veltra::Player p;
    p.SetPlayerName("player");
    p.SetCurrentVehicle(1);
    p.SetCurrentMap(1);
    p.AddVehicle(Veltra::Vehicle("City Hopper", 1, 0, 300, 250, 300, 180, 100));
    DataSaver::saveData(p, Veltra::kProfileFileName);
}

}  // namespace bench
