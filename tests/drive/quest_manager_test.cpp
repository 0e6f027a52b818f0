/*
 * Checks three parts of the drive scene: the periodic switching of halts by their distance from
 * the bus, the trade done on a pickup, and the two action buttons. The tests drive the code
 * through events such as pickupAction and pointReached, with random draws scripted in advance,
 * then read back the objects, balance, saved profile and event log. Time advances through run,
 * whose frames last 0.02 s, so a load and a first frame must come before anything that depends on
 * the opening near check.
 */
#include "drive/quest_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "drive/drive_fixture.h"

namespace Veltra::drivetest {
namespace {

using Names = std::vector<std::string>;
using ve::LogKind;

using QuestManagerTest = DriveTest;

// ---- Which halts are on ----

struct NearCase {
    const char* name;
    ve::Vec3 offset;  // from the bus
    bool on;
};

TEST_F(QuestManagerTest, HaltsStrictlyInsideTheRadiusAreOnAndTheRestOff) {
    // The largest float below 60, so the cases lie on both sides of the limit with no gap between
    // them.
    const float hair = std::nextafter(60.0f, 0.0f);
    // The offset (-36, 0, 48) is exactly 60 long, as 1296 + 2304 = 3600, so rounding cannot blur
    // the limit. The vertical cases show that height counts towards the distance.
    const std::vector<NearCase> cases = {
        {"AtTheBus", {0.0f, 0.0f, 0.0f}, true},
        {"ExactlyTheRadius", {0.0f, 0.0f, 60.0f}, false},
        {"AHairCloser", {0.0f, 0.0f, hair}, true},
        {"RadiusAcrossBothAxes", {-36.0f, 0.0f, 48.0f}, false},
        {"RadiusStraightUp", {0.0f, 60.0f, 0.0f}, false},
        {"AHairCloserStraightUp", {0.0f, hair, 0.0f}, true},
        {"FarOff", {500.0f, 0.0f, 0.0f}, false},
    };
    std::vector<Halt> halts;
    ve::SceneObject* root = nullptr;
    loadMap([&] {
        root = world->createObject("Halts");
        // Start each in the wrong state, so every one must be switched.
        for (const NearCase& c : cases) {
            halts.push_back(addHalt(c.name, ve::Vec3(0.0f, 0.5f, 0.0f) + c.offset, 1, !c.on, root));
        }
    });
    addQuests(root);
    // The halts were placed around this position, so a bus elsewhere would make the distances in
    // the table untrue.
    ASSERT_EQ(manager->GetPlayerVehicle()->position(), ve::Vec3(0.0f, 0.5f, 0.0f));

    run(1);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(halts[i].object->activeSelf(), cases[i].on) << cases[i].name;
    }
}

TEST_F(QuestManagerTest, NearCheckRunsInTheFirstFrameThenOncePerPeriod) {
    Halt halt = loadMapWithQuests({20.0f, 0.0f, 0.0f}, 2, 0.5f);
    run(1);
    ASSERT_TRUE(halt.object->activeSelf());
    // Enabling a halt adds its spawn points to the list again, so the count reveals how often it
    // was switched on: 2 after one enabling, 4 after two.
    EXPECT_EQ(halt.point->spawnPointCount(), 2u);

    // Still near at the check at 0.5 s: left as it is, not switched on a second time.
    run(24);
    EXPECT_EQ(halt.point->spawnPointCount(), 2u);

    // 25 frames have passed. The bus is now far away, but the halt stays on until the next check,
    // in frame 50 at 1.0 s.
    manager->GetPlayerVehicle()->setPosition({200.0f, 0.5f, 0.0f});
    run(24);  // 0.98 s
    EXPECT_TRUE(halt.object->activeSelf());
    run(1);
    EXPECT_FALSE(halt.object->activeSelf());
}

// ---- Pickups ----

struct FareCase {
    const char* name;
    int aboard;
    int gettingOff;
    int fare;
    // The number getting off times the fare: 3 at 12 pay 36. Those who stay aboard pay nothing.
    int paid;
    // Found by GoogleTest through argument-dependent lookup, so a failing case is reported by its
    // name.
    friend void PrintTo(const FareCase& c, std::ostream* os) { *os << c.name; }
};

class PickupPaymentTest : public DriveTest, public ::testing::WithParamInterface<FareCase> {};

TEST_P(PickupPaymentTest, PaysTheFareOfThoseSetDownAndTakesTheWaitingAboard) {
    const FareCase& c = GetParam();
    Halt halt = loadMapWithQuests({10.0f, 0.0f, 0.0f}, 3);
    // The first draw is the size of the group and the rest are passenger kinds: two people, of
    // kinds 0 and 1.
    script({2, 0, 1});
    run(1);
    ASSERT_EQ(halt.object->childCount(), 2u);
    if (c.aboard > 0) takeAboard(c.aboard);
    ASSERT_EQ(quests->GetPassengerCount(), c.aboard);
    // With the file gone, a profile found later must have been written by this pickup.
    std::filesystem::remove(profilePath());

    script({c.gettingOff, c.fare});
    PickUpBtnHandler::pickupAction.raise(halt.object.get());
    // The pickup draws the number getting off and then the fare, and uses both draws even with
    // nobody aboard.
    EXPECT_EQ(draws->intsLeft(), 0u);
    // The 2 are those who were waiting: with 6 aboard and 3 set down, 5 remain.
    EXPECT_EQ(quests->GetPassengerCount(), c.aboard - c.gettingOff + 2);
    EXPECT_EQ(manager->getPlayer()->GetCurrentPlayerMoney(), 100 + c.paid);
    EXPECT_EQ(moneyText->text(), std::to_string(100 + c.paid));
    ASSERT_TRUE(savedProfile().has_value()) << "saved even when nothing was paid";
    EXPECT_EQ(savedProfile()->GetCurrentPlayerMoney(), 100 + c.paid);

    // Those waiting go aboard at the end of the frame; those set down appear after 0.1 s.
    run(1);
    EXPECT_EQ(halt.object->childCount(), 0u);
    run(4);
    // The halt has three spawn points, so of five set down just three appear.
    EXPECT_EQ(halt.object->childCount(), static_cast<std::size_t>(std::min(c.gettingOff, 3)));
}

INSTANTIATE_TEST_SUITE_P(Fares, PickupPaymentTest,
                         ::testing::Values(FareCase{"ThreeOfSixAtTwelve", 6, 3, 12, 36},
                                           FareCase{"AllStayAboard", 6, 0, 19, 0},
                                           FareCase{"NobodyAboard", 0, 0, 15, 0},
                                           FareCase{"AllButOneAtNineteen", 6, 5, 19, 95}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(QuestManagerTest, PickupWithNoHaltWarnsAndChangesNothing) {
    Halt halt = loadMapWithQuests({10.0f, 0.0f, 0.0f}, 3);
    run(1);
    takeAboard(4);
    const std::size_t waiting = halt.object->childCount();
    std::filesystem::remove(profilePath());
    log.entries.clear();

    script({1, 12});
    PickUpBtnHandler::pickupAction.raise(nullptr);
    EXPECT_EQ(log.count(LogKind::Warning), 1u);
    // Both draws are still there, so the handler gave up before drawing, not after a trade of
    // nothing.
    EXPECT_EQ(draws->intsLeft(), 2u);
    EXPECT_EQ(quests->GetPassengerCount(), 4);
    EXPECT_EQ(manager->getPlayer()->GetCurrentPlayerMoney(), 100);
    EXPECT_FALSE(std::filesystem::exists(profilePath()));
    // Ten frames are 0.2 s, long enough for a set-down delayed by 0.1 s to have shown itself.
    run(10);
    EXPECT_EQ(halt.object->childCount(), waiting);
}

TEST_F(QuestManagerTest, SwitchedOffManagerNoLongerTrades) {
    loadMap();
    quests = addQuests(world->createObject("Halts"));
    run(1);
    quests->object().setActive(false);
    script({0, 10});
    PickUpBtnHandler::pickupAction.raise(world->createObject("Stop"));
    EXPECT_EQ(draws->intsLeft(), 2u);
    // A trade writes the balance here as digits, so the unchanged word shows that none took place.
    EXPECT_EQ(moneyText->text(), "Money");
}

// ---- The action buttons ----

class ButtonsTest : public DriveTest {
protected:
    // These are bare objects without halt or shed components, because the tests raise the events
    // themselves. The base set-up and the map must come first, as the objects are created in that
    // world.
    void SetUp() override {
        DriveTest::SetUp();
        loadMap();
        haltA = world->createObject("HaltA");
        haltB = world->createObject("HaltB");
        shed = world->createObject("Shed");
        events = world->createObject("Events")->addComponent<EventLog>();
    }

    void expectButtons(bool pickup, bool fuel, ve::SceneObject* point) {
        EXPECT_EQ(pickupBtn->activeSelf(), pickup);
        EXPECT_EQ(fuelBtn->activeSelf(), fuel);
        EXPECT_EQ(buttons->CurrentPoint(), point);
    }

    ve::SceneObject* haltA = nullptr;
    ve::SceneObject* haltB = nullptr;
    ve::SceneObject* shed = nullptr;
    EventLog* events = nullptr;
};

TEST_F(ButtonsTest, EachPressHidesItsButtonAndNamesThePointTheVehicleIsIn) {
    QuestPoint::pointReached.raise(haltA);
    expectButtons(true, false, haltA);
    buttons->OnPressPickup();
    // A press hides the button but keeps the point; it is leaving that clears it.
    expectButtons(false, false, haltA);
    QuestPoint::pointLeft.raise(haltA);

    ShedPoint::shedReached.raise(shed);
    expectButtons(false, true, shed);
    buttons->OnPressFuel();
    expectButtons(false, false, shed);
    ShedPoint::shedLeft.raise(shed);
    expectButtons(false, false, nullptr);

    EXPECT_EQ(events->heard, (Names{"reached HaltA", "pickup HaltA", "left HaltA", "shed reached Shed", "fuel Shed",
                                    "shed left Shed"}));
}

TEST_F(ButtonsTest, InAHaltAndTheShedAtOnceLeavingEitherForgetsThePoint) {
    QuestPoint::pointReached.raise(haltA);
    ShedPoint::shedReached.raise(shed);
    // One field holds the current point for halts and shed alike, so the later arrival replaces
    // the halt while both buttons stay visible.
    expectButtons(true, true, shed);

    ShedPoint::shedLeft.raise(shed);
    expectButtons(true, false, nullptr);
    buttons->OnPressPickup();
    // With the point cleared the press still raises its event, now carrying null, which is the
    // case in which the quest manager warns and trades nothing.
    EXPECT_EQ(events->heard.back(), "pickup none");

    QuestPoint::pointReached.raise(haltA);
    ShedPoint::shedReached.raise(shed);
    QuestPoint::pointLeft.raise(haltA);
    expectButtons(false, true, nullptr);
    buttons->OnPressFuel();
    EXPECT_EQ(events->heard.back(), "fuel none");
}

TEST_F(ButtonsTest, LeavingTheFirstOfTwoOverlappingHaltsHidesThePickup) {
    QuestPoint::pointReached.raise(haltA);
    QuestPoint::pointReached.raise(haltB);
    expectButtons(true, false, haltB);
    // The handler does not compare the halt being left with the current one, so leaving HaltA
    // clears HaltB too.
    QuestPoint::pointLeft.raise(haltA);
    expectButtons(false, false, nullptr);
}

TEST_F(ButtonsTest, SwitchedOffHandlerIgnoresHaltsAndTheShed) {
    buttons->setEnabled(false);
    QuestPoint::pointReached.raise(haltA);
    ShedPoint::shedReached.raise(shed);
    expectButtons(false, false, nullptr);
    buttons->setEnabled(true);
    // The same event that was ignored before now takes effect, which shows that the earlier
    // silence came from the switch.
    QuestPoint::pointReached.raise(haltA);
    expectButtons(true, false, haltA);
}

}  // namespace
}  // namespace Veltra::drivetest
