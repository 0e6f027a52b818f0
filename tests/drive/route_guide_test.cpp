// The map's guidance: which halt the player is pointed to, what the minimap is told, the
// passengers aboard and each stop's fare on the HUD, and passengers who got off walking away.

#include "drive/alighted_passenger.h"
#include "drive/route_guide.h"
#include "drive_fixture.h"

namespace Veltra::drivetest {
namespace {

class RouteGuideTest : public DriveTest {
protected:
    // The bus stands at the origin. Halts: 1 lit 20 m east, 2 off 10 m west, 3 lit 40 m north;
    // the shed 30 m south.
    void SetUp() override {
        DriveTest::SetUp();
        loadMap([&] {
            ve::SceneObject* halts = world->createObject("Halts");
            one = addHalt("Halt1", {20.0f, 0.0f, 0.0f}, 2, true, halts);
            two = addHalt("Halt2", {-10.0f, 0.0f, 0.0f}, 2, false, halts);
            three = addHalt("Halt3", {0.0f, 0.0f, 40.0f}, 2, true, halts);
            shed = addShed("Shed", {0.0f, 0.0f, -30.0f});
            build([&] {
                ve::SceneObject* hud = world->createObject("Hud");
                line = world->createObject("Guide", hud)->addComponent<ve::Text>();
                auto* g = hud->addComponent<RouteGuide>();
                // The objects are named first because the set calls below wire the guide's fields
                // by those names.
                authoring.name("Halts", halts).name("Shed", shed).name("minimap", minimap.get());
                authoring.name("line", line.get());
                authoring.set(*g, "HaltsGO", "Halts");
                authoring.set(*g, "ShedGO", "Shed");
                authoring.set(*g, "minimap", "minimap");
                authoring.set(*g, "guideText", "line");
                guide = g;
            });
        });
        run(2);
    }

    // Reads the count from the halt's own point, so the expected text holds however many
    // passengers the halts were given.
    static std::string waiting(const Halt& halt) { return std::to_string(halt.point->PassengersToBoard()); }

    // Keeps the order of the marks, so a comparison with this list checks which object has which
    // mark as well as how many there are.
    std::vector<ve::MinimapMark::Kind> markKinds() const {
        std::vector<ve::MinimapMark::Kind> kinds;
        for (const auto& mark : minimap->marks()) kinds.push_back(mark.kind);
        return kinds;
    }

    Halt one, two, three;
    ve::SceneObject* shed = nullptr;
    ve::Ref<ve::Text> line;
    ve::Ref<RouteGuide> guide;
};

// Halt 2 is the closest at 10 m but is off, so of the lit ones at 20 m and 40 m halt 1 wins.
TEST_F(RouteGuideTest, PointsToTheNearestLitHaltAndShowsEveryHaltAndTheShedOnTheMinimap) {
    EXPECT_EQ(guide->Target(), one.object.get());
    EXPECT_EQ(line->text(), "Halt 1 - " + waiting(one) + " waiting - 20 m");
    using Kind = ve::MinimapMark::Kind;
    EXPECT_EQ(markKinds(), (std::vector<Kind>{Kind::LitHalt, Kind::Halt, Kind::LitHalt, Kind::Shed}));
    ASSERT_TRUE(minimap->waypoint().has_value());
    EXPECT_EQ(minimap->waypoint()->label, "20 m");
    EXPECT_EQ(minimap->waypoint()->position, one.object->position());
}

// The events are raised by hand and nothing drives the bus, which is why halt 3 still reads 40 m.
// Reaching halt 1 moves the target on but holds the text on the prompt until the pickup; leaving
// it makes halt 1, 20 m away, the nearest candidate again.
TEST_F(RouteGuideTest, StandingInAHaltTellsToPickUpThenPointsOnToTheNext) {
    QuestPoint::pointReached.raise(one.object.get());
    run(1);
    EXPECT_EQ(guide->Target(), three.object.get());
    EXPECT_EQ(line->text(), "Stop here and press Pick up");
    PickUpBtnHandler::pickupAction.raise(one.object.get());
    run(1);
    EXPECT_EQ(line->text(), "Halt 3 - " + waiting(three) + " waiting - 40 m") << "picked up here: on to the next";
    QuestPoint::pointLeft.raise(one.object.get());
    run(1);
    EXPECT_EQ(guide->Target(), one.object.get());
}

// With halts 1 and 3 off the choice falls back to plain distance, 10 m against 20 m and 40 m. The
// text then gives no waiting count, and the switched-off halts keep their marks but lose the lit
// kind.
TEST_F(RouteGuideTest, WithNoHaltSwitchedOnPointsToTheNearestHalt) {
    one.object->setActive(false);
    three.object->setActive(false);
    run(1);
    EXPECT_EQ(guide->Target(), two.object.get());
    EXPECT_EQ(line->text(), "Drive on: Halt 2 - 10 m");
    using Kind = ve::MinimapMark::Kind;
    EXPECT_EQ(markKinds(), (std::vector<Kind>{Kind::Halt, Kind::Halt, Kind::Halt, Kind::Shed}));
}

// Sets a trip board into a map with quests and wires its two texts and the popup object. The fare
// text sits on the popup itself, so hiding the popup hides the fare with it.
class TripBoardTest : public DriveTest {
protected:
    void SetUp() override {
        DriveTest::SetUp();
        loadMapWithQuests({100.0f, 0.0f, 0.0f}, 3);
        build([&] {
            ve::SceneObject* hud = world->createObject("Hud");
            aboard = world->createObject("Aboard", hud)->addComponent<ve::Text>();
            popup = world->createObject("FarePopup", hud);
            fare = popup->addComponent<ve::Text>();
            auto* board = hud->addComponent<TripBoard>();
            authoring.name("quests", quests.get()).name("aboard", aboard.get()).name("popup", popup.get());
            authoring.name("fare", fare.get());
            authoring.set(*board, "questManager", "quests");
            authoring.set(*board, "aboardText", "aboard");
            authoring.set(*board, "farePopup", "popup");
            authoring.set(*board, "fareText", "fare");
        });
        run(1);
    }

