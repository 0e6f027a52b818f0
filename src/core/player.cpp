/*
 * Implements the profile's arithmetic, lookups and checks. Sums are made in 64 bits and clamped to
 * int; owned vehicles, owned maps and achievements are found by a linear search in the profile's
 * own lists. Changes are made in memory only, so the caller has to save the profile afterwards.
 */
#include "core/player.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace Veltra {

namespace {
int clampToInt(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}
}  // namespace

// Widening one operand first makes the whole sum 64-bit, so it cannot overflow: 2147483647 + 1
// becomes 2147483648 and is clamped back to 2147483647.
int SaturatingAdd(int a, int b) { return clampToInt(static_cast<std::int64_t>(a) + b); }

int SaturatingSubtract(int a, int b) { return clampToInt(static_cast<std::int64_t>(a) - b); }

Vehicle::Vehicle(std::string name, int id, int cost, int engPower, int brakes, int handling, int gasCap,
                 int maxDamage)
    : VehicleName(std::move(name)),
      VehicleId(id),
      Cost(cost),
      EnginePower(engPower),
      Brakes(brakes),
      Handling(handling),
      GasCapacity(gasCap),
      MaxDamage(maxDamage) {}

std::string Vehicle::PlayerToString() const { return ve::json::toText(*this, false); }

Map::Map(std::string name, int id, int cost, std::string codeName)
    : MapName(std::move(name)), MapCodeName(std::move(codeName)), MapId(id), Cost(cost) {}

std::optional<std::string> Player::WhyNotPlayable() const {
    // Only the lists are checked: the selected ids may still match no owned record, and then the
    // lookups below return null.
    if (vehiclesOwned.empty()) return "it is not a profile: it owns no vehicle";
    if (mapsOwned.empty()) return "it is not a profile: it owns no map";
    return std::nullopt;
}

std::string Map::MapToString() const { return ve::json::toText(*this, false); }

Vehicle* Player::GetCurrantVehicleData() {
    auto it = std::find_if(vehiclesOwned.begin(), vehiclesOwned.end(),
                           [this](const Vehicle& v) { return v.GetVehicleId() == currentVehicle; });
    // Points into the vector, so adding or removing a vehicle can leave it dangling.
    return it == vehiclesOwned.end() ? nullptr : &*it;
}

Map* Player::GetCurrantMapData() {
    auto it = std::find_if(mapsOwned.begin(), mapsOwned.end(),
                           [this](const Map& m) { return m.GetMapId() == currentMap; });
    return it == mapsOwned.end() ? nullptr : &*it;
}

bool Player::HasAchievement(std::string_view name) const {
    return std::find(achievements.begin(), achievements.end(), name) != achievements.end();
}

bool Player::AddAchievement(std::string name) {
    if (HasAchievement(name)) return false;
    achievements.push_back(std::move(name));
    return true;
}

void Player::ResetPlayer() {
    PlayerMoney = 30000;
    // The size check keeps an empty list empty; resize(1) alone would add a default vehicle with
    // id 0.
    if (vehiclesOwned.size() > 1) vehiclesOwned.resize(1);
    if (mapsOwned.size() > 1) mapsOwned.resize(1);
}

std::string Player::PlayerToString() const { return ve::json::toText(*this, false); }

}  // namespace Veltra
