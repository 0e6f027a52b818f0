#pragma once
// Shared pieces of the vehicle, traffic and minimap tests: a fresh world with the package types
// registered, a bus and walls built the way a scene would author them, and hand-driven time.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/world.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/vehicle.h"
#include "platform/widgets.h"
#include "platform/minimap.h"
#include "platform/traffic.h"
#include "packages/ground.h"
#include "support/authoring.h"
#include "support/world_steps.h"

namespace ve::packagestest {

inline constexpr double kFrame = 1.0 / 60.0;

// The yaw of an object's heading in degrees, in (-180, 180].
inline float headingOf(const SceneObject& o) {
    const float yaw = packages::yawDegrees(packages::flatForward(o));
    return yaw > 180.0f ? yaw - 360.0f : yaw;
}

class PackagesTest : public ::testing::Test {
protected:
    PackagesTest() {
        registerPhysicsTypes();
        registerWidgetTypes();
        registerVehicleTypes();
        registerTrafficTypes();
        registerMinimapTypes();
    }

    void run(double seconds) { test::runFor(world, seconds, kFrame); }

    SceneObject* place(std::string name, Vec3 position, float yawDegrees = 0.0f) {
        return test::place(std::move(name), position, yawDegrees);
    }

    // A 2 x 4 bus facing +z with the package's default handling and damage settings.
    SceneObject* bus(Vec3 position = Vec3(0.0f), float yawDegrees = 0.0f) {
        SceneObject* o = place("Bus", position, yawDegrees);
        o->setTag("Vehicle");
        o->addComponent<Rigidbody>();
        o->addComponent<BoxCollider>()->setSize({2.0f, 1.0f, 4.0f});
        o->addComponent<VehicleController>();
        o->addComponent<DamageHandler>();
        return o;
    }

    SceneObject* wall(std::string name, Vec3 position, Vec3 size, std::string tag = "Building") {
        SceneObject* o = place(std::move(name), position);
        o->setTag(std::move(tag));
        o->addComponent<BoxCollider>()->setSize(size);
        return o;
    }

    static VehicleController& controllerOf(const SceneObject* vehicle) {
        return *vehicle->getComponent<VehicleController>();
    }
    static DamageHandler& damageOf(const SceneObject* vehicle) { return *vehicle->getComponent<DamageHandler>(); }

    Engine world;
    test::Authoring authoring;
};

}  // namespace ve::packagestest
