/*
 * Checks the components that turn or bob an object as game time passes. Each test builds an object
 * in code, sets the component's fields before its first frame, runs frames, and compares the pose
 * with one worked out from the elapsed time. The pause tests set the time scale to 0 and expect
 * the pose to hold. The rigid body tests go through the physics step, so they look at the rotation
 * asked of the body as well as the one the object has taken on.
 */
#include "world/motion.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics.h"
#include "platform/time.h"
#include "world/world_fixture.h"

namespace worldtest {
namespace {

// The angle in degrees between two directions.
float angleBetween(ve::Vec3 a, ve::Vec3 b) {
    // Rounding can push the dot product just past 1, where acos gives NaN, hence the clamp.
    // Neither vector may be zero, as it could not be normalized.
    return glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f)));
}

// Yaw of a rotation about the up axis, in degrees.
float yawOf(ve::Quat q) {
    // Taking x over z makes forward 0 degrees and +x 90. The result lies between -180 and 180, so
    // the turns compared with it must stay inside that range.
    const ve::Vec3 f = q * ve::kForward;
    return glm::degrees(std::atan2(f.x, f.z));
}

template <class Spin>
class SpinTest : public WorldTest {};
using Spins = ::testing::Types<Rotate, RotateObj>;
// Runs each test below for both spin components, which must behave alike. Inside these tests the
// fixture's members need this->, because the base class depends on the type parameter.
TYPED_TEST_SUITE(SpinTest, Spins);

TYPED_TEST(SpinTest, TurnsOncePerSecondAboutItsOwnForwardAxis) {
    // The 30 degree yaw sets the object's own forward axis apart from the world's, so a spin about
    // the wrong one would show.
    ve::SceneObject* o = test::place("Fan", {1.0f, 2.0f, 3.0f}, 30.0f);
    const ve::Vec3 forward = o->forward();
    const ve::Vec3 right = o->right();
    o->addComponent<TypeParam>();  // rotateSpeed 360 at creation
    // 360 degrees a second for 0.25 s is a quarter turn: right has moved by 90 degrees while
    // forward, the axis, stays put.
    this->runFor(0.25);
    EXPECT_NEAR(angleBetween(o->forward(), forward), 0.0f, 0.05f);
    EXPECT_NEAR(angleBetween(o->right(), right), 90.0f, 0.5f);
    this->runFor(0.75);
    EXPECT_NEAR(angleBetween(o->right(), right), 0.0f, 0.5f);
    EXPECT_EQ(o->position(), ve::Vec3(1.0f, 2.0f, 3.0f));
}

TYPED_TEST(SpinTest, StandsStillWhileTheGameIsPaused) {
    ve::SceneObject* o = test::place("Fan", {0.0f, 0.0f, 0.0f});
    auto* spin = o->addComponent<TypeParam>();
    spin->rotateSpeed = 90.0f;
    this->runFor(0.5);
    ve::time::setTimeScale(0.0);
    const ve::Quat paused = o->rotation();
    this->runFor(1.0);
    EXPECT_EQ(o->rotation(), paused);
}

TYPED_TEST(SpinTest, ASpeedChangedAfterStartHasNoEffect) {
    ve::SceneObject* o = test::place("Fan", {0.0f, 0.0f, 0.0f});
    auto* spin = o->addComponent<TypeParam>();
    spin->rotateSpeed = 0.0f;
    // The speed is read on the first frame, while it is 0; the 180 set afterwards is not looked at
    // again.
    this->run(1);
    spin->rotateSpeed = 180.0f;
    const ve::Quat still = o->rotation();
    this->runFor(0.5);
    EXPECT_EQ(o->rotation(), still);
}

class OscillateTest : public WorldTest {};

TEST_F(OscillateTest, BobsAboutItsStartHeightWithTheGameTimeAsPhase) {
    runFor(0.4);  // starts late: its bob is in step with the game time, not at its centre
    ve::SceneObject* o = test::place("Buoy", {5.0f, 1.0f, -2.0f});
    auto* bob = o->addComponent<Oscillate>();
    bob->height = 0.5f;
    bob->speed = 2.0f;
    float low = 10.0f;
    float high = -10.0f;
    // 400 frames are about 6.7 s. At speed 2 a full bob takes pi seconds, so both the top and the
    // bottom are passed twice.
    for (int i = 0; i < 400; ++i) {
        run(1);
        // Start height plus height * sin(speed * time): at 0.785 s the sine is 1 and the buoy
        // stands at 1.5.
        const float expected = 1.0f + 0.5f * static_cast<float>(std::sin(2.0 * world.time()));
        ASSERT_NEAR(o->position().y, expected, 1e-5f) << "frame " << i;
        low = std::min(low, o->position().y);
        high = std::max(high, o->position().y);
        ASSERT_EQ(o->position().x, 5.0f);
        // Moved after this round's checks; the next round's check of x then finds it back at 5.
        if (i == 100) o->setPosition({9.0f, 1.0f, 9.0f});  // x and z come back to the start
    }
    EXPECT_NEAR(low, 0.5f, 1e-3f);
    EXPECT_NEAR(high, 1.5f, 1e-3f);
    EXPECT_EQ(o->position().x, 5.0f);
    EXPECT_EQ(o->position().z, -2.0f);
}

