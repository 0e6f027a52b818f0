// The map camera that drives with the bus, and the effects of the bus's hits and hard braking.

#include "desktop/follow_camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "desktop/town_painter.h"
#include "engine/world.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/vehicle.h"
#include "support/log_capture.h"

namespace veltra_desktop {
namespace {

using ve::Vec2;

constexpr ViewRect kView{0.0f, 0.0f, 1280.0f, 720.0f};
constexpr float kDt = 1.0f / 60.0f;
constexpr float kHalfPi = std::numbers::pi_v<float> / 2.0f;

// Where the bus stands on the screen, in pixels from the view's middle.
Vec2 offsetOnScreen(const Camera& camera, Vec2 bus) {
    // With a 1280 x 720 view the middle is (640, 360), so a centred bus gives (0, 0), one to the
    // right a positive x and one lower down a positive y.
    return camera.toScreen(bus) - Vec2(kView.width / 2.0f, kView.height / 2.0f);
}

// Runs 600 frames of 1/60 s, ten seconds with the target held still, so that the easing has come
// to rest. The camera keeps its state, so a second call eases on from where the first ended.
Camera settle(FollowCamera& camera, const FollowTarget& target, CameraMode mode = CameraMode::NorthUp) {
    Camera last;
    for (int i = 0; i < 600; ++i) last = camera.update(target, kView, kDt, mode);
    return last;
}

TEST(FollowCameraTest, AStandingBusIsInTheMiddleAtTheCloseZoomFromTheFirstFrame) {
    FollowCamera follow;
    // The target is a position, a heading in radians and a speed. The first update has nothing to
    // ease from and must land on the bus at once.
    const Camera first = follow.update({{30.0f, 40.0f}, 0.0f, 0.0f}, kView, kDt, CameraMode::NorthUp);
    EXPECT_EQ(offsetOnScreen(first, {30.0f, 40.0f}), Vec2(0.0f));
    EXPECT_FLOAT_EQ(first.pixelsPerUnit(), kView.height / FollowCamera::kNearSpan);
    // Settled, every frame is the same one: the window need not draw it again.
    const Camera again = follow.update({{30.0f, 40.0f}, 0.0f, 0.0f}, kView, kDt, CameraMode::NorthUp);
    EXPECT_EQ(again, first);
}

TEST(FollowCameraTest, AtSpeedTheViewLooksAheadAndDrawsBackEasingIntoIt) {
    FollowCamera follow;
    const FollowTarget standing{{0.0f, 0.0f}, kHalfPi, 0.0f};  // facing +x
    const Camera still = follow.update(standing, kView, kDt, CameraMode::NorthUp);
    const FollowTarget fast{{0.0f, 0.0f}, kHalfPi, 14.0f};
    const Camera next = follow.update(fast, kView, kDt, CameraMode::NorthUp);
    // The bus stays at the origin while its speed jumps to 14, so any shift of the centre is the
    // look-ahead alone.
    EXPECT_LT(next.center().x - still.center().x, 1.0f) << "no jump in one frame";
    const Camera settled = settle(follow, fast);
    EXPECT_NEAR(settled.center().x, FollowCamera::restingCenter(fast).x, 0.05f);
    EXPECT_GT(settled.center().x, 12.0f) << "the road ahead in view";
    EXPECT_NEAR(settled.center().y, 0.0f, 1e-3f);
    EXPECT_LT(offsetOnScreen(settled, {0.0f, 0.0f}).x, 0.0f) << "the bus stands behind the middle";
    EXPECT_LT(settled.pixelsPerUnit(), still.pixelsPerUnit() * 0.7f) << "zoomed out";
    // Reversing looks back a little, not as far.
    const Camera back = settle(follow, {{0.0f, 0.0f}, kHalfPi, -4.0f});
    EXPECT_LT(back.center().x, 0.0f);
    // In reverse the lead is at most half of kMaxLead; the extra 1e-3 allows for rounding.
    EXPECT_GT(back.center().x, -FollowCamera::kMaxLead * 0.5f - 1e-3f);
}

TEST(FollowCameraTest, TurningWithTheBusKeepsItsFrontUpAndNorthUpDoesNot) {
    const FollowTarget east{{5.0f, 5.0f}, kHalfPi, 0.0f};
    FollowCamera turning;
    const Camera turned = settle(turning, east, CameraMode::TurnWithBus);
    // Subtracting two screen points leaves only the direction, wherever the camera is centred.
    // Screen y grows downwards, so up is negative.
    const Vec2 ahead = turned.toScreen(Vec2(15.0f, 5.0f)) - turned.toScreen(Vec2(5.0f, 5.0f));
    EXPECT_NEAR(ahead.x, 0.0f, 1e-2f);
    EXPECT_LT(ahead.y, 0.0f) << "the direction of travel points up the screen";

    FollowCamera northUp;
    const Camera plain = settle(northUp, east);
    const Vec2 right = plain.toScreen(Vec2(15.0f, 5.0f)) - plain.toScreen(Vec2(5.0f, 5.0f));
    EXPECT_GT(right.x, 0.0f);
    EXPECT_NEAR(right.y, 0.0f, 1e-3f);
}

TEST(FollowCameraTest, TheModeComesFromThePreferencesAndABadOneIsNorthUpWithAWarning) {
    // Preferences are shared by the whole process, so the test clears them before and after;
    // otherwise a leftover mode would change the default checked next.
    ve::Prefs::reset();
    EXPECT_EQ(cameraModeFromPrefs(), CameraMode::NorthUp) << "the default";
    ve::Prefs::setInt("CameraMode", 1);
    EXPECT_EQ(cameraModeFromPrefs(), CameraMode::TurnWithBus);
    test::LogCapture log;
    ve::Prefs::setInt("CameraMode", 7);
    EXPECT_EQ(cameraModeFromPrefs(), CameraMode::NorthUp);
    EXPECT_EQ(cameraModeFromPrefs(), CameraMode::NorthUp);
    // The settings warn of a bad value once in a run (this one, unless an earlier test did).
    EXPECT_LE(log.count(ve::LogKind::Warning), 1u) << "not every frame";
    ve::Prefs::setString("CameraMode", "turning");
    EXPECT_EQ(cameraModeFromPrefs(), CameraMode::NorthUp) << "not a number at all";
    ve::Prefs::reset();
}

// Delivers a made-up collision report, the way the physics system calls the hook.
struct Hooks final : ve::Component {
    // Naming the hook through Hooks yields a pointer to the member inherited from ve::Component,
    // which is allowed even if it is protected there. The call through c still reaches the
    // override of the real component, here the DamageHandler.
    static void collisionEnter(ve::Component& c, const ve::Collision& hit) { (c.*&Hooks::onCollisionEnter)(hit); }
};

class DriveEffectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        bus = world.createObject("Bus");
        bus->setTag("Vehicle");
        bus->addComponent<ve::BoxCollider>()->setSize({2.4f, 3.0f, 4.2f});
        bus->addComponent<ve::Rigidbody>();
        controller = bus->addComponent<ve::VehicleController>();
        damage = bus->addComponent<ve::DamageHandler>();
        wall = world.createObject("Wall");
        wall->addComponent<ve::BoxCollider>();
        world.frame(kDt);
        // The first look at a bus only notes how many hits it has had. Later calls compare against
        // that count, so this must come before a test's first hit().
        effects.observe(bus, kDt);
    }
    // Reports a hit against the wall straight to the damage handler, without the physics having to
    // produce one. The effects learn of it at the next observe().
    void hit(float impulse) {
        ve::Collision c;
        c.collider = wall->getComponent<ve::Collider>();
        c.object = wall;
        c.impulseMagnitude = impulse;
        c.impulse = ve::Vec3(0.0f, 0.0f, -impulse);
        Hooks::collisionEnter(*damage, c);
    }
    // Only the effects' clock moves here, not the world, so the bus keeps its place and the
    // velocity it was given.
    void advance(float seconds) {
        for (float t = 0.0f; t < seconds; t += kDt) effects.observe(bus, kDt);
    }

