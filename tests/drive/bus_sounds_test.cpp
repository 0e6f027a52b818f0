// The bus as the player hears it, in the real Harbour Town: the engine's note follows the speed
// and the throttle, bumps are as loud as they are hard, a hard stop screeches once, and a paused
// game's street is not heard.

#include "drive/bus_sounds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drive/map_scene_manager.h"
#include "engine/audio/audio_board.h"
#include "engine/content/content.h"
#include "engine/engine_types.h"
#include "engine/world.h"
#include "game_types.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/minimap.h"
#include "platform/traffic.h"
#include "platform/random.h"
#include "platform/vehicle.h"
#include "support/log_capture.h"
#include "support/starter_profile.h"
#include "support/temp_dir.h"
#include "support/whole_game.h"
#include "support/world_steps.h"
#include "ui/game_sounds.h"

namespace Veltra {
namespace {

namespace sounds = Veltra::sounds;

// Each test starts in a freshly loaded Harbour Town with one frame already run. Tests act on the
// bus through its inputs or reported contacts, run frames, then read the audio board: its loops
// carry the current pitch and volume, while one-shots gather there until they are taken.
class BusSoundsTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::registerWholeGameTypes();
        // The temp folder becomes the data path before the starter profile is saved and the map
        // loads, so the test works on its own files. If an ASSERT here fails, GoogleTest skips the
        // test body.
        ve::files::setPersistentDataPath(data.path());
        ve::random::seed(5);
        test::saveStarterProfile();
        ASSERT_TRUE(ve::content::install(world, VELTRA_TEST_CONTENT));
        world.loadSceneNow("HarbourTown");
        world.frame(test::kFrame);
        bus = MapSceneManager::Instance()->GetPlayerVehicle()->getComponent<ve::VehicleController>();
        ASSERT_NE(bus, nullptr);
    }

    ve::detail::AudioBoard& board() { return ve::detail::AudioBoard::of(world); }
    ve::detail::AudioLoop engine() {
        // The loop is returned as a copy, so a test can keep the idle one and compare it after
        // later frames have changed the board. With no engine loop the check fails and an empty
        // loop comes back, so the end iterator is not read.
        auto it = board().loops().find(sounds::kEngine);
        EXPECT_NE(it, board().loops().end()) << "no engine loop";
        return it == board().loops().end() ? ve::detail::AudioLoop{} : it->second;
    }
    // The one-shots of that clip asked for since the last look, by volume.
    std::vector<float> shotsOf(std::string_view clip) {
        // Taking the shots uses up those of other clips too, so asking for a second clip right
        // afterwards finds nothing from the same span of time.
        std::vector<float> volumes;
        for (const auto& shot : board().takeShots()) {
            if (shot.clip == clip) volumes.push_back(shot.volume);
        }
        return volumes;
    }
    void hit(float impulse) {
        ve::SceneObject* obstacle = ve::createObject("Wall");
        ve::Collision collision;
        collision.collider = obstacle->addComponent<ve::BoxCollider>();
        collision.object = obstacle;
        collision.impulseMagnitude = impulse;
        // The contact goes straight to the bus's damage handler without a physics step, so the
        // impulse is exactly the number the test gave.
        ve::Engine::reportContact(*bus->damageHandler(), ve::Engine::Contact::CollisionEnter, collision);
        ve::destroy(obstacle);
    }

    test::TempDir data;
    test::LogCapture log;
    ve::Engine world;
    ve::VehicleController* bus = nullptr;
};

TEST_F(BusSoundsTest, TheEngineIdlesStandingAndRisesWithSpeedAndThrottle) {
    test::runFor(world, 0.5);
    const ve::detail::AudioLoop idle = engine();
    EXPECT_FLOAT_EQ(idle.pitch, 1.0f);
    EXPECT_EQ(idle.kind, ve::audio::Kind::Street);

    bus->setInput(1.0f, 0.0f, 0.0f);
    test::runFor(world, 1.0);
    const ve::detail::AudioLoop pulling = engine();
    test::runFor(world, 2.0);
    const ve::detail::AudioLoop fast = engine();
    EXPECT_GT(pulling.pitch, idle.pitch);
    EXPECT_GT(pulling.volume, idle.volume);
    EXPECT_GT(fast.pitch, pulling.pitch) << "faster, higher";
    EXPECT_GT(fast.volume, pulling.volume);

    bus->setInput(0.0f, 0.0f, 0.0f);  // off the throttle, rolling
    test::runFor(world, 0.5);
    // Half a second off the throttle the bus is still rolling: the volume has dropped with the
    // throttle, but the speed keeps the pitch above idle.
    EXPECT_LT(engine().volume, fast.volume);
    EXPECT_GT(engine().pitch, idle.pitch);
}

