#pragma once
// Ground-plane helpers shared by the vehicle, traffic and minimap packages: everything here works
// in x and z and ignores height.

#include <cmath>

#include "platform/math.h"
#include "platform/object.h"

namespace ve::packages {

inline Vec3 flat(Vec3 v) { return {v.x, 0.0f, v.z}; }

inline float planarDistance(Vec3 a, Vec3 b) { return glm::length(flat(a - b)); }

// The object's forward axis laid flat and normalised. An object facing straight up or down still
// has its right axis in the plane; forward is a quarter turn from it.
inline Vec3 flatForward(const SceneObject& object) {
    const Vec3 forward = flat(object.forward());
    const float length = glm::length(forward);
    if (length > 1e-4f) return forward / length;
    const Vec3 right = flat(object.right());
    const float rightLength = glm::length(right);
    return rightLength > 1e-4f ? glm::cross(right / rightLength, kUp) : kForward;
}

// Yaw in degrees, in [0, 360), of a direction in the plane (positive turns +z toward +x).
inline float yawDegrees(Vec3 direction) {
    const float yaw = glm::degrees(std::atan2(direction.x, direction.z));
    return yaw < 0.0f ? yaw + 360.0f : yaw;
}

// An upright rotation facing along the direction.
inline Quat facing(Vec3 direction) { return quatFromEuler({0.0f, yawDegrees(direction), 0.0f}); }

}  // namespace ve::packages
