#pragma once
// The sounds of the desktop run, mixed by SDL2_mixer: once a frame the mixer is brought in line
// with the world's record of what should sound (engine/audio/audio_board.h). Clips are WAV or
// OGG files of the content's resources, named by their path with the extension.
//
// Channels 0 and 1 carry the music, so that a new piece crossfades over the last; the others the
// effects and loops. Every loop's channel reads its clip at the loop's pitch (PitchedLoop), which
// SDL_mixer cannot do itself. Without an audio device the game goes on silent after one warning;
// a clip that cannot be read is logged once.

#include <SDL.h>
#include <SDL_mixer.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_board.h"
#include "engine/world.h"
#include "platform/audio.h"

namespace veltra_desktop {

inline constexpr int kMixRate = 44100;
inline constexpr int kMixChannels = 16;
inline constexpr int kMusicChannels = 2;

// Reads a looping clip of signed 16-bit stereo frames at a pitch: pitch 2 goes through it twice
// as fast, an octave up. Linear interpolation between frames; the read position wraps round.
class PitchedLoop {
public:
    PitchedLoop(const Sint16* frames, std::size_t frameCount) : frames_(frames), count_(frameCount) {}

    // Any thread: the audio thread picks it up at its next buffer.
    void setPitch(float pitch) { pitch_.store(pitch, std::memory_order_relaxed); }
    float pitch() const { return pitch_.load(std::memory_order_relaxed); }

    // The audio thread: the next frames of the loop into out (interleaved stereo).
    void render(Sint16* out, std::size_t frames);

    // An SDL_mixer effect whose user data is a PitchedLoop: it replaces the channel's own frames.
    static void effect(int channel, void* stream, int length, void* self);

private:
    const Sint16* frames_;
    std::size_t count_;
    double position_ = 0.0;
    std::atomic<float> pitch_{1.0f};
};

class Sounds {
public:
    // Opens the audio device; resourcesFolder is where clip paths start.
    explicit Sounds(std::string resourcesFolder);
    ~Sounds();
    Sounds(const Sounds&) = delete;
    Sounds& operator=(const Sounds&) = delete;

    bool open() const { return open_; }

    // Brings the mixer in line with the world's sound: music, loops, the one-shots asked for
    // since the last call, pauses and volumes. Once a frame, after the frame.
    void update(ve::Engine& world);
    // The clips started so far, by path, for tests.
    const std::vector<std::string>& started() const { return started_; }

    // What a mixer channel plays, for tests.
    enum class Role { None, Shot, Loop, Music };
    struct ChannelView {
        Role role = Role::None;
        std::string clip;
        int volume = 0;  // 0 to MIX_MAX_VOLUME
        float pitch = 1.0f;
        bool paused = false;
    };
    std::vector<ChannelView> channels() const;

private:
    struct Channel {
        Role role = Role::None;
        ve::audio::Kind kind = ve::audio::Kind::Interface;
        std::string clip;
        float volume = 0.0f;  // the clip's own, 0 to 1
        float fade = 1.0f;    // music: its share of the crossfade
        std::unique_ptr<PitchedLoop> pitched;
    };

    Mix_Chunk* load(const std::string& clip);
    int freeChannel() const;
    void stop(int channel);
    void updateMusic(const std::string& wanted, double seconds, bool paused);
    void updateLoops(const std::map<std::string, ve::detail::AudioLoop, std::less<>>& loops);
    void startLoop(const std::string& clip, const ve::detail::AudioLoop& loop);
    void playShots(std::vector<ve::detail::AudioShot> shots, bool streetQuiet);
    void applyPausesAndVolumes(bool applicationPaused, bool streetQuiet, const ve::detail::AudioVolumes& volumes);

    std::string folder_;
    bool started_audio_ = false;
    bool open_ = false;
    std::map<std::string, Mix_Chunk*, std::less<>> clips_;
    std::array<Channel, kMixChannels> channels_;
    int musicChannel_ = 0;
    std::vector<std::string> started_;
};

}  // namespace veltra_desktop
