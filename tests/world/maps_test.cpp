// The ambient life of the real map scenes: their walkways make one mesh that joins the squares
// to the halts, the pedestrians stand and walk on it, and the decorations move.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game_types.h"
#include "engine/content/content.h"
#include "engine/engine_types.h"
#include "engine/world.h"
#include "platform/files.h"
#include "platform/minimap.h"
#include "platform/navigation.h"
#include "platform/random.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/traffic.h"
#include "platform/vehicle.h"
#include "support/log_capture.h"
#include "support/starter_profile.h"
#include "support/temp_dir.h"
#include "support/whole_game.h"
#include "support/world_steps.h"
#include "world/pedestrians.h"

namespace worldtest {
namespace {

// Loads a real map scene, named by the test parameter, into a fresh world and checks its ambient
// life as the player would meet it. SetUp installs the content, loads the scene and runs one
// frame, so the tests find objects that have already started. They then look up the scene's roots
// by name, either to query the navigation mesh directly or to step frames and compare positions
// before and after.
class MapLifeTest : public ::testing::TestWithParam<const char*> {
protected:
    // Order matters here: types are registered before the content that uses them, and the data
    // path points at the temporary directory before the starter profile is saved. The fixed seed
    // comes before the scene load, so random choices made from there on start from the same state
    // in each run.
    void SetUp() override {
        test::registerWholeGameTypes();
        ve::files::setPersistentDataPath(data.path());
        ve::random::seed(11);
        test::saveStarterProfile();
        ASSERT_TRUE(ve::content::install(world, VELTRA_TEST_CONTENT));
        world.loadSceneNow(GetParam());
        ASSERT_EQ(world.activeSceneName(), GetParam());
        world.frame(test::kFrame);
    }

    ve::SceneObject* root(const std::string& name) const {
        for (ve::SceneObject* r : world.roots()) {
            if (r->name() == name) return r;
        }
        return nullptr;
    }
    // A missing root gives an empty list rather than a null to check, so callers that need
    // children must assert on the count.
    std::vector<ve::SceneObject*> childrenOf(const std::string& name) const {
        ve::SceneObject* r = root(name);
        return r ? r->children() : std::vector<ve::SceneObject*>{};
    }

