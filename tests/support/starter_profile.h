#pragma once
// The profile a first launch makes: the first bus and the first map, no money. Tests and
// benchmarks that play a map start from it.

#include "core/data_saver.h"
#include "core/player.h"

namespace test {

inline void saveStarterProfile() {
    Veltra::Player p;
    p.SetPlayerName("player");
    p.SetCurrentVehicle(1);
    p.SetCurrentMap(1);
    p.AddVehicle(Veltra::Vehicle("City Hopper", 1, 0, 300, 250, 300, 180, 100));
    DataSaver::saveData(p, Veltra::kProfileFileName);
}

}  // namespace test