TEST(BusSoundsNotes, TheEngineNoteAndTheBumpsOverTheirRange) {
    EXPECT_FLOAT_EQ(BusSounds::EngineAt(0.0f, 0.0f).pitch, 1.0f);
    EXPECT_LT(BusSounds::EngineAt(0.5f, 0.0f).pitch, BusSounds::EngineAt(1.0f, 0.0f).pitch);
    EXPECT_LT(BusSounds::EngineAt(0.5f, 0.0f).volume, BusSounds::EngineAt(0.5f, 1.0f).volume);
    EXPECT_FLOAT_EQ(BusSounds::EngineAt(3.0f, 2.0f).pitch, BusSounds::EngineAt(1.0f, 1.0f).pitch) << "held in range";
    // NaN fails both comparisons of an ordinary clamp and would pass through it, so it is checked
    // apart from the 3 and 2 that are held to 1.
    EXPECT_FLOAT_EQ(BusSounds::EngineAt(NAN, NAN).pitch, 1.0f);

    EXPECT_EQ(BusSounds::ImpactVolume(0.5f), 0.0f) << "too slight to hear";
    EXPECT_GT(BusSounds::ImpactVolume(2.0f), 0.0f);
    EXPECT_LT(BusSounds::ImpactVolume(30.0f), BusSounds::ImpactVolume(120.0f));
    EXPECT_EQ(BusSounds::ImpactVolume(1e9f), 1.0f);
    EXPECT_EQ(BusSounds::ImpactVolume(NAN), 0.0f);
}

TEST_F(BusSoundsTest, ABumpIsHeardOnceAsLoudAsItIsHard) {
    // Throws away whatever was asked for while the map started, so that the shots counted below
    // come from the hits.
    board().takeShots();
    hit(30.0f);
    const std::vector<float> soft = shotsOf(sounds::kImpact);
    // A frame between the hits keeps the soft bump apart from the hard ones. Three hits therefore
    // make two sounds: 30 alone, then 120 and 60 together.
    world.frame(test::kFrame);
    hit(120.0f);
    hit(60.0f);  // the same frame: one sound, the louder
    const std::vector<float> hard = shotsOf(sounds::kImpact);
    ASSERT_EQ(soft.size(), 1u);
    ASSERT_EQ(hard.size(), 1u);
    EXPECT_LT(soft[0], hard[0]);
    EXPECT_EQ(board().playedCount(sounds::kImpact), 2u);
}

TEST_F(BusSoundsTest, AHardStopScreechesOnceAndAGentleOneNot) {
    // Two seconds of full throttle give the bus some speed to lose when it brakes.
    bus->setInput(1.0f, 0.0f, 0.0f);
    test::runFor(world, 2.0);
    board().takeShots();
    bus->setInput(0.0f, 0.0f, 0.3f);  // easing off
    test::runFor(world, 0.2);
    EXPECT_TRUE(shotsOf(sounds::kBrake).empty());
    bus->setInput(0.0f, 0.0f, 1.0f);
    test::runFor(world, 1.0);
    EXPECT_EQ(shotsOf(sounds::kBrake).size(), 1u) << "one screech for the stop, however long the pedal is held";
}

TEST_F(BusSoundsTest, APausedGameHearsNeitherTheEngineNorTheHorn) {
    world.setTimeScale(0.0);
    world.keyEvent(ve::Key::H, true);
    world.frame(test::kFrame);
    // The key is let go while still paused, so that the second key-down below counts as a new
    // press.
    world.keyEvent(ve::Key::H, false);
    EXPECT_EQ(board().audibleLoops(), std::vector<std::string>{}) << "engine and street quiet";
    EXPECT_EQ(board().loops().count(sounds::kEngine), 1u) << "held on, to go on where it stopped";
    EXPECT_EQ(board().playedCount(sounds::kHorn), 0u);

    world.setTimeScale(1.0);
    world.keyEvent(ve::Key::H, true);
    world.frame(test::kFrame);
    EXPECT_EQ(board().audibleLoops(), (std::vector<std::string>{std::string(sounds::kEngine), std::string(sounds::kStreet)}));
    EXPECT_EQ(board().playedCount(sounds::kHorn), 1u);
}

TEST_F(BusSoundsTest, LeavingTheMapLetsGoOfItsLoopsAndCrossfadesToTheMenuMusic) {
    EXPECT_EQ(board().music(), "Music/Map.wav");
    world.loadScene("MenuScene");
    // The scene change asked for above is carried out within this frame, unlike loadSceneNow in
    // SetUp.
    world.frame(test::kFrame);
    EXPECT_TRUE(board().loops().empty());
    EXPECT_EQ(board().music(), "Music/Menu.wav");
}

}  // namespace
}  // namespace Veltra