    // Members are destroyed in reverse order, so the world goes first, while the log capture and
    // the temporary directory still exist.
    test::TempDir data;
    test::LogCapture log;
    ve::Engine world;
};

TEST_P(MapLifeTest, TheWalkwaysJoinEverySquareToEveryWalkerGroup) {
    std::vector<ve::SceneObject*> wanderers;
    std::vector<ve::SceneObject*> groups;
    // Groups and lone wanderers are siblings under one root; only the manager component tells them
    // apart.
    for (ve::SceneObject* p : childrenOf("Pedestrians")) {
        (p->getComponent<WalkerManager>() ? groups : wanderers).push_back(p);
    }
    ASSERT_GE(wanderers.size(), 6u);
    ASSERT_GE(groups.size(), 3u);
    for (const ve::SceneObject* w : wanderers) {
        EXPECT_TRUE(ve::nav::samplePosition(w->position(), 0.5f, ve::nav::kAllAreas).hit) << w->name();
    }
    ve::SceneObject* probe = ve::createObject("Probe");
    auto* agent = probe->addComponent<ve::NavMeshAgent>();
    // The probe is put back at the start before each destination, so each path is judged from a
    // wanderer's place. PathComplete is required because a partial path would mean that the mesh
    // has a gap on the way.
    for (const ve::SceneObject* from : {wanderers.front(), wanderers.back()}) {
        for (const ve::SceneObject* group : groups) {
            probe->setPosition(from->position());
            agent->setDestination(group->position());
            EXPECT_EQ(agent->pathStatus(), ve::NavMeshPathStatus::PathComplete) << from->name() << " to " << group->name();
        }
    }
    ve::destroy(probe);
}

TEST_P(MapLifeTest, PedestriansWalkAndDecorationsMove) {
    // This list holds the walker groups as well as the wanderers; the loops below pick out the
    // kind they need by component.
    const auto wanderers = childrenOf("Pedestrians");
    std::vector<ve::Vec3> before;
    for (const ve::SceneObject* p : wanderers) before.push_back(p->position());
    std::vector<ve::Quat> turned;
    std::vector<float> heights;
    for (const ve::SceneObject* d : childrenOf("Decorations")) {
        turned.push_back(d->rotation());
        heights.push_back(d->position().y);
    }
    test::runFor(world, 3.0);

    int walked = 0;
    for (std::size_t i = 0; i < wanderers.size(); ++i) {
        // Measures the straight distance from the start, so a wanderer who has gone out and come
        // back does not count. That is why the test asks for six walkers and not for all.
        if (wanderers[i]->getComponent<VeryBasicWanderAI>() && ve::distance(wanderers[i]->position(), before[i]) > 1.0f) {
            ++walked;
        }
    }
    EXPECT_GE(walked, 6);
    int moved = 0;
    const auto decorations = childrenOf("Decorations");
    for (std::size_t i = 0; i < decorations.size(); ++i) {
        // Only a turn or a change of height counts as movement, and the comparison is exact. The
        // indexes match because both calls list the same children in the same order.
        if (decorations[i]->rotation() != turned[i] || decorations[i]->position().y != heights[i]) ++moved;
    }
    EXPECT_EQ(moved, static_cast<int>(decorations.size()));
    // Every walker of a group stands near its manager.
    for (const ve::SceneObject* group : wanderers) {
        if (!group->getComponent<WalkerManager>()) continue;
        for (const ve::SceneObject* walker : group->children()) {
            EXPECT_LT(ve::distance(walker->position(), group->position()), 20.0f) << walker->name();
        }
    }
    EXPECT_EQ(log.count(ve::LogKind::Error), 0u);
    EXPECT_EQ(log.count(ve::LogKind::Warning), 0u);
}

// Searches depth first, testing an object before its children, and returns the first with both the
// tag and the controller; null if there is none.
ve::SceneObject* playerBus(const std::vector<ve::SceneObject*>& objects) {
    for (ve::SceneObject* o : objects) {
        if (o->compareTag("Vehicle") && o->getComponent<ve::VehicleController>()) return o;
        if (ve::SceneObject* found = playerBus(o->children())) return found;
    }
    return nullptr;
}

// The player's bus parked on the middle square, and a crowd of wanderers put round it: as they
// wander for a while, nobody walks through anybody else, nor through the bus.
TEST_P(MapLifeTest, WanderersKeepApartAndOutOfAParkedBus) {
    ve::SceneObject* bus = playerBus(world.roots());
    ASSERT_NE(bus, nullptr);
    const auto* obstacle = bus->getComponent<ve::NavMeshObstacle>();
    ASSERT_NE(obstacle, nullptr);
    // Square5 lies round the origin on both maps; its fountain is in the middle.
    bus->setPosition({0.0f, bus->position().y, -6.0f});
    // Any speed left from before would carry the bus away from the place just given to it.
    bus->getComponent<ve::Rigidbody>()->setVelocity(ve::Vec3(0.0f));
    // How far a point is from the bus's box, seen from above.
    const auto clearance = [&](ve::Vec3 p) {
        // In the bus's own space the box lies along the axes, so each axis needs only its distance
        // beyond half the size, and zero within it. For a box 2 wide and 8 long, a point at x 4, z
        // 8 from the centre is 3 and 4 beyond, so 5 away. A point inside the box gives 0.
        const ve::Vec3 local = bus->inverseTransformPoint(p) - obstacle->center();
        return std::hypot(std::max(std::abs(local.x) - obstacle->size().x / 2, 0.0f),
                          std::max(std::abs(local.z) - obstacle->size().z / 2, 0.0f));
    };
    std::vector<ve::SceneObject*> walkers;
    for (ve::SceneObject* p : childrenOf("Pedestrians")) {
        if (p->getComponent<ve::NavMeshAgent>()) walkers.push_back(p);
    }
    const ve::SceneObject* wanderer = ve::resources::loadTemplate("Pedestrians/Wanderer");
    ASSERT_NE(wanderer, nullptr);
    // Tries random points around the square, snapped to the mesh, until there are 40 walkers. A
    // point is refused within 1 of the bus or 1.2 of another walker, so the added ones start
    // outside the limits checked at the end.
    while (walkers.size() < 40) {
        const ve::nav::SampleHit at = ve::nav::samplePosition(ve::random::insideUnitSphere() * 16.0f, 2.0f, ve::nav::kAllAreas);
        const bool free = at.hit && clearance(at.position) > 1.0f &&
                          std::none_of(walkers.begin(), walkers.end(),
                                       [&](const ve::SceneObject* w) { return ve::distance(w->position(), at.position) < 1.2f; });
        if (free) walkers.push_back(ve::instantiate(*wanderer, at.position, ve::identityRotation(), nullptr));
    }
    float nearest = INFINITY;
    float nearestToBus = INFINITY;
    // Runs 2400 frames and measures after each one, so even a brief overlap is caught. Starting
    // the inner loop at i + 1 takes each pair once: 780 pairs for 40 walkers.
    for (int f = 0; f < 40 * 60; ++f) {
        world.frame(test::kFrame);
        for (std::size_t i = 0; i < walkers.size(); ++i) {
            const ve::Vec3 p = walkers[i]->position();
            nearestToBus = std::min(nearestToBus, clearance(p));
            for (std::size_t j = i + 1; j < walkers.size(); ++j) nearest = std::min(nearest, ve::distance(p, walkers[j]->position()));
        }
    }
    // Two radii of 0.5, less what the crowd's push apart leaves in a throng for a frame.
    EXPECT_GE(nearest, 0.9f);
    // Here only the walker's own radius of 0.5 counts, as the clearance is measured from the side
    // of the box, less 0.05 of slack.
    EXPECT_GE(nearestToBus, 0.45f);
    EXPECT_EQ(log.count(ve::LogKind::Error), 0u);
}

// Each value is both the test parameter and the scene name to load, so the three tests run once
// per map, six runs in all.
INSTANTIATE_TEST_SUITE_P(Maps, MapLifeTest, ::testing::Values("HarbourTown", "GreenHills"));

}  // namespace
}  // namespace worldtest
