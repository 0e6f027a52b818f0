/*
 * Turns authored vehicle and map entries into the owned records a profile stores, and gives the
 * type builder the field names of the entries and the two lists. A record is built from the
 * entry's values, so a later upgrade changes the record and not the entry.
 */
#include "core/catalogue.h"

namespace Veltra {

Vehicle VehicleData::GetVehicleObject() const {
    // The two materials are not passed on; levels and upgrade price come from the record's own
    // member defaults.
    return Vehicle(VehicleName, VehicleId, Cost, EnginePower, Brakes, Handling, GasCapacity, MaxDamage);
}

void VehicleData::describe(ve::TypeBuilder<VehicleData>& t) {
    t.field("VehicleName", &VehicleData::VehicleName)
        .field("VehicleId", &VehicleData::VehicleId)
        .field("Cost", &VehicleData::Cost)
        .field("EnginePower", &VehicleData::EnginePower)
        .field("Brakes", &VehicleData::Brakes)
        .field("Handling", &VehicleData::Handling)
        .field("GasCapacity", &VehicleData::GasCapacity)
        .field("MaxDamage", &VehicleData::MaxDamage)
        .field("BodyMat", &VehicleData::BodyMat)
        .field("StickerMat", &VehicleData::StickerMat);
}

// Goes through a temporary owned record, so the text has the same JSON fields as a map in the
// profile.
std::string MapData::MapToString() const { return GetMapObject().MapToString(); }

Map MapData::GetMapObject() const { return Map(MapName, MapId, Cost, MapCodeName); }

void MapData::describe(ve::TypeBuilder<MapData>& t) {
    t.field("MapName", &MapData::MapName)
        .field("MapCodeName", &MapData::MapCodeName)
        .field("MapId", &MapData::MapId)
        .field("Cost", &MapData::Cost);
}

}  // namespace Veltra

void VehicleList::describe(ve::TypeBuilder<VehicleList>& t) {
    t.field("VehicleTemplates", &VehicleList::VehicleTemplates).field("initialVehicle", &VehicleList::initialVehicle);
}

void PassengerList::describe(ve::TypeBuilder<PassengerList>& t) {
    t.field("PassengerTemplates", &PassengerList::PassengerTemplates);
}
