/*
 * Steps a world frame by frame around a bus and checks the two vehicle panels against the
 * vehicle's own components. The dashboard tests compare the speed text and damage slider with what
 * the controller and damage component report, so data flows from vehicle to panel. The control
 * panel tests go the other way: buttons and keys change the panel's controls, and the throttle,
 * steering and brake are read back from the controller. Both panels must be bound to a vehicle
 * before they have anything to show or drive.
 */
#include <gtest/gtest.h>

#include <string>

#include "packages_fixture.h"
#include "platform/input.h"

namespace ve::packagestest {
namespace {

// ---- Dashboard ----

class DashboardTest : public PackagesTest {
protected:
    void SetUp() override {
        SceneObject* ui = createObject("Dashboard");
        speed = createObject("Speed", ui)->addComponent<Text>();
        damage = createObject("Damage", ui)->addComponent<Slider>();
        damage->setMaxValue(100.0f);
        dashboard = ui->addComponent<VehicleDashboard>();
        // The text and slider get their names first, because the two references below are set by
        // those names.
        authoring.name("Speed", speed).name("Damage", damage);
        authoring.set(*dashboard, "speedText", "Speed");
        authoring.set(*dashboard, "damageSlider", "Damage");
        vehicle = bus();
    }

    // Whole km/h, with halves rounded away from zero: 28.6 gives "29" and 0.4 gives "0".
    std::string expectedSpeedText() const {
        return std::to_string(std::lround(controllerOf(vehicle).speedKmh()));
    }

    Text* speed = nullptr;
    Slider* damage = nullptr;
    VehicleDashboard* dashboard = nullptr;
    SceneObject* vehicle = nullptr;
};

// Starts from leftover values, so the empty text and the zero have to be written by the dashboard
// itself.
TEST_F(DashboardTest, UnboundShowsNothing) {
    speed->setText("88");
    damage->setValue(40.0f);
    run(0.1);
    EXPECT_EQ(speed->text(), "");
    EXPECT_EQ(damage->value(), 0.0f);
}

TEST_F(DashboardTest, GaugesFollowTheBoundVehicleEveryFrame) {
    dashboard->bind(vehicle);
    // No frame has run since bind, so binding alone fills in the text.
    EXPECT_EQ(speed->text(), "0");
    controllerOf(vehicle).setInput(1.0f, 0.0f, 0.0f);

    std::string last = speed->text();
    int changes = 0;
    for (int i = 0; i < 120; ++i) {
        world.frame(kFrame);
        ASSERT_EQ(speed->text(), expectedSpeedText()) << "frame " << i;
        changes += speed->text() != last ? 1 : 0;
        last = speed->text();
    }
    EXPECT_GT(changes, 20) << "whole km/h, so it ticks up often";
    // 4 * 2 * 3.6 is 28.8, so with a tolerance of 1 only "28" and "29" pass.
    EXPECT_NEAR(std::stof(speed->text()), 4.0f * 2.0f * 3.6f, 1.0f);

    // A crash shows on the slider across its range.
    wall("Building", vehicle->position() + Vec3(0.0f, 0.0f, 5.0f), {10.0f, 1.0f, 2.0f});
    run(1.0);
    // Without real damage the next check would compare zero with zero and prove nothing.
    ASSERT_GT(damageOf(vehicle).damageLevel(), 0.0f);
    EXPECT_FLOAT_EQ(damage->value(), 100.0f * damageOf(vehicle).damageLevel());
}

TEST_F(DashboardTest, AVehicleThatIsGoneShowsNothing) {
    dashboard->bind(vehicle);
    controllerOf(vehicle).setInput(1.0f, 0.0f, 0.0f);
    run(1.0);
    // Shows that the gauge was live, so the empty text at the end comes from losing the vehicle.
    ASSERT_NE(speed->text(), "0");
    destroy(vehicle);
    run(0.1);
    EXPECT_EQ(dashboard->boundVehicle(), nullptr);
    EXPECT_EQ(speed->text(), "");
}

// ---- Control panel ----

class ControlPanelTest : public PackagesTest {
protected:
    void SetUp() override {
        vehicle = bus();
        controller = &controllerOf(vehicle);
        panel = createObject("Controls")->addComponent<VehicleControlPanel>();
        panel->bind(vehicle);
        run(0.1);
    }

    // A key change is followed by one frame before anything is checked, while the panel's button
    // methods are checked with no frame between.
    void key(Key k, bool down) {
        world.keyEvent(k, down);
        world.frame(kFrame);
    }

    // Exact comparison works here because 0, 0.25, 0.5 and 1 have exact float values.
    void expectInput(float throttle, float steering, float brake) const {
        EXPECT_EQ(controller->throttleInput(), throttle);
        EXPECT_EQ(controller->steeringInput(), steering);
        EXPECT_EQ(controller->brakeInput(), brake);
    }