TEST_F(OscillateTest, HoldsItsPositionWhileTheGameIsPaused) {
    ve::SceneObject* o = test::place("Buoy", {0.0f, 0.0f, 0.0f});
    auto* bob = o->addComponent<Oscillate>();
    bob->height = 2.0f;
    bob->speed = 3.0f;
    runFor(0.3);
    ve::time::setTimeScale(0.0);
    const ve::Vec3 held = o->position();
    runFor(1.0);
    EXPECT_EQ(o->position(), held);
}

class RotateRigidbodyTest : public WorldTest {
protected:
    // Builds a kinematic body with a collider in the engine made last, so a test that wants its
    // own engine must create it before this call. The body member points to the newest turnstile
    // and is good only as long as that engine lives.
    RotateRigidbody* turnstile(float speed, ve::Vec3 axis) {
        ve::SceneObject* o = test::place("Turnstile", {0.0f, 0.0f, 0.0f});
        o->addComponent<ve::Rigidbody>()->setBodyType(ve::BodyType::Kinematic);
        o->addComponent<ve::BoxCollider>();
        auto* spin = o->addComponent<RotateRigidbody>();
        spin->speed = speed;
        spin->axis = axis;
        body = o->getComponent<ve::Rigidbody>();
        return spin;
    }
    ve::Rigidbody* body = nullptr;
};

// Frames shorter than the physics step leave some frames without a step; longer ones take several.
TEST_F(RotateRigidbodyTest, TurnsAtTheSameSpeedAtAnyFrameRate) {
    for (const double frame : {1.0 / 144.0, 1.0 / 60.0, 1.0 / 50.0, 1.0 / 24.0}) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        ve::Engine fresh;
        RotateRigidbody* spin = turnstile(45.0f, {0.0f, 1.0f, 0.0f});
        // The number of frames that makes up one second, so each rate should end at about 45
        // degrees.
        const int frames = static_cast<int>(std::lround(1.0 / frame));
        for (int i = 0; i < frames; ++i) fresh.frame(frame);
        const float expected = 45.0f * static_cast<float>(fresh.time());
        // The rotation asked of the body is up to date here, while the object's own may still wait
        // for a physics step.
        EXPECT_NEAR(yawOf(body->targetRotation()), expected, 0.05f);
        fresh.frame(0.05);  // its steps apply what is pending before this frame's turn is asked
        EXPECT_NEAR(yawOf(spin->object().rotation()), expected, 0.05f);
    }
}

TEST_F(RotateRigidbodyTest, RequestsTheUnchangedRotationWhenNothingTurnsIt) {
    struct Case {
        const char* name;
        float speed;
        ve::Vec3 axis;
        double timeScale;
    };
    for (const Case& c : {Case{"no axis", 90.0f, {0.0f, 0.0f, 0.0f}, 1.0}, Case{"no speed", 0.0f, {0.0f, 1.0f, 0.0f}, 1.0},
                          Case{"paused", 90.0f, {0.0f, 1.0f, 0.0f}, 0.0}}) {
        SCOPED_TRACE(c.name);
        ve::Engine fresh;
        RotateRigidbody* spin = turnstile(c.speed, c.axis);
        // A start of 20 degrees tells an unchanged rotation from one reset to identity.
        spin->object().setEulerAngles({0.0f, 20.0f, 0.0f});
        // Set after the engine is made, so that it applies to that engine and not to the fixture's
        // world.
        ve::time::setTimeScale(c.timeScale);
        for (int i = 0; i < 30; ++i) fresh.frame(test::kFrame);
        EXPECT_NEAR(yawOf(body->targetRotation()), 20.0f, 1e-3f);
    }
}

TEST_F(RotateRigidbodyTest, WithoutARigidbodyItSaysSoOnceAndStaysStill) {
    ve::SceneObject* o = test::place("Loose", {0.0f, 0.0f, 0.0f});
    auto* spin = o->addComponent<RotateRigidbody>();
    spin->speed = 90.0f;
    spin->axis = {0.0f, 1.0f, 0.0f};
    runFor(1.0);
    // A whole second of frames and physics steps must still give a single warning.
    EXPECT_EQ(log.count(ve::LogKind::Warning), 1u);
    EXPECT_TRUE(log.contains(ve::LogKind::Warning, "RotateRigidbody on \"Loose\" has no Rigidbody; it stays still"));
    EXPECT_EQ(o->rotation(), ve::identityRotation());
}

}  // namespace
}  // namespace worldtest
