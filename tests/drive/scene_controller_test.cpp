/*
 * Tests the component that burns the player's fuel and shows the empty-tank and full-damage
 * panels, by running it frame by frame in a loaded map. The fixture saves a profile, loads the map
 * and runs one frame, so the controller has started when a test begins. Tests then raise the
 * game's static events, call the controller or deliver collision reports, and read back panels,
 * gauge, saved money and log. The last tests turn to the handler that passes logged exceptions on
 * as plain messages.
 */
#include "drive/scene_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drive/ad_handler.h"
#include "drive/drive_fixture.h"
#include "services/google_admob_controller.h"

namespace Veltra::drivetest {
namespace {

using ve::LogKind;

// Delivers a collision report the way the physics step does.
struct Hooks final : ve::Component {
    // A derived struct may name a protected member of its base only through itself, hence &Hooks::
    // here and not &ve::Component::. The pointer still belongs to the base type, so it can be
    // applied to a component that is no Hooks.
    static void collisionEnter(ve::Component& c, const ve::Collision& hit) { (c.*&Hooks::onCollisionEnter)(hit); }
};

// The map with a scene controller, both panels and the fuel gauge; the profile drives bus 2
// with the given tank and balance, and the buses carry a damage handler.
class SceneControllerTest : public DriveTest {
protected:
    // The vehicle record carries the same number, 2, as the current vehicle, which ties the tank's
    // capacity to the bus being driven. The profile is new, so the balance is exactly the money
    // given.
    void saveProfile(int gasCapacity, int money) {
        Player profile;
        profile.SetPlayerName("player");
        profile.AddMoney(money);
        profile.SetCurrentVehicle(2);
        profile.SetCurrentMap(1);
        profile.AddToPlayerVehicleList(Vehicle("Bus 2", 2, 0, 0, 0, 0, gasCapacity, 100));
        DataSaver::saveData(profile, kProfileFileName);
    }

    // Loads the map and runs its first frame, in which the controller starts.
    void loadWithController(int gasCapacity, int money = 100, bool withParts = true) {
        saveProfile(gasCapacity, money);
        // Kept for the reloads of a restart, so it holds nothing of this call by reference.
        loadMap([this, withParts] {
            // The handlers go on the templates so that the vehicle made for the player has one.
            for (const ve::ObjectRef& bus : vehicles->VehicleTemplates) {
                if (!bus) continue;  // a template of an earlier load of the map
                auto* damage = bus->addComponent<ve::DamageHandler>();
                // Small impulses count too, and several hits can count within one frame. Full
                // damage is 1, so at 0.1 per unit an impulse of 5 gives 0.5 and a further 20 goes
                // past full.
                authoring.set(*damage, "impulseThreshold", 0.0);
                authoring.set(*damage, "damagePerImpulse", 0.1);
                authoring.set(*damage, "timeout", 0.0);
            }
            addController(withParts);
        });
        run(1);
        // Drops what loading and starting logged, so a test's list of plain messages holds only
        // its own.
        log.entries.clear();
    }

    void addController(bool withParts) {
        ve::SceneObject* holder = world->createObject("SceneController");
        controller = holder->addComponent<SceneController>();
        if (!withParts) return;
        ve::SceneObject* canvas = world->createObject("Canvas");
        tankPanel = world->createObject("TankEmptyPanel", canvas);
        tankPanel->setActive(false);
        damagePanel = world->createObject("FullDamagePanel", canvas);
        damagePanel->setActive(false);
        gauge = world->createObject("FuelGauge", canvas)->addComponent<ve::Slider>();
        authoring.name("TankEmptyPanel", tankPanel.get())
            .name("FullDamagePanel", damagePanel.get())
            .name("FuelGauge", gauge.get());
        authoring.set(*controller, "TankEmptyCanves", "TankEmptyPanel");
        authoring.set(*controller, "FullDamageCanves", "FullDamagePanel");
        authoring.set(*controller, "fuelSlider", "FuelGauge");
    }

    ve::DamageHandler& damageOf(ve::SceneObject* vehicle) { return *vehicle->getComponent<ve::DamageHandler>(); }
    ve::DamageHandler& playerDamage() { return damageOf(manager->GetPlayerVehicle()); }

