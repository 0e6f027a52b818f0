#pragma once
// The sounds of the desktop run: when an audio source of the world plays, its clip (a WAV file of
// the content's resources, named by its path with the extension) is heard through SDL's audio.
// Without an audio device the game goes on silent; a clip that cannot be read is logged once.

#include <SDL.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/world.h"
#include "platform/widgets.h"

namespace veltra_desktop {

class Sounds {
public:
    // Opens the audio device; resourcesFolder is where clip paths start.
    explicit Sounds(std::string resourcesFolder);
    ~Sounds();
    Sounds(const Sounds&) = delete;
    Sounds& operator=(const Sounds&) = delete;

    bool open() const { return device_ != 0; }

    // Plays the clips of the sources that played since the last call.
    void update(const std::vector<ve::SceneObject*>& roots);
    // The clips started so far, by path, for tests.
    const std::vector<std::string>& started() const { return started_; }

private:
    struct Clip {
        std::vector<std::uint8_t> samples;  // in the device's format
        bool broken = false;
    };

    void play(const std::string& clip);
    const Clip& load(const std::string& clip);
    void visit(const ve::SceneObject& object, std::map<const ve::AudioSource*, std::uint64_t>& seen);

    std::string folder_;
    bool started_audio_ = false;
    SDL_AudioDeviceID device_ = 0;
    SDL_AudioSpec spec_{};
    std::map<std::string, Clip> clips_;
    // Plays counted for each source at the last update; a source seen for the first time starts
    // from its count then, so sources that played before the window opened stay quiet.
    std::map<const ve::AudioSource*, std::pair<ve::Ref<ve::AudioSource>, std::uint64_t>> counts_;
    std::uint64_t lastTotal_ = 0;
    std::vector<std::string> started_;
};

}  // namespace veltra_desktop
