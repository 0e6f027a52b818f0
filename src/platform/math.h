#pragma once
// Vectors, rotations and colours. World axes: x right, y up, z forward. Euler angles are in
// degrees and apply about z first, then x, then y (roll, pitch, yaw), the order content authors use.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace ve {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Quat = glm::quat;

inline constexpr Vec3 kRight{1.0f, 0.0f, 0.0f};
inline constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 kForward{0.0f, 0.0f, 1.0f};

inline Quat identityRotation() { return Quat(1.0f, 0.0f, 0.0f, 0.0f); }

// Rotation from Euler angles in degrees (z, then x, then y).
Quat quatFromEuler(Vec3 degrees);

// Euler angles in degrees, each in [0, 360), of a rotation; the inverse of quatFromEuler.
Vec3 eulerFromQuat(Quat rotation);

inline float distance(Vec3 a, Vec3 b) { return glm::length(a - b); }

struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;
    friend bool operator==(const Color&, const Color&) = default;
};

}  // namespace ve
