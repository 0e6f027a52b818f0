// The desktop's mixer against SDL's silent audio driver: what it plays on which channel, at what
// volume and pitch, and what it holds paused, as the world's record of the sound changes.

#include "desktop/sound.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "desktop/frontend.h"
#include "platform/files.h"
#include "platform/prefs.h"
#include "platform/widgets.h"
#include "support/data_folder.h"
#include "support/temp_dir.h"

namespace veltra_desktop {
namespace {

using Role = Sounds::Role;

// Drives a Sounds mixer from an ve::Engine world through SDL's dummy audio driver and checks the
// channels it reports. The tests change the world's AudioBoard or its AudioSource components, and
// frame() steps the world and hands it to the mixer, so a change shows in channels() only after a
// frame. Volumes are on SDL's scale of 0 to 128: the default 0.8 gives 102.4, read back as 102.
// The last test needs no device and renders a PitchedLoop straight into a buffer.
class SoundsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A test makes no noise: SDL's silent driver, unless the run chose another.
        setenv("SDL_AUDIODRIVER", "dummy", /*overwrite=*/0);
        // The mixer is made after the driver is chosen, since SDL reads the variable when audio is
        // opened.
        mixer_.emplace(std::string(VELTRA_TEST_CONTENT) + "/resources");
        ASSERT_TRUE(sounds().open()) << SDL_GetError();
    }
    void TearDown() override {
        mixer_.reset();
    }

    // The world steps first, so the mixer sees what this very frame changed and not the state of
    // the one before.
    void frame(double seconds = kFrameTime) {
        world_.frame(seconds);
        sounds().update(world_);
    }
    // Rounds up to whole frames: any positive time runs at least one, and the last may pass the
    // asked length by part of a frame.
    void run(double seconds) {
        for (double t = 0.0; t < seconds; t += kFrameTime) frame();
    }
    // Returns copies taken at the time of the call, so a test must ask again after a frame to see
    // changes.
    std::vector<Sounds::ChannelView> playing(Role role) const {
        std::vector<Sounds::ChannelView> found;
        for (const auto& channel : sounds().channels()) {
            if (channel.role == role) found.push_back(channel);
        }
        return found;
    }
    ve::detail::AudioBoard& board() { return ve::detail::AudioBoard::of(world_); }

    // The order matters: data_ is built from the path of dir_, so dir_ has to be declared first.
    test::TempDir dir_;
    test::DataFolder data_{dir_.path()};
    Sounds& sounds() { return *mixer_; }
    const Sounds& sounds() const { return *mixer_; }

    ve::Engine world_;
    std::optional<Sounds> mixer_;
};

TEST_F(SoundsTest, ASourceThatPlaysIsHeardOnceAndManyPlaysInAFrameOnce) {
    // Built as a scene is, so that the clip is there when the source plays on awake.
    world_.beginBatch();
    auto* click = world_.createObject("Click")->addComponent<ve::AudioSource>();
    click->setClip("Sounds/Click.wav");
    auto* silent = world_.createObject("Silent")->addComponent<ve::AudioSource>();  // no clip
    // Awake runs here, after the clip was set; the play it starts is what the first frame hears.
    world_.runLifecycle(world_.endBatch());

    frame();  // both played on awake
    EXPECT_EQ(sounds().started(), (std::vector<std::string>{"Sounds/Click.wav"}));
    frame();
    EXPECT_EQ(sounds().started().size(), 1u) << "a play is heard once";
    click->play();
    click->play();
    click->play();
    silent->play();
    frame();
    // One start from awake and one for the three calls together; the source without a clip adds
    // none. The play count is 1 + 3 = 4.
    EXPECT_EQ(sounds().started().size(), 2u);
    EXPECT_EQ(click->playCount(), 4u) << "every play still counts for the source";
}

