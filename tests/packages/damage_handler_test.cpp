#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/world.h"
#include "packages_fixture.h"

namespace ve::packagestest {
namespace {

// Delivers a made-up collision report, the way the physics system calls the hook.
struct Hooks final : Component {
    static void collisionEnter(Component& c, const Collision& hit) { (c.*&Hooks::onCollisionEnter)(hit); }
};

class FullListener : public Component {
public:
    int raised = 0;
    void onFull() { ++raised; }
};

class DamageTest : public PackagesTest {
protected:
    void SetUp() override {
        vehicle = bus();
        damage = &damageOf(vehicle);
        // Threshold 2, 0.1 per unit above it, 0.5 s apart.
        authoring.set(*damage, "damagePerImpulse", 0.1);
        authoring.set(*damage, "ignoreTags", nlohmann::json::array({"Pedestrian", "Curb"}));
        building = wall("Building", {50.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
        listener = createObject("Listener")->addComponent<FullListener>();
        DamageHandler::DamageFull.add(listener, &FullListener::onFull);
        run(0.1);
    }

    void hit(float impulse, const SceneObject* other = nullptr) {
        Collision c;
        c.collider = (other ? other : building)->getComponentInChildren<Collider>(true);
        c.object = &c.collider->object();
        c.impulseMagnitude = impulse;
        c.impulse = Vec3(0.0f, 0.0f, -impulse);
        Hooks::collisionEnter(*damage, c);
    }

    // Each hit in its own moment, well past the timeout.
    void hitLater(float impulse, const SceneObject* other = nullptr) {
        run(1.0);
        hit(impulse, other);
    }

    SceneObject* vehicle = nullptr;
    DamageHandler* damage = nullptr;
    SceneObject* building = nullptr;
    FullListener* listener = nullptr;
};

TEST_F(DamageTest, CountedHitAddsInProportionToTheImpulseAboveTheThreshold) {
    hit(5.0f);
    EXPECT_FLOAT_EQ(damage->damageLevel(), 0.3f);
    hitLater(3.0f);
    EXPECT_FLOAT_EQ(damage->damageLevel(), 0.4f);
    EXPECT_EQ(damage->countedCollisions(), 2);
}

TEST_F(DamageTest, HitsThatDoNotCount) {
    SceneObject* pedestrian = wall("Walker", {0.0f, 0.0f, 30.0f}, {1.0f, 1.0f, 1.0f}, "Pedestrian");
    // A collider on an untagged child of a tagged body is that body's.
    SceneObject* curb = place("Curb", {0.0f, 0.0f, -30.0f});
    curb->setTag("Curb");
    curb->addComponent<Rigidbody>()->setBodyType(BodyType::Kinematic);
    createObject("Edge", curb)->addComponent<BoxCollider>();
    run(0.1);

    hitLater(2.0f);  // at the threshold: not stronger than it
    hitLater(1.0f);
    hitLater(50.0f, pedestrian);
    hitLater(50.0f, curb);
    damage->setEnabled(false);
    hitLater(50.0f);

    EXPECT_EQ(damage->countedCollisions(), 0);
    EXPECT_EQ(damage->damageLevel(), 0.0f);
}

TEST_F(DamageTest, HitsWithinTheTimeoutInScaledTimeAreNotCounted) {
    hit(3.0f);  // 0.1
    run(0.4);
    hit(3.0f);
    EXPECT_EQ(damage->countedCollisions(), 1);

    run(0.1);  // 0.5 s after the counted hit, not after the refused one
    hit(3.0f);
    EXPECT_EQ(damage->countedCollisions(), 2);

    world.setTimeScale(0.5);
    run(0.9);  // 0.45 s of game time
    hit(3.0f);
    EXPECT_EQ(damage->countedCollisions(), 2);
    run(0.2);
    hit(3.0f);
    EXPECT_EQ(damage->countedCollisions(), 3);
    EXPECT_FLOAT_EQ(damage->damageLevel(), 0.3f);
}

TEST_F(DamageTest, DamageFullIsRaisedByEveryCountedHitThatLeavesTheLevelAtOne) {
    hit(9.0f);  // 0.7
    EXPECT_EQ(listener->raised, 0);
    hitLater(20.0f);  // clamped at 1
    EXPECT_FLOAT_EQ(damage->damageLevel(), 1.0f);
    EXPECT_EQ(listener->raised, 1);

    hitLater(2.5f);  // still at 1
    EXPECT_EQ(listener->raised, 2);
    hit(30.0f);  // within the timeout: not counted, not raised
    hitLater(1.0f);  // too weak
    EXPECT_EQ(listener->raised, 2);

    damage->Repair();
    hitLater(5.0f);
    EXPECT_FLOAT_EQ(damage->damageLevel(), 0.3f);
    EXPECT_EQ(listener->raised, 2);
}

TEST_F(DamageTest, DamageSlowsTheVehicleAndRepairUndoesIt) {
    VehicleController& controller = controllerOf(vehicle);
    hit(7.0f);  // 0.5: a sixth of the top speed gone
    EXPECT_FLOAT_EQ(controller.topSpeed(), 16.0f * (1.0f - 0.5f / 3.0f));
    EXPECT_FLOAT_EQ(controller.topReverseSpeed(), 5.0f * (1.0f - 0.5f / 3.0f));
    controller.setInput(1.0f, 0.0f, 0.0f);
    run(6.0);
    EXPECT_FLOAT_EQ(controller.forwardSpeed(), controller.topSpeed());

    hit(100.0f);  // full damage: a third gone
    EXPECT_NEAR(controller.topSpeed(), 16.0f * 2.0f / 3.0f, 1e-4f);

    damage->Repair();
    EXPECT_EQ(damage->damageLevel(), 0.0f);
    EXPECT_FLOAT_EQ(controller.topSpeed(), 16.0f);
    run(2.0);
    EXPECT_FLOAT_EQ(controller.forwardSpeed(), 16.0f);
}

TEST_F(DamageTest, RepairIsABindableOperation) {
    hit(7.0f);
    SceneObject* button = createObject("RepairButton");
    button->addComponent<Button>()->addBinding(Binding::call(damage, "Repair"));
    button->getComponent<Button>()->press();
    EXPECT_EQ(damage->damageLevel(), 0.0f);
}

}  // namespace
}  // namespace ve::packagestest
