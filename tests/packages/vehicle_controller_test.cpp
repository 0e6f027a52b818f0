/*
 * Drives a bus through its controller's inputs and reads back speed, position and heading. The
 * fixture makes the bus and keeps its controller and body; a test sets the input once, which then
 * holds while run() steps the world. Expected values follow from the default rates: 4 units/s/s of
 * engine, 10 of braking, 0.4 of rolling drag, and top speeds of 16 forward and 5 in reverse.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "packages_fixture.h"

namespace ve::packagestest {
namespace {

class VehicleTest : public PackagesTest {
protected:
    void SetUp() override {
        vehicle = bus();
        controller = &controllerOf(vehicle);
        body = vehicle->getComponent<Rigidbody>();
    }

    SceneObject* vehicle = nullptr;
    VehicleController* controller = nullptr;
    Rigidbody* body = nullptr;
};

TEST_F(VehicleTest, ThrottleAcceleratesToTopSpeedAndBrakeStopsWithoutReversing) {
    controller->setInput(1.0f, 0.0f, 0.0f);
    run(1.0);
    // 4 units/s/s by default; the first frame only starts the controller.
    EXPECT_NEAR(controller->forwardSpeed(), 4.0f, 0.15f);
    // Half of 4 times one second squared is about 2 units; the limit is lower to allow for the
    // first frame.
    EXPECT_GT(vehicle->position().z, 1.5f);
    EXPECT_NEAR(vehicle->position().x, 0.0f, 1e-3f);

    run(5.0);
    EXPECT_FLOAT_EQ(controller->forwardSpeed(), controller->topSpeed());
    EXPECT_FLOAT_EQ(controller->topSpeed(), 16.0f);

    controller->setInput(0.0f, 0.0f, 1.0f);
    run(1.0);
    // 10 units/s/s of braking and 0.4 of rolling drag, with the throttle off.
    EXPECT_NEAR(controller->forwardSpeed(), 5.6f, 0.25f);
    // Another 10.4 would take 5.6 below zero, so this second shows that the brake ends at a
    // standstill and does not turn into reverse.
    run(1.0);
    EXPECT_FLOAT_EQ(controller->forwardSpeed(), 0.0f);
    const float stoppedAt = vehicle->position().z;
    run(1.0);
    EXPECT_FLOAT_EQ(vehicle->position().z, stoppedAt);
}

TEST_F(VehicleTest, ReverseIsSlowerAndCoastingRollsToAStop) {
    controller->setInput(-1.0f, 0.0f, 0.0f);
    run(4.0);
    EXPECT_FLOAT_EQ(controller->forwardSpeed(), -5.0f);
    EXPECT_LT(vehicle->position().z, -5.0f);
    // The speed in km/h has no sign: 5 units/s backwards reads as 5 * 3.6 = 18.
    EXPECT_NEAR(controller->speedKmh(), 18.0f, 1e-3f);

    controller->setInput(0.0f, 0.0f, 0.0f);
    run(5.0);
    // Rolling drag of 0.4 units/s/s.
    EXPECT_NEAR(controller->forwardSpeed(), -3.0f, 0.05f);
    // The remaining 3 units/s take 7.5 s to roll off at 0.4, and the speed must then settle at
    // zero and not cross it.
    run(10.0);
    EXPECT_FLOAT_EQ(controller->forwardSpeed(), 0.0f);
}

TEST_F(VehicleTest, ThrottleAgainstTheMotionBrakesFirst) {
    controller->setInput(1.0f, 0.0f, 0.0f);
    // Top speed takes 4 s, so the bus is at 16 when the throttle flips. One second of braking then
    // leaves 6, still forward, so reversing has not begun.
    run(5.0);
    controller->setInput(-1.0f, 0.0f, 0.0f);
    run(1.0);
    // From 16 at the braking rate, not the 4 of the engine.
    EXPECT_NEAR(controller->forwardSpeed(), 6.0f, 0.25f);
}

TEST_F(VehicleTest, InputIsClampedAndANonNumberIsNoInput) {
    controller->setInput(3.0f, -7.0f, 2.0f);
    EXPECT_EQ(controller->throttleInput(), 1.0f);
    EXPECT_EQ(controller->steeringInput(), -1.0f);
    EXPECT_EQ(controller->brakeInput(), 1.0f);
    // Infinity counts as no input and not as full steering, unlike a finite value out of range.
    // The brake runs from 0 to 1, so -1 becomes 0.
    controller->setInput(std::nanf(""), INFINITY, -1.0f);
    EXPECT_EQ(controller->throttleInput(), 0.0f);
    EXPECT_EQ(controller->steeringInput(), 0.0f);
    EXPECT_EQ(controller->brakeInput(), 0.0f);
}

struct SteerCase {
    const char* name;
    float throttle;
    int turnSign;  // of the heading after a while, steering right
};

class SteeringTest : public VehicleTest, public ::testing::WithParamInterface<SteerCase> {};

TEST_P(SteeringTest, TurnsOnlyWhenMovingAndTheOtherWayInReverse) {
    controller->setInput(GetParam().throttle, 1.0f, 0.0f);
    run(3.0);
    const float heading = headingOf(*vehicle);
    if (GetParam().turnSign == 0) {
        EXPECT_NEAR(heading, 0.0f, 1e-3f);
        EXPECT_NEAR(glm::length(vehicle->position()), 0.0f, 1e-4f);
    } else {
        // Multiplying by the expected sign lets one check serve both directions: a heading of -30
        // in reverse becomes 30. headingOf wraps at 180, so the turn has to stay under half a
        // circle for the sign to mean anything.
        EXPECT_GT(heading * static_cast<float>(GetParam().turnSign), 20.0f) << heading;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SteeringTest,
                         ::testing::Values(SteerCase{"Standing", 0.0f, 0}, SteerCase{"Forward", 1.0f, 1},
                                           SteerCase{"Reverse", -1.0f, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VehicleTest, SteeringRightTurnsTowardPlusXAndGripKeepsItOnItsNose) {
    controller->setInput(1.0f, 0.0f, 0.0f);
    run(3.0);
    controller->setInput(1.0f, 1.0f, 0.0f);
    run(1.0);
    EXPECT_GT(vehicle->position().x, 1.0f);
    // With grip, the velocity follows the heading through the turn: little sideways slip.
    const Vec3 v = body->velocity();
    // Taking away the part of the velocity along the heading leaves the slip, which may be at most
    // 15% of the speed.
    const Vec3 sideways = v - packages::flatForward(*vehicle) * glm::dot(v, packages::flatForward(*vehicle));
    EXPECT_LT(glm::length(sideways), 0.15f * glm::length(v));
}

TEST_F(VehicleTest, LateralGripCancelsASidewaysSlide) {
    // Gets the controller past its first frame, so that the whole second after the shove is under
    // its control.
    run(0.1);
    body->setVelocity({6.0f, 0.0f, 0.0f});  // shoved sideways
    run(1.0);
    EXPECT_LT(std::abs(body->velocity().x), 0.01f);
    // The slide is square to the heading, so grip must remove it and not turn it into forward
    // motion.
    EXPECT_NEAR(controller->forwardSpeed(), 0.0f, 1e-4f);
}

TEST_F(VehicleTest, DisabledControllerLeavesTheBodyAlone) {
    controller->setInput(1.0f, 1.0f, 0.0f);
    controller->setEnabled(false);
    run(0.1);
    body->setVelocity({0.0f, 0.0f, 3.0f});
    run(1.0);
    // No throttle, no drag, no turning: the body just rolls on.
    EXPECT_FLOAT_EQ(body->velocity().z, 3.0f);
    EXPECT_NEAR(headingOf(*vehicle), 0.0f, 1e-3f);
    EXPECT_EQ(controller->throttleInput(), 1.0f) << "the input is kept for when it is enabled again";
}

TEST_F(VehicleTest, AuthoredHandlingFieldsAreUsed) {
    authoring.set(*controller, "maxSpeed", 8.0);
    authoring.set(*controller, "acceleration", 8.0);
    controller->setInput(1.0f, 0.0f, 0.0f);
    run(0.5);
    // The default of 4 units/s/s would give only 2 after half a second, and the default top speed
    // would let the bus pass 8 later on.
    EXPECT_NEAR(controller->forwardSpeed(), 4.0f, 0.2f);
    run(2.0);
    EXPECT_FLOAT_EQ(controller->forwardSpeed(), 8.0f);
}

TEST_F(VehicleTest, CannotDriveThroughABuildingAndTheCrashIsDamage) {
    // Face at z = 10; the bus's nose is 2 ahead of its centre.
    wall("Building", {0.0f, 0.0f, 11.0f}, {10.0f, 1.0f, 2.0f});
    controller->setInput(1.0f, 0.0f, 0.0f);
    // The nose has 8 units to go, which takes about 2 s, so the bus pushes against the wall for
    // the remaining 4. That push must not count as more collisions.
    run(6.0);

    // The face at 10 less the 2 units of nose puts the centre at 8, with a little overlap allowed.
    EXPECT_LT(vehicle->position().z, 8.05f);
    EXPECT_GT(vehicle->position().z, 7.5f);
    EXPECT_NEAR(controller->forwardSpeed(), 0.0f, 0.2f) << "pressed against the wall";
    const DamageHandler& damage = damageOf(vehicle);
    EXPECT_EQ(damage.countedCollisions(), 1);
    EXPECT_GT(damage.damageLevel(), 0.05f);
    EXPECT_LT(damage.damageLevel(), 0.5f);
}

}  // namespace
}  // namespace ve::packagestest