TEST_F(SoundsTest, MusicCrossfadesToTheNextPieceAndThenTheLastOneStops) {
    board().setMusic("Music/Menu.wav");
    // Long enough for the first piece to fade in fully before its volume is read.
    run(2.0);
    ASSERT_EQ(playing(Role::Music).size(), 1u);
    EXPECT_EQ(playing(Role::Music)[0].volume, 102) << "0.8 of full, the default music volume";

    board().setMusic("Music/Map.wav");
    run(0.75);
    auto both = playing(Role::Music);
    ASSERT_EQ(both.size(), 2u) << "halfway through the crossfade both are heard";
    // Half of 102 is 51; the margin of 3 allows for where the frames fall within the fade.
    for (const auto& channel : both) EXPECT_NEAR(channel.volume, 51, 3) << channel.clip;

    run(1.0);
    auto after = playing(Role::Music);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].clip, "Music/Map.wav");
    EXPECT_EQ(after[0].volume, 102);

    // Menu has already faded out, so this names a piece that no longer plays and must leave Map
    // alone.
    board().stopMusic("Music/Menu.wav");
    run(0.1);
    EXPECT_EQ(playing(Role::Music).size(), 1u) << "only the music playing can be stopped";
}

TEST_F(SoundsTest, LoopsFollowTheirPitchAndVolumeAndStopWhenLetGo) {
    board().setLoop("Sounds/Engine.wav", 0.5f, 1.0f, ve::audio::Kind::Street);
    frame();
    auto loops = playing(Role::Loop);
    ASSERT_EQ(loops.size(), 1u);
    EXPECT_EQ(loops[0].volume, 51);  // 0.5 of the default 0.8 of full
    EXPECT_FLOAT_EQ(loops[0].pitch, 1.0f);

    // Setting a clip that already loops updates its channel: the volume goes from 51 to 102 and
    // the pitch doubles, with still one loop playing.
    board().setLoop("Sounds/Engine.wav", 1.0f, 2.0f, ve::audio::Kind::Street);
    frame();
    loops = playing(Role::Loop);
    ASSERT_EQ(loops.size(), 1u) << "the same loop goes on, changed";
    EXPECT_EQ(loops[0].volume, 102);
    EXPECT_FLOAT_EQ(loops[0].pitch, 2.0f);

    board().stopLoop("Sounds/Engine.wav");
    frame();
    EXPECT_TRUE(playing(Role::Loop).empty());
}

TEST_F(SoundsTest, PausesHushTheStreetAndTheMusicButNotTheInterface) {
    board().setMusic("Music/Map.wav");
    board().setLoop("Sounds/Street.wav", 1.0f, 1.0f, ve::audio::Kind::Street);
    board().setLoop("Sounds/Hover.wav", 1.0f, 1.0f, ve::audio::Kind::Interface);
    run(0.5);
    // A missing channel fails the test by itself; the false returned would otherwise pass as "not
    // paused" in the cases that expect that.
    auto pausedOf = [&](Role role, const std::string& clip) {
        for (const auto& channel : sounds().channels()) {
            if (channel.role == role && channel.clip == clip) return channel.paused;
        }
        ADD_FAILURE() << clip << " is not playing";
        return false;
    };
    struct Case {
        const char* what;
        double timeScale;
        bool applicationPaused;
        bool covered;
        bool streetAndMusicPaused;
        bool interfacePaused;
    };
    // The cases share one world and run in order, each setting all three switches, so nothing
    // leaks from the case before. The last shows that the pauses are lifted again, and the ad card
    // case that being covered is enough with time still running.
    for (const Case& c : {Case{"playing", 1.0, false, false, false, false},
                          Case{"the game paused", 0.0, false, false, true, false},
                          Case{"under the ad card", 1.0, false, true, true, false},
                          Case{"minimised", 1.0, true, false, true, true},
                          Case{"back again", 1.0, false, false, false, false}}) {
        world_.setTimeScale(c.timeScale);
        world_.setApplicationPaused(c.applicationPaused);
        board().setCovered(c.covered);
        frame();
        EXPECT_EQ(pausedOf(Role::Music, "Music/Map.wav"), c.streetAndMusicPaused) << c.what;
        EXPECT_EQ(pausedOf(Role::Loop, "Sounds/Street.wav"), c.streetAndMusicPaused) << c.what;
        EXPECT_EQ(pausedOf(Role::Loop, "Sounds/Hover.wav"), c.interfacePaused) << c.what;
    }
}