    // The report is delivered within this call, with no physics step, so its effect can be checked
    // on the next line.
    void hit(ve::DamageHandler& damage, float impulse) {
        ve::Collision c;
        c.collider = obstacle();
        c.object = &c.collider->object();
        c.impulseMagnitude = impulse;
        Hooks::collisionEnter(damage, c);
    }

    // Built on first use, far from the bus, and kept for later hits. A reference to a destroyed
    // object tests as empty, so after a reload the next hit builds a new wall.
    ve::Collider* obstacle() {
        if (!wall) {
            build([&] {
                wall = place("Wall", {200.0f, 0.0f, 0.0f});
                wall->addComponent<ve::BoxCollider>();
            });
        }
        return wall->getComponent<ve::BoxCollider>();
    }

    // Frames until the tank reads empty; a guard keeps a fault from looping for ever.
    int runUntilDry() {
        int frames = 0;
        while (controller->FuelRemaining() > 0.0f && frames < 100000) {
            run(1);
            ++frames;
        }
        return frames;
    }

    int money() const { return savedProfile()->GetCurrentPlayerMoney(); }

    ve::Ref<SceneController> controller;
    ve::ObjectRef tankPanel;
    ve::ObjectRef damagePanel;
    ve::Ref<ve::Slider> gauge;
    ve::ObjectRef wall;
};

// ---- Fuel ----

TEST_F(SceneControllerTest, TankTakesTheVehiclesCapacityAndBurnsOneUnitPerSecondStandingStill) {
    loadWithController(120);
    EXPECT_FLOAT_EQ(controller->GetFullTankCapacity(), 120.0f);
    // The frame run while loading counts as the first: 3000 frames of 0.02 s burn 60 of 120 units,
    // so the gauge reads 0.5. The rest takes another 3000, give or take rounding.
    run(3000 - 1);  // 60 s in all
    EXPECT_NEAR(gauge->value(), 0.5f, 1e-3f);
    EXPECT_NEAR(controller->FuelRemaining(), 60.0f, 0.05f);
    EXPECT_NEAR(runUntilDry(), 3000, 2);
}

TEST_F(SceneControllerTest, NoFuelBurnsWhileTheGameIsPaused) {
    loadWithController(120);
    const float before = controller->FuelRemaining();
    world->setTimeScale(0.0);
    run(500);
    EXPECT_EQ(controller->FuelRemaining(), before);
}

// Zero fuel, the flag and the panel come one frame apart. The checks sit between single frames, so
// reordering the steps of the controller's update can break this test.
TEST_F(SceneControllerTest, FromTheFrameTheTankRunsDryTheFlagFollowsInOneFrameAndThePanelInTheNext) {
    loadWithController(2);
    runUntilDry();
    // The frame that reached zero wrote the gauge, and not below zero.
    EXPECT_EQ(controller->FuelRemaining(), 0.0f);
    EXPECT_EQ(gauge->value(), 0.0f);
    EXPECT_FALSE(controller->TankEmpty());
    EXPECT_FALSE(tankPanel->activeSelf());
    run(1);
    EXPECT_TRUE(controller->TankEmpty());
    EXPECT_FALSE(tankPanel->activeSelf());
    run(1);
    EXPECT_TRUE(tankPanel->activeSelf());
}

TEST_F(SceneControllerTest, AnEmptyTankFromTheStartShowsThePanelInTheSecondFrame) {
    loadWithController(0);
    EXPECT_TRUE(controller->TankEmpty());
    EXPECT_FALSE(tankPanel->activeSelf());
    run(1);
    EXPECT_TRUE(tankPanel->activeSelf());
}

TEST_F(SceneControllerTest, ThePanelHiddenWhileTheTankIsEmptyComesBackNextFrame) {
    loadWithController(0);
    run(1);
    // Hiding it by hand shows that the panel is set again while the tank stays empty, not only at
    // the moment it runs dry.
    tankPanel->setActive(false);
    run(1);
    EXPECT_TRUE(tankPanel->activeSelf());
}

TEST_F(SceneControllerTest, TheShedSellsAFullTankForTheSamePriceWhateverIsLeftEvenOnAShortBalance) {
    struct Case {
        const char* name;
        int capacity;
        int framesDriven;
        int balance;
        int after;
    };
    // The price is 300 whatever is missing: 1000 - 300 = 700 with half the tank left or none, and
    // 200 - 300 = -100, so a short balance goes into debt instead of stopping the sale. In the
    // second case 50 frames empty the tank and 60 leave time for flag and panel, so the refill has
    // both to undo.
    const std::vector<Case> cases = {
        {"TenSecondsLeft", 20, 500, 1000, 700},
        {"EmptyTank", 1, 60, 1000, 700},
        {"TooLittleMoney", 20, 500, 200, -100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loadWithController(c.capacity, c.balance);
        run(c.framesDriven);
        // No frame runs between this and the checks: the refill, the panel and the money text are
        // all settled inside the raise.
        PickUpBtnHandler::fuelUpAction.raise(nullptr);
        EXPECT_FLOAT_EQ(controller->FuelRemaining(), static_cast<float>(c.capacity));
        EXPECT_FALSE(controller->TankEmpty());
        EXPECT_FALSE(tankPanel->activeSelf());
        EXPECT_EQ(money(), c.after);
        EXPECT_EQ(moneyText->text(), std::to_string(c.after));
    }
}

TEST_F(SceneControllerTest, AfterARefillTheGaugeIsWrittenAgainFromTheNextFrame) {
    loadWithController(1);
    runUntilDry();
    run(5);
    ASSERT_TRUE(tankPanel->activeSelf());
    controller->OnFuelAdded();
    EXPECT_FALSE(tankPanel->activeSelf());
    EXPECT_EQ(gauge->value(), 0.0f);
    // The frame burns before it writes the gauge: 0.02 of a tank of 1 is gone, leaving 0.98.
    run(1);
    EXPECT_NEAR(gauge->value(), 0.98f, 1e-4f);
}

// ---- Damage ----

TEST_F(SceneControllerTest, FullDamageLogsAndShowsThePanelOnceAndASecondReportChangesNothing) {
    loadWithController(100);
    hit(playerDamage(), 5.0f);
    EXPECT_FALSE(damagePanel->activeSelf());
    hit(playerDamage(), 20.0f);
    EXPECT_TRUE(damagePanel->activeSelf());
    EXPECT_EQ(plainMessages(), std::vector<std::string>{"Full damaged"});

    log.entries.clear();
    hit(playerDamage(), 20.0f);
    EXPECT_TRUE(damagePanel->activeSelf());
    EXPECT_TRUE(plainMessages().empty());
}

TEST_F(SceneControllerTest, FullDamageOfAnotherVehicleDoesNothing) {
    loadWithController(100);
    ve::SceneObject* other = nullptr;
    build([&] {
        other = place("OtherBus", {40.0f, 0.5f, 0.0f});
        auto* damage = other->addComponent<ve::DamageHandler>();
        authoring.set(*damage, "impulseThreshold", 0.0);
    });
    hit(damageOf(other), 500.0f);
    // Full damage is confirmed first; otherwise the hidden panel would prove nothing.
    ASSERT_EQ(damageOf(other).damageLevel(), 1.0f);
    EXPECT_FALSE(damagePanel->activeSelf());
    EXPECT_TRUE(plainMessages().empty());
}

TEST_F(SceneControllerTest, RepairResetsTheDamageAndHidesThePanel) {
    loadWithController(100);
    hit(playerDamage(), 50.0f);
    ASSERT_TRUE(damagePanel->activeSelf());
    // Repair must also leave the handler ready to report full damage again, which the second hit
    // checks.
    controller->OnFullRepair();
    EXPECT_EQ(playerDamage().damageLevel(), 0.0f);
    EXPECT_FALSE(damagePanel->activeSelf());
    // Wrecked again: the panel comes back.
    hit(playerDamage(), 50.0f);
    EXPECT_TRUE(damagePanel->activeSelf());
}

// ---- Rewards ----

TEST_F(SceneControllerTest, AFuelRewardFillsAHalfFullTank) {
    loadWithController(10);
    run(250);
    ASSERT_LT(controller->FuelRemaining(), 6.0f);
    GoogleAdMobController::OnUserEarnedRewardEvent.raise(AdEventType::FUEL);
    EXPECT_FLOAT_EQ(controller->FuelRemaining(), 10.0f);
    EXPECT_EQ(plainMessages(), std::vector<std::string>{"FUEL"});
}

TEST_F(SceneControllerTest, ADamageRewardOnAnUndamagedBusStillRepairsAndHidesThePanel) {
    loadWithController(100);
    // Leaves the damage at 0.3, so the controller has no reason to show the panel itself.
    hit(playerDamage(), 3.0f);
    damagePanel->setActive(true);  // shown by a control, say
    GoogleAdMobController::OnUserEarnedRewardEvent.raise(AdEventType::DAMAGE);
    EXPECT_EQ(playerDamage().damageLevel(), 0.0f);
    EXPECT_FALSE(damagePanel->activeSelf());
    EXPECT_EQ(plainMessages(), (std::vector<std::string>{"DAMAGE", "Damage"}));
}

TEST_F(SceneControllerTest, AnAdvertisementThatFailsToShowLogsItsPurposeAndLeavesForTheMenu) {
    world->registerScene("MenuScene", [](ve::Engine&, std::string_view) { return ve::Result<void>(); });
    const std::vector<std::pair<AdEventType, const char*>> cases = {{AdEventType::FUEL, "No Reward : Fuel"},
                                                                    {AdEventType::DAMAGE, "No Reard : Damage"}};
    for (const auto& [purpose, line] : cases) {
        loadWithController(100, 500);
        GoogleAdMobController::OnAdFailedToShowEvent.raise(purpose);
        EXPECT_EQ(plainMessages(), std::vector<std::string>{line});
        // The scene changes in the next frame, not inside the raise.
        run(1);
        EXPECT_EQ(world->activeSceneIndex(), 0);
        EXPECT_EQ(money(), 500);  // nothing lost on the way out
    }
}

TEST_F(SceneControllerTest, AdButtonsWithoutAnAdControllerSayWhyNothingShows) {
    ve::Ref<ve::Button> fuelAd;
    ve::Ref<AdButtonHandler> ads;
    loadMap([&] {
        fuelAd = world->createObject("FuelAd")->addComponent<ve::Button>();
        ads = world->createObject("Ads")->addComponent<AdButtonHandler>();
        authoring.name("FuelAd", fuelAd.get());
        // Only the fuel button is wired, so the missing repair button is warned about, while the
        // press reaches a handler that finds no ad controller.
        authoring.set(*ads, "fuelAdBtn", "FuelAd");
    });
    EXPECT_TRUE(log.contains(LogKind::Warning, "AdButtonHandler: no repair advertisement button"));
    fuelAd->press();
    EXPECT_TRUE(log.contains(LogKind::Warning,
                             "AdButtonHandler: there is no ad controller; no advertisement can be shown"));
}

// ---- Lifecycle ----

TEST_F(SceneControllerTest, SwitchedOffAndOnTheControllerStillSellsFuelAndShowsTheDamagePanel) {
    loadWithController(100, 1000);
    controller->object().setActive(false);
    controller->object().setActive(true);
    PickUpBtnHandler::fuelUpAction.raise(nullptr);
    // A balance of 700 means one sale: the controller listens again after being switched on, and
    // not twice, which would leave 400.
    EXPECT_EQ(money(), 700);
    hit(playerDamage(), 50.0f);
    EXPECT_TRUE(damagePanel->activeSelf());
    GoogleAdMobController::OnUserEarnedRewardEvent.raise(AdEventType::DAMAGE);
    EXPECT_FALSE(damagePanel->activeSelf());
}

TEST_F(SceneControllerTest, WhileSwitchedOffItHearsNothing) {
    loadWithController(100, 1000);
    controller->setEnabled(false);
    PickUpBtnHandler::fuelUpAction.raise(nullptr);
    hit(playerDamage(), 50.0f);
    GoogleAdMobController::OnAdFailedToShowEvent.raise(AdEventType::FUEL);
    // A change of scene would take effect in this frame, so the name is checked after it.
    run(1);
    EXPECT_EQ(money(), 1000);
    EXPECT_FALSE(damagePanel->activeSelf());
    EXPECT_EQ(world->activeSceneName(), "Map1");
}

TEST_F(SceneControllerTest, AfterARestartTheShedChargesOnceAndRefillsOnce) {
    loadWithController(100, 1000);
    // The events are static and outlive the scene, so the old controller must stop listening as it
    // goes. If it stayed, the sale could be charged twice and leave 400.
    controller->RestartScene();
    run(1);  // the reload happens at the end of this frame
    ASSERT_EQ(world->activeSceneName(), "Map1");
    run(1);
    ASSERT_EQ(PickUpBtnHandler::fuelUpAction.listenerCount(), 1u);  // the new scene's controller
    PickUpBtnHandler::fuelUpAction.raise(nullptr);
    EXPECT_EQ(money(), 700);
}

TEST_F(SceneControllerTest, MenuButtonLoadsBuildIndexZero) {
    loadWithController(100);
    world->setBuildList({"MenuScene", "Map1"});
    world->registerScene("MenuScene", [](ve::Engine&, std::string_view) { return ve::Result<void>(); });
    controller->MainMenu();
    run(1);
    EXPECT_EQ(world->activeSceneIndex(), 0);
}

TEST_F(SceneControllerTest, MissingPanelsGaugeAndRecordAreLoggedAndSkipped) {
    // A new profile has no vehicle record, so the capacity set below is not replaced.
    DataSaver::saveData(Player(), kProfileFileName);
    loadMap([&] { addController(false); });
    authoring.set(*controller, "FullTankCapacity", 1.0);
    run(1);
    EXPECT_TRUE(log.containsPrefix(LogKind::Warning, "SceneController: no record of the current vehicle"));
    EXPECT_TRUE(log.contains(LogKind::Warning, "SceneController: no empty-tank panel (TankEmptyCanves)"));
    EXPECT_TRUE(log.contains(LogKind::Warning, "SceneController: no full-damage panel (FullDamageCanves)"));
    EXPECT_TRUE(log.contains(LogKind::Warning, "SceneController: no fuel gauge (fuelSlider)"));
    // The authored capacity stands; the tank runs dry with nowhere to show it.
    EXPECT_FLOAT_EQ(controller->GetFullTankCapacity(), 1.0f);
    // Four seconds for a tank that lasts one. The two calls that follow must cope with the panels
    // and the gauge being absent.
    run(200);
    EXPECT_TRUE(controller->TankEmpty());
    controller->OnFuelAdded();
    controller->OnFullRepair();
    EXPECT_FALSE(controller->TankEmpty());
}

// ---- Exceptions forwarded ----

TEST(AdHandlerMessage, IsTheTextALineBreakAndTheTraceWithoutOnlyItsFinalLineBreak) {
    struct Case {
        const char* trace;
        const char* message;
    };
    // The message is the text, a line break and the trace, less one line break at the trace's end,
    // where \r\n counts as one. With an empty trace or a lone break the separator stays, so both
    // give the same message.
    const std::vector<Case> cases = {
        {"at A\nat B\n", "boom\nat A\nat B"},
        {"", "boom\n"},
        {"at A", "boom\nat A"},
        {"at A\r\n", "boom\nat A"},
        {"\n", "boom\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AdHandler::ForwardedMessage("boom", c.trace), c.message) << c.trace;
    }
}

TEST_F(SceneControllerTest, AdHandlerForwardsExceptionReportsOnlyAsOnePlainMessage) {
    loadMap([&] { world->createObject("Forwarder")->addComponent<AdHandler>(); });
    run(1);
    log.entries.clear();
    // The warning between the two exceptions must leave no entry. The last exception has an empty
    // trace, so its message ends in the separator.
    ve::log::messageLogged().raise("boom", "at A\nat B\n", LogKind::Exception);
    ve::log::messageLogged().raise("just a warning", "at C\n", LogKind::Warning);
    ve::log::exception("no trace");
    EXPECT_EQ(plainMessages(), (std::vector<std::string>{"boom\nat A\nat B", "no trace\n"}));
}

}  // namespace
}  // namespace Veltra::drivetest
