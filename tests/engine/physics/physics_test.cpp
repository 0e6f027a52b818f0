/*
 * Checks the physics world through its components: what triggers and collisions report, how bodies
 * and transforms follow each other, and which values are refused. Physics here is flat, with
 * positions on x and z and a turn about y, while height and tilt stay with the object. A test
 * places colliders and bodies with the fixture's helpers, runs frames, and compares what Probe
 * components heard or where the bodies ended up. Fixed steps happen inside frames, so a change to
 * a body is seen to take effect only after a frame long enough to hold a step.
 */
#include "engine/physics/physics_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/world.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "support/authoring.h"
#include "support/log_capture.h"
#include "support/world_steps.h"

namespace ve {
namespace {

using test::kFrame;

// Degrees, compared around the circle.
void expectAngleNear(float actual, float expected, float tolerance) {
    // The remainder lies between -180 and 180, so 359.9 against 0 counts as 0.1 apart and not as
    // 359.9.
    EXPECT_NEAR(std::remainder(actual - expected, 360.0f), 0.0f, tolerance) << actual << " vs " << expected;
}

// What a component heard, in order; `then` lets a test act inside a report.
struct Heard {
    std::string what;
    // Copied when the report arrives, so it can still be checked after the other object has gone.
    std::string otherTag;
    // Filled for collisions; trigger reports leave it empty.
    Collision hit;
};

// Sits on an object and keeps each trigger and collision report it gets. All four handlers go
// through note(), so a report is recorded in the same way whichever kind it is.
class Probe : public Component {
public:
    std::vector<Heard> heard;
    // Optional: may be shared with a StepLogger, to see how reports and fixed updates follow each
    // other.
    std::vector<std::string>* log = nullptr;
    std::function<void(Probe&, const Heard&)> then;