TEST_F(SoundsTest, VolumesFollowThePreferencesAtOnce) {
    board().setMusic("Music/Menu.wav");
    board().setLoop("Sounds/Street.wav", 1.0f, 1.0f, ve::audio::Kind::Street);
    run(2.0);
    // 0.25 of 128 is 32. One frame is enough, as a changed preference is not faded in.
    ve::Prefs::setFloat(ve::audio::kMusicVolumeKey, 0.25f);
    ve::Prefs::setFloat(ve::audio::kEffectsVolumeKey, 0.0f);
    frame();
    EXPECT_EQ(playing(Role::Music)[0].volume, 32);
    // A loop at volume 0 keeps its channel, so there is still an entry to index here.
    EXPECT_EQ(playing(Role::Loop)[0].volume, 0);
    ve::Prefs::setFloat(ve::audio::kEffectsVolumeKey, 7.0f);  // not a volume: the default, with a warning
    frame();
    EXPECT_EQ(playing(Role::Loop)[0].volume, 102);
}

TEST_F(SoundsTest, AClipThatCannotBeReadIsSkipped) {
    board().play("Sounds/Missing.wav", 1.0f, ve::audio::Kind::Interface);
    // A path that climbs out of the resources folder is skipped just as a missing file is.
    board().play("../outside.wav", 1.0f, ve::audio::Kind::Interface);
    board().setLoop("Sounds/Missing.wav", 1.0f, 1.0f, ve::audio::Kind::Street);
    frame();
    // The loop is still set on the board, so the second update meets the unreadable clip again.
    frame();
    EXPECT_TRUE(playing(Role::Shot).empty());
    EXPECT_TRUE(playing(Role::Loop).empty());
}

TEST(PitchedLoopTest, ReadsTheLoopAtItsPitchAndWrapsRound) {
    // Left channel 0, 100, 200, 300; right the same negated.
    const std::vector<Sint16> frames = {0, 0, 100, -100, 200, -200, 300, -300};
    struct Case {
        float pitch;
        std::vector<Sint16> left;  // the first six frames read
    };
    // At 1.5 the read positions are 0, 1.5, 3, 4.5, 6 and 7.5, which wrap at 4 to 0, 1.5, 3, 0.5,
    // 2 and 3.5. Position 1.5 lies between 100 and 200 and gives 150; 3.5 lies between the last
    // frame, 300, and the first, 0, and gives 150 too.
    for (const Case& c : {Case{1.0f, {0, 100, 200, 300, 0, 100}}, Case{2.0f, {0, 200, 0, 200, 0, 200}},
                          Case{0.5f, {0, 50, 100, 150, 200, 250}}, Case{1.5f, {0, 150, 300, 50, 200, 150}}}) {
        PitchedLoop loop(frames.data(), 4);
        loop.setPitch(c.pitch);
        std::vector<Sint16> out(12);
        loop.render(out.data(), 3);
        // Three stereo frames fill 6 samples, hence the offset. At pitch 1.5 this call must begin
        // at position 0.5 and read 50; starting afresh would read 0.
        loop.render(out.data() + 6, 3);  // goes on where the last buffer stopped
        for (std::size_t f = 0; f < 6; ++f) {
            EXPECT_EQ(out[f * 2], c.left[f]) << "pitch " << c.pitch << ", frame " << f;
            EXPECT_EQ(out[f * 2 + 1], -c.left[f]) << "pitch " << c.pitch << ", frame " << f;
        }
    }
}

}  // namespace
}  // namespace veltra_desktop
