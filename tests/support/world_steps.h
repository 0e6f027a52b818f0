#pragma once
// Driving a world by hand in tests: whole frames of a fixed frame time, and objects placed in the
// ground plane.

#include <cmath>
#include <string>

#include "engine/world.h"
#include "platform/scene.h"

namespace test {

inline constexpr double kFrame = 1.0 / 60.0;

// Runs the frames that make up this many seconds.
inline void runFor(ve::Engine& world, double seconds, double frame = kFrame) {
    const auto frames = static_cast<int>(std::lround(seconds / frame));
    for (int i = 0; i < frames; ++i) world.frame(frame);
}

// A new object at a position, turned about the up axis.
inline ve::SceneObject* place(std::string name, ve::Vec3 position, float yawDegrees = 0.0f) {
    ve::SceneObject* o = ve::createObject(std::move(name));
    o->setPosition(position);
    o->setEulerAngles({0.0f, yawDegrees, 0.0f});
    return o;
}

}  // namespace test
