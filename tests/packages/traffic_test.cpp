/*
 * Runs the traffic system on a small rectangular road and checks where its cars appear, how they
 * drive, and how they deal with the followed target and a bus. The fixture authors the road, car
 * template and settings but sets no target; cars appear only after a test calls setFollowTarget
 * and runs some frames. Tests that need other settings change them before that call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "packages_fixture.h"

namespace ve::packagestest {
namespace {

class TrafficTest : public PackagesTest {
protected:
    // A rectangular loop from x = 0 to 300 and z = 0 to 20, with a waypoint every 25 units,
    // driven anticlockwise seen from above starting along +x.
    void SetUp() override {
        road = createObject("Road");
        // Both rows include x = 300 and x = 0, so the four corners are waypoints themselves. The
        // edge from the last point (0, 20) back to the first (0, 0) closes the loop.
        for (int x = 0; x <= 300; x += 25) waypoint(static_cast<float>(x), 0.0f);
        for (int x = 300; x >= 0; x -= 25) waypoint(static_cast<float>(x), 20.0f);

        carTemplate = world.createTemplate("Car");
        carTemplate->addComponent<BoxCollider>()->setSize({2.0f, 1.0f, 4.0f});

        target = place("Target", {0.0f, 0.0f, 10.0f});
        traffic = createObject("Traffic")->addComponent<TrafficSystem>();
        // The settings below refer to these two objects by name, so the names have to be
        // registered first.
        authoring.name("Road", road).name("Car", carTemplate);
        authoring.set(*traffic, "waypoints", "Road");
        authoring.set(*traffic, "carTemplates", nlohmann::json::array({"Car"}));
        authoring.set(*traffic, "carCount", 3);
        authoring.set(*traffic, "speed", 5.0);
        authoring.set(*traffic, "activeRadius", 60.0);
        authoring.set(*traffic, "spawnClearance", 10.0);
    }

    void waypoint(float x, float z) {
        // The child count is read before the new point is parented, so the names run from P0 to
        // P25 in driving order.
        place("P" + std::to_string(road->childCount()), {x, 0.0f, z})->setParent(road);
    }

    // Distance from the rectangle's outline.
    static float offTheLoop(Vec3 p) {
        // An edge counts only while the point lies within its span. For (100, 0, 3) the long edges
        // give 3 and the short ones 100, so the result is 3; a point outside both spans gets 1e9,
        // not its distance to a corner.
        const float alongEdge = std::min(std::abs(p.z), std::abs(p.z - 20.0f));
        const float acrossEdge = std::min(std::abs(p.x), std::abs(p.x - 300.0f));
        // The small margin keeps rounding at a corner from putting a car outside both spans.
        const bool betweenX = p.x >= -1e-3f && p.x <= 300.001f;
        const bool betweenZ = p.z >= -1e-3f && p.z <= 20.001f;
        float d = 1e9f;
        if (betweenX) d = std::min(d, alongEdge);
        if (betweenZ) d = std::min(d, acrossEdge);
        return d;
    }

    SceneObject* road = nullptr;
    SceneObject* carTemplate = nullptr;
    SceneObject* target = nullptr;
    TrafficSystem* traffic = nullptr;
};

TEST_F(TrafficTest, WithoutATargetOrAWaypointLoopNothingHappens) {
    run(0.5);
    EXPECT_TRUE(traffic->cars().empty());

    // The loop is taken away before the target is set, so this half tests a target without
    // waypoints, as the first half tested waypoints without a target.
    authoring.set(*traffic, "waypoints", nullptr);
    traffic->setFollowTarget(target);
    run(0.5);
    EXPECT_TRUE(traffic->cars().empty());
}

TEST_F(TrafficTest, CarsAreSolidKinematicBodiesTaggedTrafficNearTheTarget) {
    traffic->setFollowTarget(target);
    run(0.1);
    const std::vector<SceneObject*> cars = traffic->cars();
    ASSERT_EQ(cars.size(), 3u);
    for (std::size_t i = 0; i < cars.size(); ++i) {
        const SceneObject* car = cars[i];
        EXPECT_EQ(car->parent(), &traffic->object());
        EXPECT_EQ(car->tag(), "Traffic");
        const Rigidbody* body = car->getComponent<Rigidbody>();
        ASSERT_NE(body, nullptr);
        EXPECT_TRUE(body->isKinematic());
        const BoxCollider* box = car->getComponent<BoxCollider>();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->inPhysics());
        EXPECT_FALSE(box->isTrigger());

        const float d = packages::planarDistance(car->position(), target->position());
        // The target stands on the closing edge x = 0, so without the clearance a car could appear
        // on top of it. One unit is allowed for driving since the spawn.
        EXPECT_GE(d, 10.0f - 1.0f);
        EXPECT_LE(d, 60.0f);
        // Comparing only with earlier cars checks each pair once.
        for (std::size_t j = 0; j < i; ++j) {
            EXPECT_GE(packages::planarDistance(car->position(), cars[j]->position()), 9.0f) << "cars spread out";
        }
    }
}

TEST_F(TrafficTest, CarsDriveAlongTheLoopFacingTheWayTheyGo) {
    // The farthest corner is about 300 units from the target, so with this radius no car is moved
    // back to the target, which would show up as a jump in the distance travelled.
    authoring.set(*traffic, "activeRadius", 1000.0);
    traffic->setFollowTarget(target);
    run(0.1);
    SceneObject* car = traffic->cars().front();
    const std::ptrdiff_t firstNext = traffic->nextWaypointOf(car);
    Vec3 last = car->position();
    float travelled = 0.0f;
    for (int i = 0; i < 60 * 12; ++i) {
        world.frame(kFrame);
        ASSERT_LT(offTheLoop(car->position()), 1e-3f) << "frame " << i;
        const Vec3 step = car->position() - last;
        // A step of almost no length has no direction to normalise. A normal frame at speed 5
        // covers about 0.083.
        if (glm::length(step) > 1e-4f) {
            EXPECT_GT(glm::dot(glm::normalize(step), packages::flatForward(*car)), 0.99f) << "frame " << i;
        }
        travelled += glm::length(step);
        last = car->position();
    }
    // Sixty units are more than two waypoint spacings of 25, so the next waypoint must have
    // changed as well.
    EXPECT_NEAR(travelled, 5.0f * 12.0f, 0.5f);
    EXPECT_NE(traffic->nextWaypointOf(car), firstNext) << "it passed waypoints";
}

TEST_F(TrafficTest, CarsLeftBehindComeBackWithinReachOfTheTarget) {
    traffic->setFollowTarget(target);
    run(0.1);
    // Cars were within 60 of x = 0, so this jump leaves them at least 190 behind, far out of the
    // radius.
    target->setPosition({250.0f, 0.0f, 10.0f});
    run(0.1);
    for (const SceneObject* car : traffic->cars()) {
        const float d = packages::planarDistance(car->position(), target->position());
        EXPECT_LE(d, 60.0f);
        EXPECT_GE(d, 10.0f - 1.0f);
    }

    // Keeping up with a moving target.
    for (int i = 0; i < 60 * 10; ++i) {
        // The target moves at 20 units a second, four times the cars' speed, so cars keep dropping
        // out of range and have to be brought back.
        target->setPosition(target->position() - Vec3(20.0f / 60.0f, 0.0f, 0.0f));
        world.frame(kFrame);
        for (const SceneObject* car : traffic->cars()) {
            ASSERT_LE(packages::planarDistance(car->position(), target->position()), 60.0f + 1.0f) << "frame " << i;
        }
    }
}

TEST_F(TrafficTest, ARemovedCarIsReplaced) {
    traffic->setFollowTarget(target);
    run(0.1);
    // An ObjectRef turns false when its object is destroyed, where a raw pointer would dangle.
    const ObjectRef gone = traffic->cars().front();
    destroy(gone.get());
    run(0.1);
    EXPECT_FALSE(gone);
    EXPECT_EQ(traffic->cars().size(), 3u);
}

TEST_F(TrafficTest, TheBusCrashesIntoACar) {
    authoring.set(*traffic, "carCount", 1);
    authoring.set(*traffic, "speed", 0.0);
    traffic->setFollowTarget(target);
    run(0.1);
    SceneObject* car = traffic->cars().front();
    // Ten units behind the parked car, heading at its side.
    const Vec3 carAt = car->position();
    SceneObject* vehicle = bus(carAt - Vec3(0.0f, 0.0f, 10.0f));
    controllerOf(vehicle).setInput(1.0f, 0.0f, 0.0f);
    run(4.0);

    // Side on, the car reaches 1 unit from its centre and the bus's nose 2, so they touch at 3
    // apart; 2.5 leaves room for slight overlap.
    EXPECT_LT(vehicle->position().z, carAt.z - 2.5f) << "stopped at the car, not through it";
    EXPECT_EQ(car->position(), carAt) << "a kinematic car is not shoved";
    // The bus keeps its throttle on against the car after the crash, and that must not count as
    // further hits.
    EXPECT_EQ(damageOf(vehicle).countedCollisions(), 1);
}

// A car does not drive into the followed vehicle standing just ahead in its way; one beside its way
// does not hold it up.
TEST_F(TrafficTest, ACarWaitsForTheFollowedVehicleJustAhead) {
    authoring.set(*traffic, "carCount", 1);
    traffic->setFollowTarget(target);
    run(0.1);
    SceneObject* car = traffic->cars().front();
    const Vec3 forward = packages::flatForward(*car);
    const Vec3 side = glm::cross(kUp, forward);
    // The target is given no collider, so the car has to stop because of where the target is, not
    // because it touches something.
    target->setPosition(car->position() + forward * 5.0f);
    const Vec3 before = car->position();
    run(1.0);
    EXPECT_EQ(car->position(), before);
    // The car has not moved, so this is still 5 ahead but now 6 to the side. At speed 5 a free
    // second covers about 5 units, hence the limit of 4 below.
    target->setPosition(car->position() + forward * 5.0f + side * 6.0f);
    run(1.0);
    EXPECT_GT(packages::planarDistance(car->position(), before), 4.0f);
}

// A car turns a corner in one step; a bus standing where the turn swings its front is nudged
// aside, not flung.
TEST_F(TrafficTest, ACarTurningBesideABusNudgesItAside) {
    authoring.set(*traffic, "carCount", 1);
    target->setPosition({262.0f, 0.0f, -8.0f});
    traffic->setFollowTarget(target);
    // The bus spans x 300.6 to 302.6 and z -5.2 to -1.2. A car facing +x on z = 0 reaches only to
    // z = -1 and misses it, but turned at the corner it spans x 299 to 301 and z -2 to 2, so the
    // two suddenly overlap.
    SceneObject* standing = bus({301.6f, 0.0f, -3.2f});
    float fastest = 0.0f;
    for (int i = 0; i < 60 * 12; ++i) {
        world.frame(kFrame);
        // The peak is taken over the frames because a brief fling could have died down by the end.
        fastest = std::max(fastest, glm::length(standing->getComponent<Rigidbody>()->velocity()));
    }
    ASSERT_FALSE(traffic->cars().empty());
    EXPECT_GT(traffic->cars().front()->position().z, 10.0f) << "the car went round the corner";
    EXPECT_LT(fastest, 5.0f);
    EXPECT_LT(packages::planarDistance(standing->position(), {301.6f, 0.0f, -3.2f}), 2.0f);
}

}  // namespace
}  // namespace ve::packagestest
