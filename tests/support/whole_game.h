#pragma once
// Everything the authored map scenes are made of: the engine's types, the packages' and the
// game's. Tests that load a real map register them all before they install the content.

#include "engine/engine_types.h"
#include "game_types.h"
#include "platform/minimap.h"
#include "platform/traffic.h"
#include "platform/vehicle.h"

namespace test {

inline void registerWholeGameTypes() {
    ve::registerEngineTypes();
    ve::registerVehicleTypes();
    ve::registerTrafficTypes();
    ve::registerMinimapTypes();
    Veltra::registerGameTypes();
}

}  // namespace test
