#pragma once
// Between our 3D transforms and Box2D's plane: Box2D's x is our x, Box2D's y is our z. A positive
// yaw turns +z toward +x, which is clockwise seen from above, so Box2D's angle is minus the yaw.

#include <box2d/box2d.h>

#include <cmath>

#include "platform/math.h"

namespace ve::detail::plane {

inline b2Vec2 toPlane(Vec3 v) { return {v.x, v.z}; }
inline Vec3 fromPlane(b2Vec2 v, float y = 0.0f) { return {v.x, y, v.y}; }

// Radians about the up axis.
inline float yawOf(Quat rotation) {
    const Vec3 forward = rotation * kForward;
    if (forward.x * forward.x + forward.z * forward.z > 1e-8f) return std::atan2(forward.x, forward.z);
    // Facing straight up or down: the right axis still lies in the plane.
    const Vec3 right = rotation * kRight;
    return std::atan2(-right.z, right.x);
}

inline float angleOf(Quat rotation) { return -yawOf(rotation); }

// The rotation turned about the world's up axis until its yaw matches the Box2D angle; the tilt
// stays as it was.
inline Quat withAngle(Quat rotation, float angle) {
    return glm::normalize(glm::angleAxis(-angle - yawOf(rotation), kUp) * rotation);
}

}  // namespace ve::detail::plane
