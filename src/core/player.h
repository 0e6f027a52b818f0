#pragma once
// The player's profile and the owned-vehicle and owned-map records: exactly what the profile file
// holds, member for member, in this order.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json.h"

namespace Veltra {

// The profile's name in the data store: every load and save of the profile uses it.
inline constexpr const char* kProfileFileName = "player";

// Money arithmetic saturates at the 32-bit limits instead of overflowing.
int SaturatingAdd(int a, int b);
int SaturatingSubtract(int a, int b);

class Vehicle {
public:
    Vehicle() = default;
    Vehicle(std::string name, int id, int cost, int engPower, int brakes, int handling, int gasCap, int maxDamage);

    const std::string& GetVehicleName() const { return VehicleName; }
    int GetVehicleId() const { return VehicleId; }
    int GetVehicleCost() const { return Cost; }
    int GetVehicleEngine() const { return EnginePower; }
    int GetVehicleBrakes() const { return Brakes; }
    int GetVehicleHandling() const { return Handling; }
    int GetVehicleEngineLevel() const { return EnginePowerLevel; }
    int GetVehicleBrakesLevel() const { return BrakeLevel; }
    int GetVehicleHandlingLevel() const { return HandlingLevel; }
    int GetVehicleUpdateCost() const { return UpdateCost; }
    int GetVehicleGasCapacity() const { return GasCapacity; }
    int GetVehicleMaxDamage() const { return MaxDamage; }

    void SetVehicleName(std::string name) { VehicleName = std::move(name); }
    void SetVehicleCost(int cost) { Cost = cost; }

    // Upgrade steps saturate at the 32-bit limits, like the money.
    void IncrementVehicleEngineLevel(int value) { EnginePowerLevel = SaturatingAdd(EnginePowerLevel, value); }
    void IncrementVehicleBrakesLevel(int value) { BrakeLevel = SaturatingAdd(BrakeLevel, value); }
    void IncrementVehicleHandlingLevel(int value) { HandlingLevel = SaturatingAdd(HandlingLevel, value); }
    void AddVehicleEngine(int value) { EnginePower = SaturatingAdd(EnginePower, value); }
    void AddVehicleBrakes(int value) { Brakes = SaturatingAdd(Brakes, value); }
    void AddVehicleHandling(int value) { Handling = SaturatingAdd(Handling, value); }

    // The record as compact JSON (the name matches the profile's own operation).
    std::string PlayerToString() const;

    friend bool operator==(const Vehicle&, const Vehicle&) = default;

private:
    std::string VehicleName;
    int VehicleId = 0;
    int Cost = 0;
    int EnginePower = 0;
    int Brakes = 0;
    int Handling = 0;
    int EnginePowerLevel = 1;
    int BrakeLevel = 1;
    int HandlingLevel = 1;
    int UpdateCost = 5000;

public:
    int GasCapacity = 0;
    int MaxDamage = 0;

    VE_JSON_RECORD(Vehicle, VehicleName, VehicleId, Cost, EnginePower, Brakes, Handling, EnginePowerLevel,
                   BrakeLevel, HandlingLevel, UpdateCost, GasCapacity, MaxDamage)
};

class Map {
public:
    Map() = default;
    // The code name comes last, after the cost.
    Map(std::string name, int id, int cost, std::string codeName);

    const std::string& GetMapName() const { return MapName; }
    const std::string& GetMapCodeName() const { return MapCodeName; }
    int GetMapId() const { return MapId; }
    int GetMapCost() const { return Cost; }
    std::string MapToString() const;

    friend bool operator==(const Map&, const Map&) = default;

private:
    std::string MapName;
    std::string MapCodeName;
    int MapId = 0;
    int Cost = 0;

    VE_JSON_RECORD(Map, MapName, MapCodeName, MapId, Cost)
};

class Player {
public:
    Player() = default;

    void AddMoney(int amount) { PlayerMoney = SaturatingAdd(PlayerMoney, amount); }
    void ReduceMoney(int amount) { PlayerMoney = SaturatingSubtract(PlayerMoney, amount); }
    int GetCurrentPlayerMoney() const { return PlayerMoney; }

    const std::string& GetPlayerName() const { return PlayerName; }
    void SetPlayerName(std::string name) { PlayerName = std::move(name); }
    int GetCurrentVehicle() const { return currentVehicle; }
    void SetCurrentVehicle(int i) { currentVehicle = i; }
    int GetCurrentMap() const { return currentMap; }
    void SetCurrentMap(int i) { currentMap = i; }

    // The profile's own lists: changes through them change the profile.
    std::vector<Vehicle>& GetPlayerVehicleList() { return vehiclesOwned; }
    const std::vector<Vehicle>& GetPlayerVehicleList() const { return vehiclesOwned; }
    std::vector<Map>& GetPlayerMapList() { return mapsOwned; }
    const std::vector<Map>& GetPlayerMapList() const { return mapsOwned; }
    const std::vector<std::string>& GetAchievements() const { return achievements; }
    bool HasAchievement(std::string_view name) const;
    // Adds the name unless it is there already; true when it was added. Does not save.
    bool AddAchievement(std::string name);

    void AddToPlayerVehicleList(Vehicle veh) { vehiclesOwned.push_back(std::move(veh)); }
    void AddVehicle(Vehicle vehicle) { vehiclesOwned.push_back(std::move(vehicle)); }
    void AddToPlayerMapList(Map map) { mapsOwned.push_back(std::move(map)); }

    // The first owned record of the selected id, or none.
    Vehicle* GetCurrantVehicleData();
    Map* GetCurrantMapData();

    // Back to the starting money, keeping the first owned vehicle and map; the selection stays.
    void ResetPlayer();

    std::string PlayerToString() const;
    // Why no drive can start from this profile (it owns no vehicle, or no map), or nothing. Any
    // JSON object reads as a profile; one without either is not the player's progress.
    std::optional<std::string> WhyNotPlayable() const;

    friend bool operator==(const Player&, const Player&) = default;

private:
    std::string PlayerName;
    int PlayerMoney = 0;
    int currentVehicle = 0;
    int currentMap = 0;
    std::vector<std::string> achievements;
    std::vector<Vehicle> vehiclesOwned;
    std::vector<Map> mapsOwned;

    VE_JSON_RECORD(Player, PlayerName, PlayerMoney, currentVehicle, currentMap, achievements, vehiclesOwned,
                   mapsOwned)
};

}  // namespace Veltra