    SceneObject* vehicle = nullptr;
    VehicleController* controller = nullptr;
    VehicleControlPanel* panel = nullptr;
};

TEST_F(ControlPanelTest, InputSetOnTheControllerHoldsWhileThePanelsControlsDoNotChange) {
    ASSERT_EQ(panel->controller(), controller);
    controller->setInput(0.5f, -0.25f, 0.0f);
    run(1.0);
    expectInput(0.5f, -0.25f, 0.0f);

    // A change on the panel writes all three values, not just its own: throttle goes from 0.5 to 1
    // and steering from -0.25 back to 0.
    panel->ThrottleDown();
    expectInput(1.0f, 0.0f, 0.0f);
    panel->ThrottleUp();
    expectInput(0.0f, 0.0f, 0.0f);

    // Once the panel's controls settle, direct input holds again.
    controller->setInput(-1.0f, 1.0f, 0.0f);
    run(1.0);
    expectInput(-1.0f, 1.0f, 0.0f);
}

TEST_F(ControlPanelTest, ButtonsAndKeysCombine) {
    panel->SteerLeftDown();
    panel->BrakeDown();
    expectInput(0.0f, -1.0f, 1.0f);
    panel->SteerRightDown();
    // both ways at once is straight on
    expectInput(0.0f, 0.0f, 1.0f);
    panel->SteerLeftUp();
    panel->BrakeUp();
    expectInput(0.0f, 1.0f, 0.0f);
    panel->SteerRightUp();

    key(Key::W, true);
    expectInput(1.0f, 0.0f, 0.0f);
    // Forward and reverse cancel to 0 while both are held; letting go of W then leaves -1.
    key(Key::S, true);
    expectInput(0.0f, 0.0f, 0.0f);
    key(Key::W, false);
    expectInput(-1.0f, 0.0f, 0.0f);
    key(Key::S, false);
    key(Key::Up, true);
    key(Key::A, true);
    key(Key::Space, true);
    expectInput(1.0f, -1.0f, 1.0f);
    key(Key::Up, false);
    key(Key::A, false);
    key(Key::Space, false);
    key(Key::Down, true);
    key(Key::Right, true);
    // Right and D both steer right, and together they still give 1, not 2.
    key(Key::D, true);
    expectInput(-1.0f, 1.0f, 0.0f);
    panel->ReverseDown();
    key(Key::Down, false);
    // the reverse button still holds
    expectInput(-1.0f, 1.0f, 0.0f);
}

TEST_F(ControlPanelTest, HeldKeyDoesNotOverrideInputSetWhileItIsHeld) {
    key(Key::W, true);
    expectInput(1.0f, 0.0f, 0.0f);
    controller->setInput(0.0f, 0.0f, 1.0f);
    run(0.5);
    expectInput(0.0f, 0.0f, 1.0f);
    // Letting go is a change of the panel's controls, so it writes again and clears the brake that
    // was set directly.
    key(Key::W, false);
    expectInput(0.0f, 0.0f, 0.0f);
}

TEST_F(ControlPanelTest, ButtonsBindToThePanelsOperations) {
    auto* button = createObject("Pedal")->addComponent<Button>();
    button->addBinding(Binding::call(panel, "ThrottleDown"));
    button->press();
    expectInput(1.0f, 0.0f, 0.0f);
    controller->setInput(0.0f, 0.0f, 0.0f);
    run(0.5);
    // a held pedal is not written again every frame
    expectInput(0.0f, 0.0f, 0.0f);
}

TEST_F(ControlPanelTest, DisablingThePanelLetsGoOfItsControls) {
    panel->ThrottleDown();
    panel->SteerRightDown();
    // The release reaches the controller at once, with no frame run in between.
    panel->setEnabled(false);
    expectInput(0.0f, 0.0f, 0.0f);

    // Nothing held any more: enabling it again writes nothing.
    controller->setInput(0.5f, 0.0f, 0.0f);
    panel->setEnabled(true);
    run(0.5);
    expectInput(0.5f, 0.0f, 0.0f);
}

TEST_F(ControlPanelTest, RebindingDrivesTheNewVehicleOnly) {
    SceneObject* other = bus({10.0f, 0.0f, 0.0f});
    panel->ThrottleDown();
    panel->bind(other);
    run(0.1);
    EXPECT_EQ(controllerOf(other).throttleInput(), 1.0f) << "the held pedal carries over";
    panel->ThrottleUp();
    EXPECT_EQ(controllerOf(other).throttleInput(), 0.0f);
    // The first bus keeps the last input it was given; rebinding does not reset it.
    expectInput(1.0f, 0.0f, 0.0f);

    // With nothing bound, pressing the brake must not reach the vehicle that was bound last.
    panel->bind(nullptr);
    panel->BrakeDown();
    EXPECT_EQ(controllerOf(other).brakeInput(), 0.0f);
}

}  // namespace
}  // namespace ve::packagestest
