#pragma once
// The purpose of a rewarded ad: what the reward grants.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class AdEventType : std::int32_t {
    FUEL = 0,    // the reward refills the tank
    DAMAGE = 1,  // the reward repairs the vehicle
};

// The member name ("FUEL", "DAMAGE"); a value outside the enumeration reads as its number.
std::string AdEventTypeName(AdEventType type);
// The purpose of that number, if there is one.
std::optional<AdEventType> AdEventTypeFromInt(int value);
