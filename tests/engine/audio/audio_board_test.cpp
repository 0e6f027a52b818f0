// The world's record of what should sound: one-shots heard once a frame, the street quiet while
// paused, and the volume groups as the preferences hold them.

#include "engine/audio/audio_board.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/world.h"
#include "platform/files.h"
#include "platform/prefs.h"
#include "support/data_folder.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace ve {
namespace {

using audio::Kind;
using detail::AudioBoard;

class AudioBoardTest : public ::testing::Test {
protected:
    AudioBoard& board() { return AudioBoard::of(world_); }

    // The order of the members matters: the data folder is built from the temporary one's path,
    // and the world, declared last, goes first on destruction.
    test::TempDir dir_;
    test::DataFolder data_{dir_.path()};
    test::LogCapture log_;
    Engine world_;
};

// Three asks for the horn become one entry at 0.9, whatever their order, and count as one play.
// The clip with no name and the one at volume 0 leave no entry.
TEST_F(AudioBoardTest, AClipAskedForAgainInAFrameIsHeardOnceAtTheLoudest) {
    audio::play("Sounds/Horn.wav", 0.3f, Kind::Street);
    audio::play("Sounds/Horn.wav", 0.9f, Kind::Street);
    audio::play("Sounds/Horn.wav", 0.5f, Kind::Street);
    audio::play("Sounds/Click.wav");
    audio::play("", 1.0f);               // no clip
    audio::play("Sounds/Till.wav", 0.0f);  // not heard
    std::vector<detail::AudioShot> shots = board().takeShots();
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(shots[0].clip, "Sounds/Horn.wav");
    EXPECT_FLOAT_EQ(shots[0].volume, 0.9f);
    EXPECT_EQ(board().playedCount("Sounds/Horn.wav"), 1u);
    EXPECT_EQ(board().playedCount("Sounds/Till.wav"), 0u);

    // Merging ends with the frame, so the next ask for the horn makes a new entry.
    world_.frame(1.0 / 60.0);
    audio::play("Sounds/Horn.wav", 2.0f, Kind::Street);  // held to full
    shots = board().takeShots();
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_FLOAT_EQ(shots[0].volume, 1.0f);
    EXPECT_EQ(board().playedCount("Sounds/Horn.wav"), 2u) << "a new frame, heard again";
}

// Nobody takes the shots for 100 frames, so the list must drop old ones by itself or keep growing,
// while the play count still reaches 100.
TEST_F(AudioBoardTest, WithNobodyMixingOnlyTheLastFramesOneShotsAreKept) {
    for (int i = 0; i < 100; ++i) {
        audio::play("Sounds/Click.wav");
        world_.frame(1.0 / 60.0);
    }
    EXPECT_LE(board().takeShots().size(), 2u);
    EXPECT_EQ(board().playedCount("Sounds/Click.wav"), 100u);
}

TEST_F(AudioBoardTest, TheStreetIsQuietWhilePausedMinimisedOrCoveredAndTheInterfaceIsNot) {
    audio::setLoop("Sounds/Engine.wav", 0.5f, 9.0f, Kind::Street);
    audio::setLoop("Sounds/Hover.wav", 0.5f, 1.0f, Kind::Interface);
    EXPECT_FLOAT_EQ(board().loops().at("Sounds/Engine.wav").pitch, 4.0f) << "held to 4";
    struct Case {
        const char* what;
        double timeScale;
        bool minimised;
        bool covered;
        bool quiet;
    };
    // One of the three reasons is enough for quiet, but slowed time is not one of them: a time
    // scale of 0.5 still lets the street sound.
    for (const Case& c : {Case{"playing", 1.0, false, false, false}, Case{"paused", 0.0, false, false, true},
                          Case{"minimised", 1.0, true, false, true}, Case{"covered", 1.0, false, true, true},
                          Case{"slowed", 0.5, false, false, false}}) {
        world_.setTimeScale(c.timeScale);
        world_.setApplicationPaused(c.minimised);
        audio::setCovered(c.covered);
        EXPECT_EQ(board().streetQuiet(), c.quiet) << c.what;
        const std::vector<std::string> heard =
            c.quiet ? std::vector<std::string>{"Sounds/Hover.wav"}
                    : std::vector<std::string>{"Sounds/Engine.wav", "Sounds/Hover.wav"};
        EXPECT_EQ(board().audibleLoops(), heard) << c.what;
        audio::play("Sounds/Horn.wav", 1.0f, Kind::Street);
        // A street sound asked for in a quiet moment is dropped, not held back: it must not turn
        // up in the next case's count.
        EXPECT_EQ(board().takeShots().size(), c.quiet ? 0u : 1u) << c.what << ": a street sound then";
        world_.frame(1.0 / 60.0);
    }
    audio::stopLoop("Sounds/Engine.wav");
    EXPECT_EQ(board().loops().count("Sounds/Engine.wav"), 0u);
}

TEST_F(AudioBoardTest, MusicIsStoppedOnlyByWhoeverStillHasIt) {
    // The map's music has replaced the menu's, so the menu's late stop names a clip that is no
    // longer playing and must not silence the map.
    audio::setMusic("Music/Menu.wav");
    audio::setMusic("Music/Map.wav");
    audio::stopMusic("Music/Menu.wav");
    EXPECT_EQ(board().music(), "Music/Map.wav");
    audio::stopMusic("Music/Map.wav");
    EXPECT_EQ(board().music(), "");
}

TEST_F(AudioBoardTest, VolumesFollowThePreferencesAndABadOneIsTheDefaultWithOneWarning) {
    EXPECT_FLOAT_EQ(board().volumes().music, 0.8f) << "absent";
    struct Case {
        float music;
        float expected;
        std::size_t warnings;  // in all, so far
    };
    // Both ends, 0 and 1, are valid. A bad value gives 0.8 and is not moved to the nearest end:
    // 1.5 does not become 1. Each value is read twice, and the warning count may rise only at the
    // first reading of a bad one.
    for (const Case& c : {Case{0.0f, 0.0f, 0}, Case{1.0f, 1.0f, 0}, Case{0.25f, 0.25f, 0}, Case{1.5f, 0.8f, 1},
                          Case{-0.1f, 0.8f, 2}}) {
        Prefs::setFloat(audio::kMusicVolumeKey, c.music);
        EXPECT_FLOAT_EQ(board().volumes().music, c.expected) << c.music;
        EXPECT_FLOAT_EQ(board().volumes().music, c.expected) << c.music << ", asked again";
        EXPECT_EQ(log_.count(LogKind::Warning), c.warnings) << c.music << ": one warning for each bad value";
    }
    // Text where a number belongs is a bad value too; its warning comes on top of the two above.
    Prefs::setString(audio::kEffectsVolumeKey, "loud");
    EXPECT_FLOAT_EQ(board().volumes().effects, 0.8f);
    EXPECT_EQ(log_.count(LogKind::Warning), 3u);
}

}  // namespace
}  // namespace ve
