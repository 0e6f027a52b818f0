#include "platform/math.h"

#include <algorithm>
#include <cmath>

namespace ve {

namespace {
float wrapDegrees(float d) {
    float w = std::fmod(d, 360.0f);
    if (w < 0.0f) w += 360.0f;
    if (w >= 360.0f - 1e-4f) w = 0.0f;
    return w;
}
}  // namespace

namespace {
// A turn about one axis. Most turns are about one axis alone, and a turn of +0 is exactly the
// identity that angleAxis gives for it, without its sine and cosine.
Quat turnAbout(float radians, Vec3 axis) {
    if (radians == 0.0f && !std::signbit(radians)) return identityRotation();
    return glm::angleAxis(radians, axis);
}
}  // namespace

Quat quatFromEuler(Vec3 degrees) {
    const Vec3 r = glm::radians(degrees);
    const Quat qx = turnAbout(r.x, kRight);
    const Quat qy = turnAbout(r.y, kUp);
    const Quat qz = turnAbout(r.z, kForward);
    return glm::normalize(qy * qx * qz);
}

Vec3 eulerFromQuat(Quat rotation) {
    // R = Ry * Rx * Rz; glm matrices are indexed [column][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    const float sinX = std::clamp(-m[2][1], -1.0f, 1.0f);
    const float x = std::asin(sinX);
    float y = 0.0f;
    float z = 0.0f;
    if (std::abs(sinX) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: yaw and roll turn about the same axis; put it all in yaw.
        y = std::atan2(-m[0][2], m[0][0]);
    }
    return {wrapDegrees(glm::degrees(x)), wrapDegrees(glm::degrees(y)), wrapDegrees(glm::degrees(z))};
}

}  // namespace ve
