#pragma once
// The object tags the content gives and the code reads, in one table: content/README.md ("Object
// tags") lists the same names, the generators in tools/ read them from there, and a test holds
// the three together. Compare with SceneObject::compareTag(ve::tags::kVehicle).

#include <array>
#include <string_view>

namespace ve::tags {

inline constexpr std::string_view kRoad = "Road";
inline constexpr std::string_view kPavement = "Pavement";
inline constexpr std::string_view kSquare = "Square";
inline constexpr std::string_view kCrossing = "Crossing";
inline constexpr std::string_view kBuilding = "Building";
inline constexpr std::string_view kHalt = "Halt";
inline constexpr std::string_view kShed = "Shed";
inline constexpr std::string_view kStand = "Stand";
inline constexpr std::string_view kDecoration = "Decoration";
inline constexpr std::string_view kVehicle = "Vehicle";
inline constexpr std::string_view kTraffic = "Traffic";
inline constexpr std::string_view kPassenger = "Passenger";
inline constexpr std::string_view kAlighted = "Alighted";
inline constexpr std::string_view kPedestrian = "Pedestrian";
inline constexpr std::string_view kGround = "Ground";
inline constexpr std::string_view kWater = "Water";
inline constexpr std::string_view kQuay = "Quay";
inline constexpr std::string_view kBoat = "Boat";
inline constexpr std::string_view kField = "Field";
inline constexpr std::string_view kHedge = "Hedge";
inline constexpr std::string_view kHill = "Hill";
inline constexpr std::string_view kTree = "Tree";
inline constexpr std::string_view kParkedCar = "ParkedCar";
inline constexpr std::string_view kScenery = "Scenery";

// Every tag above, in the order content/README.md lists them.
inline constexpr std::array kAll{kRoad,   kPavement, kSquare,  kCrossing, kBuilding, kHalt,      kShed,
                                 kStand,  kDecoration, kVehicle, kTraffic, kPassenger, kAlighted, kPedestrian,
                                 kGround, kWater,    kQuay,    kBoat,     kField,    kHedge,     kHill,
                                 kTree,   kParkedCar, kScenery};

}  // namespace ve::tags
