/*
 * Checks how a halt fills with waiting passengers when enabled, empties on a pickup or when
 * disabled, and later receives those set down, and also which bodies set off the arrival and
 * departure events of halts and the shed. Scripted draws fix the group size and the passenger
 * kinds, so names and poses can be compared exactly. Removal completes at the end of a frame, so
 * the tests run one before counting children again.
 */
#include "drive/quest_point.h"

#include <gtest/gtest.h>

#include "drive/drive_fixture.h"

namespace Veltra::drivetest {
namespace {

using Names = std::vector<std::string>;

using QuestPointTest = DriveTest;

// The k-th waiting passenger stands on the k-th spawn point, turned as it is.
void expectOnSpawnPoints(const Halt& halt, const std::vector<std::size_t>& pointOfEach) {
    // Stops this helper before the loop could index a child that is not there.
    ASSERT_EQ(halt.object->childCount(), pointOfEach.size());
    for (std::size_t k = 0; k < pointOfEach.size(); ++k) {
        SCOPED_TRACE("passenger " + std::to_string(k));
        expectSamePose(*halt.object->child(k), *halt.spawnPoints[pointOfEach[k]]);
    }
}

TEST_F(QuestPointTest, SpawnPointsPileUpOverEnablingsAndGroupsFillThemInOrder) {
    loadMap();
    Halt halt = addHalt("HaltA", {40.0f, 0.0f, 10.0f}, 3);

    // A group of five draws five passengers, but only three spawn points are there to stand on.
    script({5, 2, 0, 1, 1, 2});
    halt.object->setActive(true);
    // A kind is drawn for all five even though two find no place, so the last two draws, 1 and 2,
    // are spent without effect.
    EXPECT_EQ(draws->intsLeft(), 0u);
    EXPECT_EQ(halt.point->spawnPointCount(), 3u);
    EXPECT_EQ(halt.waitingNames(), (Names{"Passenger2", "Passenger0", "Passenger1"}));
    expectOnSpawnPoints(halt, {0, 1, 2});

    halt.object->setActive(false);
    // The child still exists here and is merely marked; it goes when the frame ends.
    EXPECT_TRUE(halt.object->child(0)->removalPending());
    run(1);
    EXPECT_EQ(halt.object->childCount(), 0u);

    script({5, 0, 1, 2, 0, 1});
    halt.object->setActive(true);
    EXPECT_EQ(halt.point->spawnPointCount(), 6u);
    EXPECT_EQ(halt.waitingNames(), (Names{"Passenger0", "Passenger1", "Passenger2", "Passenger0", "Passenger1"}));
    // The list now holds the same three points twice, so the fourth and fifth passengers stand
    // where the first and second do.
    expectOnSpawnPoints(halt, {0, 1, 2, 0, 1});
}

TEST_F(QuestPointTest, GroupSizesRunFromOneToFive) {
    loadMap();
    // Six spawn points, so that the largest group is not cut short by a lack of places.
    Halt halt = addHalt("HaltA", {40.0f, 0.0f, 10.0f}, 6);
    // Draws outside the range are clamped into it, so these ask for 0 and 9 and get 1 and 5.
    for (const auto& [drawn, placed] : {std::pair{0, 1u}, std::pair{9, 5u}}) {
        script({drawn});
        halt.object->setActive(true);
        EXPECT_EQ(halt.object->childCount(), placed) << "drawn " << drawn;
        halt.object->setActive(false);
        run(1);
    }
}

TEST_F(QuestPointTest, PickupClearsOnlyTheNamedHalt) {
    loadMap();
    Halt a = addHalt("HaltA", {40.0f, 0.0f, 10.0f}, 3);
    Halt b = addHalt("HaltB", {-40.0f, 0.0f, 10.0f}, 3);
    script({2, 0, 1, 3, 2, 2, 2});
    // The order matters, as both halts draw from one script: HaltA takes 2, 0, 1 and HaltB then
    // takes 3, 2, 2, 2.
    a.object->setActive(true);
    b.object->setActive(true);
    ASSERT_EQ(a.object->childCount(), 2u);
    ASSERT_EQ(b.object->childCount(), 3u);

    // Both halts hear this event, and each must compare the object passed with its own.
    PickUpBtnHandler::pickupAction.raise(a.object.get());
    for (const ve::SceneObject* p : a.object->children()) EXPECT_TRUE(p->removalPending());
    for (const ve::SceneObject* p : b.object->children()) EXPECT_FALSE(p->removalPending());
    run(1);
    EXPECT_EQ(a.object->childCount(), 0u);
    EXPECT_EQ(b.waitingNames(), (Names{"Passenger2", "Passenger2", "Passenger2"}));
}

TEST_F(QuestPointTest, SetDownPassengersAppearATenthOfASecondLater) {
    loadMap();
    Halt halt = addHalt("HaltA", {40.0f, 0.0f, 10.0f}, 3);
    script({1, 0});
    halt.object->setActive(true);
    ASSERT_EQ(halt.waitingNames(), Names{"Passenger0"});

    script({2, 1});
    // The size is given here, so no draw is spent on it: 2 and 1 are the kinds of the two
    // passengers.
    halt.point->PlacePassengersInHalt(2);
    run(4);
    EXPECT_EQ(halt.object->childCount(), 1u) << "0.08 s";
    run(1);
    EXPECT_EQ(halt.waitingNames(), (Names{"Passenger0", "Passenger2", "Passenger1"})) << "0.1 s";
    // Placing starts again at the first spawn point, even though Passenger0 is already standing
    // there.
    expectOnSpawnPoints(halt, {0, 0, 1});
}

TEST_F(QuestPointTest, SwitchingOffWithinTheTenthSetsNobodyDown) {
    loadMap();
    Halt halt = addHalt("HaltA", {40.0f, 0.0f, 10.0f}, 3);
    script({1, 0});
    halt.object->setActive(true);

    halt.point->PlacePassengersInHalt(2);
    run(3);
    // Only 0.06 s have passed, so the set-down is still pending. Ten more frames go well beyond
    // its time, and nobody may appear.
    halt.object->setActive(false);
    run(10);
    EXPECT_EQ(halt.object->childCount(), 0u);
}

TEST_F(QuestPointTest, EmptyCatalogueLeavesTheHaltEmpty) {
    passengerKinds = 0;
    loadMap();
    Halt halt = addHalt("HaltA", {40.0f, 0.0f, 10.0f}, 3);
    script({5});
    halt.object->setActive(true);
    EXPECT_EQ(halt.object->childCount(), 0u);

    halt.point->PlacePassengersInHalt(3);
    run(10);
    EXPECT_EQ(halt.object->childCount(), 0u);
    // The spawn points are gathered even when there are no passengers to put on them.
    EXPECT_EQ(halt.point->spawnPointCount(), 3u);
}

TEST_F(QuestPointTest, VehicleDrivingThroughAHaltAndTheShedAnnouncesEachOnce) {
    loadMap();
    Halt halt = addHalt("HaltA", {0.0f, 0.0f, 30.0f}, 1, true);
    addShed("Shed", {10.0f, 0.0f, 30.0f});
    auto* events = world->createObject("Events")->addComponent<EventLog>();
    addCar("Bus", "Vehicle", {-10.0f, 0.0f, 29.5f}, {20.0f, 0.0f, 0.0f});
    addCar("Pedestrian", "Passenger", {-10.0f, 0.0f, 31.0f}, {20.0f, 0.0f, 0.0f});
    // 75 frames are 1.5 s, which at speed 20 carries both bodies from x = -10 to 20, past the halt
    // at 0 and the shed at 10. They differ in tag, and the one tagged Passenger must add no
    // events.
    run(75);
    EXPECT_EQ(events->heard, (Names{"reached HaltA", "left HaltA", "shed reached Shed", "shed left Shed"}));
}

}  // namespace
}  // namespace Veltra::drivetest