    ve::Ref<ve::Text> aboard;
    ve::Ref<ve::Text> fare;
    ve::ObjectRef popup;
};

// The head count after the second pickup is 4 - 3 + 1 = 2, and the fare is 3 x 12 = 36.
TEST_F(TripBoardTest, ShowsWhoIsAboardAndWhatEachStopPaidForTwoSeconds) {
    EXPECT_EQ(aboard->text(), "0");
    EXPECT_FALSE(popup->activeSelf());

    takeAboard(4);  // nobody aboard to get off
    EXPECT_EQ(aboard->text(), "4");
    EXPECT_TRUE(popup->activeSelf());
    EXPECT_EQ(fare->text(), "Nobody got off");

    // Three of the four get off at a stop of one, at a fare of 12.
    ve::SceneObject* stop = world->createObject("Stop");
    // The stop's single child is the one passenger who boards.
    world->createObject("Rider", stop);
    script({3, 12});
    PickUpBtnHandler::pickupAction.raise(stop);
    run(1);
    EXPECT_EQ(aboard->text(), "2");
    EXPECT_EQ(fare->text(), "+36");
    // One frame has run since the pickup. With frames of 0.02 s and a popup of 2 s, which is 100
    // frames, this makes 1 + 98 = 99 and the popup still shows; two more make 101 and it is gone.
    run(static_cast<int>(TripBoard::kPopupSeconds / kFrame) - 2);
    EXPECT_TRUE(popup->activeSelf());
    run(2);
    EXPECT_FALSE(popup->activeSelf());
}

TEST_F(TripBoardTest, MoneyAddedWithoutAPickupShowsNoFare) {
    manager->AddMoneyToPlayer(50);
    run(1);
    EXPECT_FALSE(popup->activeSelf());
}

TEST_F(DriveTest, PassengersWhoGotOffWalkAwayAlongTheRoadAndStayTheHalts) {
    Halt halt = loadMapWithQuests({10.0f, 0.0f, 0.0f}, 3);
    run(2);
    ASSERT_TRUE(halt.object->activeSelf());
    // Taken before anyone gets off: the new objects come after the old ones among the children, so
    // from this index on everyone in the list got off.
    const std::size_t waiting = halt.object->childCount();
    halt.point->PlacePassengersInHalt(2);
    run(static_cast<int>(0.1 / kFrame) + 2);
    const std::vector<ve::SceneObject*> everyone = halt.object->children();
    ASSERT_EQ(everyone.size(), waiting + 2);
    const ve::Vec3 away = halt.object->transformDirection(ve::kForward);
    // Where each was placed: they set off in the frame they appeared.
    std::vector<ve::Vec3> placedAt;
    for (std::size_t i = waiting; i < everyone.size(); ++i) {
        EXPECT_EQ(everyone[i]->tag(), AlightedPassenger::kTag);
        const auto* walker = everyone[i]->getComponent<AlightedPassenger>();
        ASSERT_NE(walker, nullptr);
        // Stepping back along the halt's forward direction by the distance walked gives the
        // starting spot, since they have already moved when they are first seen here.
        placedAt.push_back(everyone[i]->position() - away * walker->Walked());
    }
    for (std::size_t i = 0; i < waiting; ++i) EXPECT_EQ(everyone[i]->tag(), "Passenger");
    EXPECT_EQ(halt.point->PassengersToBoard(), waiting) << "those who got off are not waiting";

    // Long enough for the walk to end: the distance moved must equal the full walk distance, so
    // they must also have stopped there.
    run(static_cast<int>(20.0 / kFrame));
    for (std::size_t i = 0; i < placedAt.size(); ++i) {
        const ve::Vec3 moved = everyone[waiting + i]->position() - placedAt[i];
        EXPECT_NEAR(ve::distance(moved, away * AlightedPassenger::kWalkDistance), 0.0f, 1e-3f);
    }
    // Still children of the halt: ending the walk neither destroys nor detaches them.
    EXPECT_EQ(halt.object->childCount(), waiting + 2);
}

}  // namespace
}  // namespace Veltra::drivetest