    ve::Engine world;
    ve::SceneObject* bus = nullptr;
    ve::SceneObject* wall = nullptr;
    ve::VehicleController* controller = nullptr;
    ve::DamageHandler* damage = nullptr;
    DriveEffects effects;
};

TEST_F(DriveEffectsTest, AHitThatCountsShakesAndFlashesBrieflyAndAWeakOneDoesNot) {
    hit(1.0f);  // under the handler's threshold: no damage, no effect
    effects.observe(bus, kDt);
    EXPECT_FALSE(effects.playing());

    hit(30.0f);
    // Makes sure the handler counted the hit, so that a failure below points at the effects and
    // not at the threshold.
    ASSERT_EQ(damage->countedCollisions(), 1);
    effects.observe(bus, kDt);
    EXPECT_TRUE(effects.playing());
    EXPECT_GT(effects.flash(), 0.9f);
    EXPECT_GT(glm::length(effects.shake()), 0.0f);
    // The extra 0.05 s is three frames, enough to get past the end of the shake despite rounding
    // in the summed time.
    advance(DriveEffects::kShakeSeconds + 0.05f);
    EXPECT_FALSE(effects.playing()) << "over after a moment";
    EXPECT_EQ(effects.shake(), Vec2(0.0f));
    EXPECT_EQ(effects.flash(), 0.0f);
}

TEST_F(DriveEffectsTest, AnotherBusHitsSoFarAreNoNews) {
    hit(30.0f);
    ve::SceneObject* other = world.createObject("Other");
    other->addComponent<ve::DamageHandler>();
    // Observing another bus drops the count noted for the first. On the way back its one old hit
    // becomes the new starting count instead of a rise from 0 to 1, so nothing plays.
    effects.observe(other, kDt);
    effects.observe(bus, kDt);  // back to the first one, with its one old hit
    EXPECT_FALSE(effects.playing());
}

TEST_F(DriveEffectsTest, BrakingHardAtSpeedRaisesDustThatSettles) {
    // The velocity is set by hand because the world is not stepped in this test; the brake alone,
    // the third input, would not count as braking at speed.
    bus->getComponent<ve::Rigidbody>()->setVelocity({0.0f, 0.0f, 12.0f});
    controller->setInput(0.0f, 0.0f, 1.0f);
    advance(0.3f);
    ASSERT_FALSE(effects.puffs().empty());
    // Behind the bus, which faces +z.
    for (const DriveEffects::Puff& puff : effects.puffs()) EXPECT_LT(puff.at.y, 0.0f);
    // With the brake released no new puffs appear, so once kPuffSeconds have passed even the
    // youngest one is gone.
    controller->setInput(0.0f, 0.0f, 0.0f);
    advance(DriveEffects::kPuffSeconds + 0.05f);
    EXPECT_TRUE(effects.puffs().empty());
}

}  // namespace
}  // namespace veltra_desktop
