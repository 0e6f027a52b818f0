#pragma once
// Authored catalogue entries and lists: what a vehicle or map costs and carries before it is
// owned. An entry makes a fresh owned record on request; the record never refers back to it.

#include <memory>
#include <string>
#include <vector>

#include "core/player.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace ve {
class Material;  // platform/image.h
}

namespace Veltra {

// On every vehicle template and on the vehicles shown in the menu.
class VehicleData : public ve::Component {
public:
    const std::string& GetVehicleName() const { return VehicleName; }
    int GetVehicleId() const { return VehicleId; }
    int GetVehicleCost() const { return Cost; }
    int GetVehicleEngine() const { return EnginePower; }
    int GetVehicleBrakes() const { return Brakes; }
    int GetVehicleHandling() const { return Handling; }
    int GetVehicleGasCapacity() const { return GasCapacity; }
    int GetVehicleMaxDamage() const { return MaxDamage; }
    const std::shared_ptr<ve::Material>& GetBodyMat() const { return BodyMat; }
    const std::shared_ptr<ve::Material>& GetStickerMat() const { return StickerMat; }

    // A new owned record: levels 1, 1, 1 and upgrade price 5000, whatever the entry's ratings.
    Vehicle GetVehicleObject() const;

    static void describe(ve::TypeBuilder<VehicleData>& t);

private:
    std::string VehicleName;
    int VehicleId = 0;
    int Cost = 0;
    int EnginePower = 0;
    int Brakes = 0;
    int Handling = 0;
    int GasCapacity = 0;
    int MaxDamage = 0;
    std::shared_ptr<ve::Material> BodyMat;
    std::shared_ptr<ve::Material> StickerMat;
};

// On every map object of the menu's map container.
class MapData : public ve::Component {
public:
    const std::string& GetMapName() const { return MapName; }
    const std::string& GetMapCodeName() const { return MapCodeName; }
    int GetMapId() const { return MapId; }
    int GetMapCost() const { return Cost; }
    std::string MapToString() const;
    Map GetMapObject() const;

    static void describe(ve::TypeBuilder<MapData>& t);

private:
    std::string MapName;
    std::string MapCodeName;
    int MapId = 0;
    int Cost = 0;
};

}  // namespace Veltra

// The vehicle catalogue: templates in catalogue order (ids 1 to n).
class VehicleList : public ve::Asset {
public:
    std::vector<ve::ObjectRef> VehicleTemplates;
    // Authored for reference; no code reads it.
    ve::ObjectRef initialVehicle;

    static void describe(ve::TypeBuilder<VehicleList>& t);
};

// The passenger catalogue halts draw from.
class PassengerList : public ve::Asset {
public:
    std::vector<ve::ObjectRef> PassengerTemplates;

    static void describe(ve::TypeBuilder<PassengerList>& t);
};

// Marks the menu object whose children are the map objects.
class MapContainer : public ve::Component {};

class MainMenu : public ve::Component {};

class GarageStats : public ve::Component {};
