/*
 * Plays the clips of the world's audio sources through one SDL output queue. Each update compares
 * a running total of plays with the last one seen and, when it has moved, walks the scene and
 * compares each source's own play count with the count kept for it. A source that has advanced has
 * its clip loaded, converted to the device's format, cached and queued. A failed device leaves
 * device_ at 0, and a failed clip stays in the cache as broken, so neither stops the game.
 */
#include "desktop/sound.h"

#include <cstring>

#include "engine/content/content.h"
#include "platform/files.h"
#include "platform/log.h"

namespace veltra_desktop {

namespace {

constexpr int kSampleRate = 44100;
constexpr Uint16 kBufferSamples = 1024;
// A click is short; more than this much waiting in the queue means the clicks pile up faster
// than they are heard, and the oldest are not worth hearing late.
constexpr Uint32 kMaxQueuedSeconds = 1;

}  // namespace

Sounds::Sounds(std::string resourcesFolder) : folder_(std::move(resourcesFolder)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        ve::log::warning(std::string("No sound: the audio could not start: ") + SDL_GetError());
        return;
    }
    started_audio_ = true;
    // Zeroing the struct leaves the callback null, which SDL requires before SDL_QueueAudio may be
    // used on the device.
    SDL_AudioSpec wanted{};
    wanted.freq = kSampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = kBufferSamples;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &spec_, 0);
    if (device_ == 0) {
        ve::log::warning(std::string("No sound: no audio device could be opened: ") + SDL_GetError());
        return;
    }
    // SDL opens a device paused; without this call the queue would fill and nothing would be
    // heard.
    SDL_PauseAudioDevice(device_, 0);
}

// The device is closed before its subsystem. SDL counts subsystem starts, so the quit must match a
// start that succeeded, even when no device was opened after it.
Sounds::~Sounds() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    if (started_audio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void Sounds::update(const std::vector<ve::SceneObject*>& roots) {
    const std::uint64_t total = ve::totalAudioPlays();
    if (total == lastTotal_) return;
    lastTotal_ = total;
    std::map<const ve::AudioSource*, std::uint64_t> seen;
    for (const ve::SceneObject* root : roots) visit(*root, seen);
    // Entries whose source is gone are dropped here, so the map does not grow as objects come and
    // go.
    std::erase_if(counts_, [](const auto& entry) { return !entry.second.first; });
}

void Sounds::visit(const ve::SceneObject& object, std::map<const ve::AudioSource*, std::uint64_t>& seen) {
    for (ve::AudioSource* source : object.getComponents<ve::AudioSource>()) {
        auto [it, made] = counts_.try_emplace(source, ve::Ref<ve::AudioSource>(source), 0);
        // The address of a removed source may come back as a new one.
        if (!made && !it->second.first) it->second = {ve::Ref<ve::AudioSource>(source), 0};
        // Several plays between two updates are heard once: a count going from 3 to 5 queues the
        // clip a single time and stores 5.
        if (source->playCount() > it->second.second) {
            it->second.second = source->playCount();
            if (!source->clip().empty()) play(source->clip());
        }
    }
    for (const ve::SceneObject* child : object.children()) visit(*child, seen);
}

void Sounds::play(const std::string& clip) {
    // Recorded before the device check, so started() also fills on a machine without audio.
    started_.push_back(clip);
    if (device_ == 0) return;
    const Clip& loaded = load(clip);
    if (loaded.broken || loaded.samples.empty()) return;
    const Uint32 bytesPerSecond =
        static_cast<Uint32>(spec_.freq) * spec_.channels * (SDL_AUDIO_BITSIZE(spec_.format) / 8);
    // Queued clips follow one another rather than mix. At 44100 Hz, two channels and 2 bytes a
    // sample, the limit is 176400 bytes; a longer backlog is dropped and the new clip starts it
    // afresh.
    if (SDL_GetQueuedAudioSize(device_) > bytesPerSecond * kMaxQueuedSeconds) SDL_ClearQueuedAudio(device_);
    SDL_QueueAudio(device_, loaded.samples.data(), static_cast<Uint32>(loaded.samples.size()));
}

const Sounds::Clip& Sounds::load(const std::string& clip) {
    auto [it, made] = clips_.try_emplace(clip);
    Clip& loaded = it->second;
    if (!made) return loaded;
    // Marked broken until the last step succeeds, so every early return leaves a cached failure
    // that is neither retried nor logged again.
    loaded.broken = true;
    if (auto safe = ve::content::checkRelativePath(clip); !safe) {
        ve::log::warning("The sound \"" + clip + "\" is refused: " + safe.error().message);
        return loaded;
    }
    const std::string path = ve::files::join(folder_, clip);
    SDL_AudioSpec fileSpec{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(path.c_str(), &fileSpec, &buffer, &length)) {
        ve::log::warning("The sound \"" + clip + "\" could not be read: " + SDL_GetError());
        return loaded;
    }
    SDL_AudioCVT convert;
    if (SDL_BuildAudioCVT(&convert, fileSpec.format, fileSpec.channels, fileSpec.freq, spec_.format, spec_.channels,
                          spec_.freq) < 0) {
        ve::log::warning("The sound \"" + clip + "\" cannot be played here: " + SDL_GetError());
        SDL_FreeWAV(buffer);
        return loaded;
    }
    // SDL converts in place, so the buffer needs room for the largest intermediate size. Mono
    // 16-bit data at 22050 Hz, for example, grows about fourfold as stereo at 44100 Hz.
    std::vector<std::uint8_t> samples(static_cast<std::size_t>(length) * static_cast<std::size_t>(convert.len_mult));
    std::memcpy(samples.data(), buffer, length);
    SDL_FreeWAV(buffer);
    convert.buf = samples.data();
    convert.len = static_cast<int>(length);
    if (convert.needed && SDL_ConvertAudio(&convert) != 0) {
        ve::log::warning("The sound \"" + clip + "\" cannot be played here: " + SDL_GetError());
        return loaded;
    }
    // Cuts the buffer to the bytes really produced; the spare room would otherwise be queued as
    // trailing silence or noise.
    samples.resize(static_cast<std::size_t>(convert.needed ? convert.len_cvt : static_cast<int>(length)));
    loaded.samples = std::move(samples);
    loaded.broken = false;
    return loaded;
}

}  // namespace veltra_desktop