    std::vector<std::string> kinds() const {
        std::vector<std::string> out;
        for (const Heard& h : heard) out.push_back(h.what);
        return out;
    }

protected:
    void onTriggerEnter(Collider& other) override { note("trigger enter", other.tag(), {}); }
    void onTriggerExit(Collider& other) override { note("trigger exit", other.tag(), {}); }
    void onCollisionEnter(const Collision& hit) override { note("collision enter", hit.collider->tag(), hit); }
    void onCollisionExit(const Collision& hit) override { note("collision exit", hit.collider->tag(), hit); }

private:
    void note(std::string what, std::string tag, const Collision& hit) {
        // Recorded before `then` runs, so a callback that destroys the object or looks at the list
        // finds this report already in it.
        heard.push_back({std::move(what), std::move(tag), hit});
        // Reads the text back from the list, because `what` has been moved from by now.
        if (log) log->push_back(heard.back().what + " after step " + std::to_string(stepsSoFar()));
        if (then) then(*this, heard.back());
    }
    static std::uint64_t stepsSoFar() { return Engine::current().extension<PhysicsWorld>().stepCount(); }
};

// Logs each fixedUpdate with the number of physics steps run before it.
class StepLogger : public Component {
public:
    // Has to be set before the first fixed step, as fixedUpdate writes to it without a check.
    std::vector<std::string>* log = nullptr;

protected:
    void fixedUpdate() override {
        log->push_back("fixedUpdate after step " +
                       std::to_string(Engine::current().extension<PhysicsWorld>().stepCount()));
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    // Registered before each test body, as tests look the types up by name and write authored
    // fields through them.
    void SetUp() override { registerPhysicsTypes(); }

    PhysicsWorld& physics() { return world.extension<PhysicsWorld>(); }

    void run(double seconds) { test::runFor(world, seconds, kFrame); }

    SceneObject* place(std::string name, Vec3 position, float yawDegrees = 0.0f) {
        return test::place(std::move(name), position, yawDegrees);
    }

    // A static box: a trigger volume or a wall.
    SceneObject* box(std::string name, Vec3 position, Vec3 size, bool trigger, float yawDegrees = 0.0f) {
        // Without a Rigidbody on it or above it the collider is static, and that is what keeps a
        // wall in place when it is hit.
        SceneObject* o = place(std::move(name), position, yawDegrees);
        auto* c = o->addComponent<BoxCollider>();
        c->setSize(size);
        c->setTrigger(trigger);
        return o;
    }

    // A dynamic ball of radius 0.5 with no damping.
    SceneObject* ball(std::string name, std::string tag, Vec3 position, Vec3 velocity = Vec3(0.0f)) {
        SceneObject* o = place(std::move(name), position);
        o->setTag(std::move(tag));
        auto* body = o->addComponent<Rigidbody>();
        // Only the turning needs its damping cleared: linear damping starts at 0, so a ball keeps
        // its speed until it touches something.
        body->setAngularDamping(0.0f);
        body->setVelocity(velocity);
        o->addComponent<SphereCollider>();
        return o;
    }

    Engine world;
};

// ---- Trigger reports ----

class TriggerTagTest : public PhysicsTest, public ::testing::WithParamInterface<const char*> {};

// The volume covers x -1 to 1 and the ball has radius 0.5, so they touch while its middle is
// between -1.5 and 1.5. At speed 10 from x -5 it ends near x 10, well past, so both the enter and
// the exit have happened.
TEST_P(TriggerTagTest, BodyDrivenAcrossAVolumeEntersAndLeavesOnceCarryingItsOwnTag) {
    SceneObject* volume = box("Halt", {0, 0, 0}, {2, 1, 2}, true);
    volume->setTag("HaltZone");
    auto* volumeProbe = volume->addComponent<Probe>();
    SceneObject* bus = ball("Bus", GetParam(), {-5, 0, 0}, {10, 0, 0});
    auto* busProbe = bus->addComponent<Probe>();

    run(1.5);

    // The whole list is compared, so a second enter while the ball is still inside would fail too.
    EXPECT_EQ(volumeProbe->kinds(), (std::vector<std::string>{"trigger enter", "trigger exit"}));
    for (const Heard& h : volumeProbe->heard) EXPECT_EQ(h.otherTag, GetParam());
    EXPECT_EQ(busProbe->kinds(), (std::vector<std::string>{"trigger enter", "trigger exit"}));
    for (const Heard& h : busProbe->heard) EXPECT_EQ(h.otherTag, "HaltZone");
}

// Two different tags, so a tag that was fixed or taken from the wrong side could not pass both
// times.
INSTANTIATE_TEST_SUITE_P(Tags, TriggerTagTest, ::testing::Values("Vehicle", "Pedestrian"));

TEST_F(PhysicsTest, ReportsArriveAfterTheStepAndBeforeTheNextFixedUpdate) {
    std::vector<std::string> log;
    SceneObject* volume = box("Volume", {0, 0, 0}, {2, 1, 2}, true);
    volume->addComponent<Probe>()->log = &log;
    SceneObject* bus = ball("Bus", "Vehicle", {-3, 0, 0}, {10, 0, 0});
    float busXAtEnter = -100.0f;
    volume->getComponent<Probe>()->then = [&](Probe&, const Heard&) { busXAtEnter = bus->position().x; };
    volume->addComponent<StepLogger>()->log = &log;

    run(0.5);

    const std::string enterPrefix = "trigger enter after step ";
    auto enter = std::find_if(log.begin(), log.end(), [&](const std::string& e) { return e.starts_with(enterPrefix); });
    ASSERT_NE(enter, log.end());
    // The entries on both sides of the enter are read next, so it must be neither the first nor
    // the last.
    ASSERT_TRUE(enter != log.begin() && enter + 1 != log.end());
    // Takes the step number N from the end of the entry. If the enter came after step 8, the entry
    // before must say "after step 7", written ahead of that step, and the one behind "after step
    // 8", with no further step in between.
    const int step = std::stoi(enter->substr(enterPrefix.size()));
    EXPECT_EQ(*(enter - 1), "fixedUpdate after step " + std::to_string(step - 1));
    EXPECT_EQ(*(enter + 1), "fixedUpdate after step " + std::to_string(step));
    // The transform already shows where that step put the ball: overlapping the volume.
    EXPECT_GT(busXAtEnter, -1.5f);
}

enum class TakenOut { VolumeCollider, BodyCollider, VolumeObject };

class TakenOutTest : public PhysicsTest, public ::testing::WithParamInterface<TakenOut> {};

TEST_P(TakenOutTest, ColliderOutOfTheWorldReportsNothing) {
    SceneObject* volume = box("Volume", {0, 0, 0}, {2, 1, 2}, true);
    auto* volumeProbe = volume->addComponent<Probe>();
    SceneObject* bus = ball("Bus", "Vehicle", {-5, 0, 0}, {10, 0, 0});
    auto* busProbe = bus->addComponent<Probe>();
    // Done before the first frame, so the collider is already out when the first step runs. Each
    // way has to silence both sides, not only the one that was switched off.
    switch (GetParam()) {
        case TakenOut::VolumeCollider: volume->getComponent<BoxCollider>()->setEnabled(false); break;
        case TakenOut::BodyCollider: bus->getComponent<SphereCollider>()->setEnabled(false); break;
        case TakenOut::VolumeObject: volume->setActive(false); break;
    }

    run(1.5);

    EXPECT_TRUE(volumeProbe->heard.empty());
    EXPECT_TRUE(busProbe->heard.empty());
    // Shows that the silence means something: the ball did travel through the place where the
    // volume would have been.
    EXPECT_GT(bus->position().x, 5.0f) << "the ball went on through";
}

INSTANTIATE_TEST_SUITE_P(Ways, TakenOutTest,
                         ::testing::Values(TakenOut::VolumeCollider, TakenOut::BodyCollider, TakenOut::VolumeObject));

TEST_F(PhysicsTest, DisablingInsideReportsNoLeaveAndEnablingReportsAFreshEnter) {
    SceneObject* volume = box("Volume", {0, 0, 0}, {2, 1, 2}, true);
    auto* probe = volume->addComponent<Probe>();
    auto* collider = volume->getComponent<BoxCollider>();
    // Starts overlapping and at rest, so the reports below come from switching the collider and
    // not from movement.
    ball("Parked", "Vehicle", {0.5f, 0, 0});
    run(0.1);
    ASSERT_EQ(probe->kinds(), std::vector<std::string>{"trigger enter"});

    // Leaving the world is not leaving the volume, so no exit is sent. Code that counts who is
    // inside must not wait for one.
    collider->setEnabled(false);
    run(0.1);
    EXPECT_EQ(probe->kinds(), std::vector<std::string>{"trigger enter"});
    EXPECT_FALSE(collider->inPhysics());

    // The overlap starts anew for physics, so a second enter comes without an exit between the
    // two.
    collider->setEnabled(true);
    run(0.1);
    EXPECT_EQ(probe->kinds(), (std::vector<std::string>{"trigger enter", "trigger enter"}));
}

TEST_F(PhysicsTest, RemovingTheVolumeDuringAReportSkipsItFromThenOn) {
    // Four long in z, so that the balls at z -1 and 1 both run into it.
    SceneObject* volume = box("Volume", {0, 0, 0}, {2, 1, 4}, true);
    int firstCalls = 0;
    std::vector<std::string> secondHeard;
    volume->addComponent<Probe>()->then = [&firstCalls](Probe& self, const Heard&) {
        ++firstCalls;
        // Destroys the volume from within its own report. The object itself goes at the end of the
        // frame, but the reports still waiting must already pass it over.
        destroy(&self.object());
    };
    // A second probe on the same object. It would be told after the first one, by which time the
    // object is marked for removal.
    volume->addComponent<Probe>()->log = &secondHeard;
    // Two balls side by side reach the volume in the same step.
    auto* leftProbe = ball("Left", "Vehicle", {-5, 0, -1}, {10, 0, 0})->addComponent<Probe>();
    auto* rightProbe = ball("Right", "Vehicle", {-5, 0, 1}, {10, 0, 0})->addComponent<Probe>();
    // A reference that turns false once the object is gone, where a plain pointer could not be
    // asked.
    const ObjectRef volumeRef(volume);

    run(1.5);

    EXPECT_FALSE(volumeRef) << "removed at the end of the frame";
    EXPECT_EQ(firstCalls, 1);
    EXPECT_TRUE(secondHeard.empty()) << "its object was on its way out";
    // At most the other side of the first report heard it; nobody hears a leave.
    EXPECT_LE(leftProbe->heard.size() + rightProbe->heard.size(), 1u);
    for (const Probe* p : {leftProbe, rightProbe}) {
        for (const Heard& h : p->heard) EXPECT_EQ(h.what, "trigger enter");
    }
}

// ---- Collisions ----

TEST_F(PhysicsTest, BallHittingAWallReportsTheImpulseToBothSidesAndTheEndOfTheTouch) {
    SceneObject* wall = box("Wall", {0, 0, 0}, {2, 1, 4}, false);
    wall->setTag("Wall");
    auto* wallProbe = wall->addComponent<Probe>();
    SceneObject* bus = ball("Bus", "Vehicle", {-5, 0, 0}, {10, 0, 0});
    auto* busProbe = bus->addComponent<Probe>();

    run(1.0);

    ASSERT_EQ(wallProbe->kinds(), std::vector<std::string>{"collision enter"});
    ASSERT_EQ(busProbe->kinds(), std::vector<std::string>{"collision enter"});
    const Collision& onWall = wallProbe->heard[0].hit;
    const Collision& onBus = busProbe->heard[0].hit;
    // A report names the other side: the wall hears of the ball and the ball of the wall.
    EXPECT_EQ(onWall.object.get(), bus);
    EXPECT_EQ(onWall.collider, bus->getComponent<SphereCollider>());
    EXPECT_EQ(onBus.object.get(), wall);
    EXPECT_GT(onWall.impulseMagnitude, 0.0f);
    // One impulse is shared by the touch, so both sides get the same strength with opposite
    // directions.
    EXPECT_FLOAT_EQ(onBus.impulseMagnitude, onWall.impulseMagnitude);
    EXPECT_NEAR(glm::length(onWall.impulse), onWall.impulseMagnitude, 1e-4f);
    EXPECT_GT(onWall.impulse.x, 0.0f) << "the wall is pushed away from the ball";
    EXPECT_LT(onBus.impulse.x, 0.0f) << "the ball is pushed back";
    // Each side gets its own velocity less the other's, from before the hit: 10 - 0 for the ball
    // and 0 - 10 for the wall. Taken after the hit it would be near zero, as the ball stops.
    EXPECT_NEAR(onBus.relativeVelocity.x, 10.0f, 0.5f);
    EXPECT_NEAR(onWall.relativeVelocity.x, -10.0f, 0.5f);
    // The wall's face is at x -1 and the radius is 0.5, so the ball rests near -1.5; the rest is
    // slack.
    EXPECT_LT(bus->position().x, -1.4f) << "stopped at the wall";

    // The ball lies still against the wall and would stay in touch, so it is sent back to bring
    // about the exit.
    bus->getComponent<Rigidbody>()->setVelocity({-5, 0, 0});
    run(0.2);
    EXPECT_EQ(wallProbe->kinds(), (std::vector<std::string>{"collision enter", "collision exit"}));
    // Nothing pushes any more when a touch ends, so an exit carries no impulse.
    EXPECT_FLOAT_EQ(wallProbe->heard[1].hit.impulseMagnitude, 0.0f);
}

// ---- Transforms and the plane ----

TEST_F(PhysicsTest, PositiveAngularVelocityTurnsForwardTowardPlusXKeepingHeightAndTilt) {
    SceneObject* o = ball("Spinner", "Untagged", {0, 1.5f, 0}, {1, 0, 0});
    // A tilt that the flat physics knows nothing of. It has to be put back together with the new
    // yaw each time the body's pose is written to the object.
    o->setEulerAngles({20.0f, 0.0f, 0.0f});
    auto* body = o->getComponent<Rigidbody>();
    body->setAngularVelocity(90.0f);

    run(1.0);

    EXPECT_NEAR(body->angularVelocity(), 90.0f, 1e-3f);
    expectAngleNear(physics().planePose(*body).yawDegrees, 90.0f, 0.1f);
    // The tilt of 20 degrees shortens forward on the ground to about 0.94, so it is divided by its
    // ground length before it is compared with 1.
    EXPECT_NEAR(o->forward().x / glm::length(Vec2(o->forward().x, o->forward().z)), 1.0f, 1e-4f);
    const Vec3 euler = o->eulerAngles();
    expectAngleNear(euler.y, 90.0f, 0.1f);
    expectAngleNear(euler.x, 20.0f, 1e-3f);
    expectAngleNear(euler.z, 0.0f, 1e-3f);
    EXPECT_NEAR(o->position().x, 1.0f, 1e-3f);
    EXPECT_FLOAT_EQ(o->position().y, 1.5f);
}

TEST_F(PhysicsTest, YawedStaticBoxLiesAlongItsTurnedAxis) {
    // A long box along its own x, turned 45 degrees: its x axis points to (+x, -z).
    SceneObject* bar = box("Bar", {0, 0, 0}, {6, 1, 0.5f}, true, 45.0f);
    auto* probe = bar->addComponent<Probe>();
    ball("OnTheBar", "Hit", {2, 0, -2});
    ball("Mirrored", "Miss", {2, 0, 2});

    run(0.1);

    // The ball at (2, 0, -2) is about 2.8 along the bar, within its half length of 3. The one at
    // (2, 0, 2) is as far off sideways, where the bar is only 0.25 thick. A turn with the wrong
    // sign would swap them.
    ASSERT_EQ(probe->heard.size(), 1u);
    EXPECT_EQ(probe->heard[0].otherTag, "Hit");
}

TEST_F(PhysicsTest, TransformSetByGameCodeTeleportsTheBody) {
    SceneObject* volume = box("Far", {100, 0, 0}, {2, 1, 2}, true);
    auto* probe = volume->addComponent<Probe>();
    SceneObject* o = ball("Bus", "Vehicle", {0, 0, 0}, {1, 0, 0});
    run(0.5);

    // Far from where the body is, so physics has to take over the new place instead of writing its
    // old one back over it.
    o->setPosition({100, 2, 0});
    run(0.5);

    // 100 plus half a second at speed 1: the jump keeps the velocity.
    EXPECT_NEAR(physics().planePose(*o->getComponent<Rigidbody>()).x, 100.5f, 0.03f);
    EXPECT_NEAR(o->position().x, 100.5f, 0.03f);
    EXPECT_FLOAT_EQ(o->position().y, 2.0f);
    // Heard although the ball is at height 2 and the box ends at 0.5, since height plays no part
    // in what touches what.
    EXPECT_EQ(probe->kinds(), std::vector<std::string>{"trigger enter"});
}

TEST_F(PhysicsTest, KinematicMovesLandExactlyAndKeepTheFullRotation) {
    SceneObject* o = place("Gate", {0, 1, 0});
    o->setEulerAngles({10.0f, 0.0f, 0.0f});
    auto* body = o->addComponent<Rigidbody>();
    body->setBodyType(BodyType::Kinematic);
    o->addComponent<BoxCollider>()->setSize({4, 1, 0.5f});
    ASSERT_TRUE(body->isKinematic());

    const Quat turned = quatFromEuler({10.0f, 90.0f, 0.0f});
    // Turns the yaw to 90 and keeps the tilt of 10. Physics uses the yaw, and the object must
    // still end with the whole rotation.
    body->moveRotation(turned);
    body->movePosition({3, 1, 4});
    world.frame(kFrame * 2);  // one fixed step

    EXPECT_EQ(physics().stepCount(), 1u);
    const PhysicsWorld::PlanePose pose = physics().planePose(*body);
    expectAngleNear(pose.yawDegrees, 90.0f, 1e-3f);
    EXPECT_FLOAT_EQ(pose.x, 3.0f);
    EXPECT_FLOAT_EQ(pose.z, 4.0f);
    EXPECT_EQ(o->position(), Vec3(3, 1, 4));
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // dropped.
    EXPECT_NEAR(std::abs(glm::dot(o->rotation(), turned)), 1.0f, 1e-6f) << "the tilt is kept";
    EXPECT_NEAR(glm::length(body->velocity()), 0.0f, 1e-6f) << "the move does not leave the body moving";

    // More steps without a new move: speed left over from the first would carry the gate on.
    run(0.2);
    EXPECT_EQ(o->position(), Vec3(3, 1, 4)) << "a kinematic body stays where it was moved";
}

// Short moves are left where the step put them in Box2D (rounding away from the target), so a
// long drive must not drift: each move starts from where the body is.
TEST_F(PhysicsTest, ManyShortKinematicMovesStayOnTheirTargets) {
    SceneObject* o = place("Car", {0, 0, 0});
    auto* body = o->addComponent<Rigidbody>();
    body->setBodyType(BodyType::Kinematic);
    o->addComponent<BoxCollider>()->setSize({2, 1, 4});
    for (int step = 1; step <= 500; ++step) {
        // x grows steadily to 68.5 while z climbs from 0 to 0.3 and drops back every seventh step,
        // so short moves and small jumps both occur.
        const Vec3 target(0.137f * static_cast<float>(step), 0.0f, 0.05f * static_cast<float>(step % 7));
        body->movePosition(target);
        body->moveRotation(quatFromEuler({0.0f, 3.0f * static_cast<float>(step), 0.0f}));
        // Long enough to hold a fixed step, so each move is carried out before the next one is
        // asked for.
        world.frame(kFrame * 2);
        // The object has to be exactly on the target, while the body below may be off by a
        // rounding. Checking both in each round catches an error that adds up over the 500 moves.
        ASSERT_EQ(o->position(), target);
        const PhysicsWorld::PlanePose pose = physics().planePose(*body);
        ASSERT_NEAR(pose.x, target.x, 1e-3f) << "step " << step;
        ASSERT_NEAR(pose.z, target.z, 1e-3f) << "step " << step;
        // The yaw is asked for in growing angles, up to 1500, and the body keeps it within a turn:
        // 1500 comes down to 60.
        expectAngleNear(pose.yawDegrees, std::fmod(3.0f * static_cast<float>(step), 360.0f), 0.05f);
    }
}

TEST_F(PhysicsTest, KinematicMovePushesADynamicBody) {
    SceneObject* pusher = place("Pusher", {-3, 0, 0});
    auto* body = pusher->addComponent<Rigidbody>();
    body->setBodyType(BodyType::Kinematic);
    pusher->addComponent<BoxCollider>()->setSize({1, 1, 3});
    SceneObject* crate = ball("Crate", "Untagged", {0, 0, 0});
    auto* crateProbe = crate->addComponent<Probe>();

    for (int i = 1; i <= 50; ++i) {
        // The front face is 0.5 ahead of the pusher's middle and the ball's near side is at x
        // -0.5, so they meet after about 20 of the 50 moves. The remaining 3 units have to push
        // the ball along.
        body->movePosition({-3.0f + 0.1f * static_cast<float>(i), 0, 0});
        world.frame(0.02);
    }

    ASSERT_FALSE(crateProbe->heard.empty());
    EXPECT_EQ(crateProbe->heard[0].what, "collision enter");
    EXPECT_GT(crate->position().x, 1.5f) << "shoved along ahead of the pusher";
}

// ---- Bodies, colliders and their fields ----

TEST_F(PhysicsTest, CollidersBelowARigidbodyAreItsPartsAtTheirOffset) {
    SceneObject* bus = place("Bus", {0, 0, 0});
    SceneObject* nose = createObject("Nose", bus);
    nose->setLocalPosition({0, 0, 3});
    auto* sensor = nose->addComponent<SphereCollider>();
    sensor->setTrigger(true);
    EXPECT_EQ(sensor->attachedRigidbody(), nullptr) << "static until a body arrives";

    // Added above a collider that already has a static body. The collider has to move over to the
    // new one, which the body count of 1 confirms.
    auto* body = bus->addComponent<Rigidbody>();
    EXPECT_EQ(sensor->attachedRigidbody(), body);
    EXPECT_EQ(physics().bodyCount(), 1u) << "the nose's static body gave way to the bus";

    SceneObject* post = box("Post", {0, 0, 3}, {1, 1, 1}, false);
    auto* postProbe = post->addComponent<Probe>();
    auto* busProbe = bus->addComponent<Probe>();
    run(0.1);
    // The post is solid, but one trigger is enough to make the pair a trigger pair, so neither
    // side hears a collision.
    EXPECT_EQ(postProbe->kinds(), std::vector<std::string>{"trigger enter"});
    EXPECT_EQ(busProbe->kinds(), std::vector<std::string>{"trigger enter"}) << "the body's object hears its parts";

    // A collider does not go with its Rigidbody. It falls back to a static body of its own and
    // stays in the world.
    body->setEnabled(false);
    EXPECT_EQ(sensor->attachedRigidbody(), nullptr);
    EXPECT_TRUE(sensor->inPhysics()) << "static again";
}

TEST_F(PhysicsTest, ForceAcceleratesByTheBodysMass) {
    for (float mass : {0.5f, 2.0f, 8.0f}) {
        SceneObject* o = ball("Mass " + std::to_string(mass), "Untagged", {0, 0, mass * 10.0f});
        auto* body = o->getComponent<Rigidbody>();
        body->setMass(mass);
        // The force counts for one step and so is given again each frame. Fifty times 0.02 is one
        // second, which gives a speed of 4 / mass: 8 for mass 0.5, and 0.5 for mass 8.
        for (int i = 0; i < 50; ++i) {
            body->addForce({4, 0, 0});
            world.frame(0.02);
        }
        EXPECT_NEAR(body->velocity().x, 4.0f / mass, 1e-3f) << "mass " << mass;
        // Taken away after its round, so that the next mass is tested alone.
        destroy(o);
    }
}

TEST_F(PhysicsTest, TimeScaleZeroRunsNoSteps) {
    SceneObject* o = ball("Bus", "Vehicle", {0, 0, 0}, {10, 0, 0});
    time::setTimeScale(0.0);

    run(1.0);

    // Asks for the number of steps as well as the position, since a step with no time in it would
    // also leave the ball in place.
    EXPECT_EQ(physics().stepCount(), 0u);
    EXPECT_EQ(o->position(), Vec3(0.0f));
}

TEST_F(PhysicsTest, TypesAreRegisteredWithTheirAuthoredFields) {
    auto fieldNames = [](const char* type) {
        std::vector<std::string> names;
        const TypeInfo* info = types().find(type);
        // A type that is not registered gives an empty list, which fails the comparison instead of
        // reading through a null pointer.
        if (info) {
            for (const FieldInfo& f : info->fields) names.push_back(f.name);
        }
        return names;
    };
    // The names and their order are both compared. Authored content sets fields by these names, so
    // renaming one breaks the scenes that use it.
    EXPECT_EQ(fieldNames("ve::BoxCollider"), (std::vector<std::string>{"isTrigger", "center", "size"}));
    EXPECT_EQ(fieldNames("ve::SphereCollider"), (std::vector<std::string>{"isTrigger", "center", "radius"}));
    EXPECT_EQ(fieldNames("ve::Rigidbody"),
              (std::vector<std::string>{"bodyType", "mass", "linearDamping", "angularDamping"}));
}

TEST_F(PhysicsTest, AuthoredFieldsShapeTheBodiesWhenTheirSceneStarts) {
    test::Authoring authoring;
    // Holds back the start of what is created until runLifecycle, so the fields are written first
    // and the bodies are made from them, as when a scene is loaded.
    world.beginBatch();
    SceneObject* zone = createObject("Zone");
    auto* zoneBox = zone->addComponent<BoxCollider>();
    authoring.set(*zoneBox, "isTrigger", true);
    authoring.set(*zoneBox, "size", nlohmann::json::array({6, 1, 2}));
    authoring.set(*zoneBox, "center", nlohmann::json::array({10, 0, 0}));
    auto* probe = zone->addComponent<Probe>();
    SceneObject* gate = createObject("Gate");
    auto* gateBody = gate->addComponent<Rigidbody>();
    // Authored as a number; 1 is Kinematic, as the check at the end shows.
    authoring.set(*gateBody, "bodyType", 1);
    world.runLifecycle(world.endBatch());
    // Inside the zone only with both its size and its center applied.
    ball("Car", "Vehicle", {12.5f, 0, 0});

    // The zone reaches from x 7 to 13 and the ball from 12 to 13. Left at center 0 the zone would
    // end at x 3.
    run(0.1);

    EXPECT_EQ(probe->kinds(), std::vector<std::string>{"trigger enter"});
    EXPECT_TRUE(gateBody->isKinematic());
    EXPECT_TRUE(gateBody->inPhysics());
}

// ---- Values physics cannot take ----

// Box2D's assertions end the process, so each of these must be refused before it gets there; the
// step after each shows that nothing out of range reached it.
TEST_F(PhysicsTest, SettersRefuseWhatPhysicsCannotTakeAndKeepTheOldValue) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    SceneObject* car = ball("Car", "Vehicle", {0, 0, 0}, {1, 0, 0});
    auto* body = car->getComponent<Rigidbody>();
    auto* wheel = car->getComponent<SphereCollider>();
    auto* wall = box("Wall", {50, 0, 0}, {1, 1, 1}, false)->getComponent<BoxCollider>();
    struct Case {
        const char* setter;
        std::function<void()> call;
    };
    // Besides infinity and NaN there are finite values that are merely too large, such as 1e30 for
    // a speed or 2e6 for a center, so a test for finite numbers alone would not be enough. The
    // names must match the setters, as they are looked for in the message.
    const std::vector<Case> cases = {
        {"setMass", [&] { body->setMass(-1.0f); }},
        {"setMass", [&] { body->setMass(0.0f); }},
        {"setLinearDamping", [&] { body->setLinearDamping(-0.5f); }},
        {"setAngularDamping", [&] { body->setAngularDamping(kNaN); }},
        {"setVelocity", [&] { body->setVelocity({kInf, 0, 0}); }},
        {"setAngularVelocity", [&] { body->setAngularVelocity(1e30f); }},
        {"addForce", [&] { body->addForce({0, 0, 3e38f}); }},
        {"addTorque", [&] { body->addTorque(-kInf); }},
        {"movePosition", [&] { body->movePosition({1e30f, 0, 0}); }},
        {"moveRotation", [&] { body->moveRotation(Quat(kNaN, 0, 0, 0)); }},
        {"setBodyType", [&] { body->setBodyType(static_cast<BodyType>(9)); }},
        {"setRadius", [&] { wheel->setRadius(kInf); }},
        {"setCenter", [&] { wheel->setCenter({0, 0, 2e6f}); }},
        {"setSize", [&] { wall->setSize({-1, 1, 1}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setter);
        // A new capture for each case, so the count of one error belongs to this setter alone.
        test::LogCapture log;
        c.call();
        run(0.05);
        EXPECT_EQ(log.count(LogKind::Error), 1u);
        // The first half guards the access to the first entry: with an empty log the count above
        // has already failed.
        EXPECT_TRUE(log.entries.empty() || log.entries[0].text.find(std::string(c.setter) + " refused") !=
                                               std::string::npos)
            << log.entries[0].text;
    }
    // Checked after all the cases, so no refused call may have changed a value, not even in part.
    EXPECT_FLOAT_EQ(body->mass(), 1.0f);
    EXPECT_FLOAT_EQ(body->linearDamping(), 0.0f);
    EXPECT_FLOAT_EQ(wheel->radius(), 0.5f);
    EXPECT_EQ(wall->size(), Vec3(1.0f));
    EXPECT_EQ(body->bodyType(), BodyType::Dynamic);
    EXPECT_NEAR(body->velocity().x, 1.0f, 1e-4f);  // still rolling as it was
    EXPECT_TRUE(std::isfinite(car->position().x));
}

TEST_F(PhysicsTest, TransformsBeyondTheRangeStayOutOfPhysicsWithOneError) {
    SceneObject* car = ball("Car", "Vehicle", {0, 0, 0});
    test::LogCapture log;

    // Moved far out by game code: the body stays where it was, and says so once.
    car->setPosition({0, 0, 1e30f});
    run(0.1);
    // Several frames have run with the object out of range, yet it is reported once and not again
    // in each of them.
    EXPECT_EQ(log.count(LogKind::Error), 1u);
    EXPECT_EQ(physics().planePose(*car->getComponent<Rigidbody>()).z, 0.0f);

    // Scaled by a parent until the shape overflows, or placed at infinity: never joins.
    SceneObject* giant = place("Giant", {0, 0, 0});
    giant->setLocalScale(Vec3(1e7f));
    SceneObject* slab = place("Slab", {0, 0, 0});
    // Keeping the local values gives the slab its parent's scale of 1e7 on top of its own. The
    // giant has no collider, so it is not reported itself.
    slab->setParent(giant, false);
    auto* slabBox = slab->addComponent<BoxCollider>();
    SceneObject* lost = place("Lost", {std::numeric_limits<float>::infinity(), 0, 0});
    auto* lostBody = lost->addComponent<Rigidbody>();
    run(0.1);

    EXPECT_FALSE(slabBox->inPhysics());
    EXPECT_FALSE(lostBody->inPhysics());
    // One for the car, one for the slab and one for the lost body. The car is still out of range
    // here and must not be reported a second time.
    EXPECT_EQ(log.count(LogKind::Error), 3u);
    EXPECT_TRUE(log.containsPrefix(LogKind::Error, "The object \"Slab\" is beyond the physics world's range"));
    car->setPosition({0, 0, 0});  // back in range, so the teardown has nothing to say
}

}  // namespace
}  // namespace ve
