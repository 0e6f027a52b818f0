#pragma once
// The world's record of what should sound (platform/audio.h): the music, the loops held on, the
// one-shots of the last frames, how often each clip was heard, and whether the street is quiet.
// The desktop's mixer turns it into sound once a frame; the headless runner's `audio` command and
// the tests read it.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/audio.h"

namespace ve::detail {

class World;

struct AudioLoop {
    float volume = 1.0f;
    float pitch = 1.0f;
    audio::Kind kind = audio::Kind::Street;
};

struct AudioShot {
    std::string clip;
    float volume = 1.0f;
    audio::Kind kind = audio::Kind::Interface;
    std::uint64_t frame = 0;
};

struct AudioVolumes {
    float music = audio::kDefaultVolume;
    float effects = audio::kDefaultVolume;
};

class AudioBoard {
public:
    explicit AudioBoard(World& world) : world_(world) {}

    static AudioBoard& of(World& world);

    void play(std::string_view clip, float volume, audio::Kind kind);
    void setLoop(std::string_view clip, float volume, float pitch, audio::Kind kind);
    void stopLoop(std::string_view clip);
    void setMusic(std::string_view clip);
    void stopMusic(std::string_view clip);
    void setCovered(bool covered) { covered_ = covered; }

    // Empty when there is no music.
    const std::string& music() const { return music_; }
    // Every loop held on, heard or not.
    const std::map<std::string, AudioLoop, std::less<>>& loops() const { return loops_; }
    // The loops heard now: street loops are not while the street is quiet.
    std::vector<std::string> audibleLoops() const;
    // How often each one-shot was heard (a clip asked for several times in a frame counts once).
    const std::map<std::string, std::uint64_t, std::less<>>& played() const { return played_; }
    std::uint64_t playedCount(std::string_view clip) const;

    // A time scale of 0, the application paused or a card over the game.
    bool streetQuiet() const;
    bool applicationPaused() const;

    // The volume groups as the preferences hold them now; a value that is not a number from 0 to
    // 1 reads as the default, with one warning for each bad value.
    AudioVolumes volumes();

    // The one-shots asked for since the last call, for the mixer. Without one (a headless run)
    // only those of the last two frames are kept.
    std::vector<AudioShot> takeShots();

    // {"music":NAME|null,"loops":[NAMES],"played":{NAME:COUNT},"volumes":{"music":X,"effects":Y}}
    nlohmann::ordered_json describe();

private:
    float readVolume(std::string_view key, std::string& lastWarned);

    World& world_;
    std::string music_;
    std::map<std::string, AudioLoop, std::less<>> loops_;
    std::map<std::string, std::uint64_t, std::less<>> played_;
    std::vector<AudioShot> shots_;
    bool covered_ = false;
    std::string musicWarned_;
    std::string effectsWarned_;
};

}  // namespace ve::detail
