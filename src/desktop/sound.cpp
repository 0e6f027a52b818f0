/*
 * Plays what the world's audio board asks for through SDL_mixer. Each update compares the board
 * with the channel slots: music crossfades between two channels of its own, loops and one-shots
 * share the rest, and one last pass sets pauses and volumes. A loop's pitch comes from an effect
 * that writes resampled frames over the channel's output. Clips are loaded on first use and kept
 * until the destructor. If no device opens, the object still works but stays silent.
 */
#include "desktop/sound.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_board.h"
#include "engine/content/content.h"
#include "platform/files.h"
#include "platform/log.h"

namespace veltra_desktop {

namespace {

using ve::audio::Kind;
using ve::detail::AudioBoard;

constexpr int kBufferFrames = 1024;
// Long enough to hear one piece give way to the next, short enough not to drag a scene change.
constexpr double kCrossfadeSeconds = 1.5;

// MIX_MAX_VOLUME is 128, so 0.5 becomes 64; values out of range are clamped first.
int mixVolume(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

}  // namespace

// ---- PitchedLoop ----

void PitchedLoop::render(Sint16* out, std::size_t frames) {
    if (count_ == 0) {
        std::fill(out, out + frames * 2, Sint16{0});
        return;
    }
    // Read once, so a whole buffer plays at one speed. At pitch 1.5 the positions run 0, 1.5, 3,
    // and the second output frame is the mean of frames 1 and 2.
    const double step = pitch();
    const double count = static_cast<double>(count_);
    double position = position_;
    for (std::size_t f = 0; f < frames; ++f) {
        const auto i = static_cast<std::size_t>(position);
        // The last frame blends into the first, so the seam of the loop is not heard as a click.
        const std::size_t j = i + 1 < count_ ? i + 1 : 0;
        const float frac = static_cast<float>(position - static_cast<double>(i));
        for (std::size_t side = 0; side < 2; ++side) {
            const float a = frames_[i * 2 + side];
            const float b = frames_[j * 2 + side];
            out[f * 2 + side] = static_cast<Sint16>(a + (b - a) * frac);
        }
        position += step;
        // A single subtraction is enough as long as the pitch is no larger than the number of
        // frames.
        if (position >= count) position -= count;
    }
    // Kept with its fraction, so the next buffer carries on exactly where this one stopped.
    position_ = position;
}

// SDL_mixer calls this while mixing and gives the length in bytes: at 4 bytes for a stereo frame,
// 4096 bytes are 1024 frames. What the channel itself played is overwritten; it only keeps the
// effect running.
void PitchedLoop::effect(int, void* stream, int length, void* self) {
    const std::size_t frames = static_cast<std::size_t>(length) / (2 * sizeof(Sint16));
    static_cast<PitchedLoop*>(self)->render(static_cast<Sint16*>(stream), frames);
}

// ---- Sounds ----

Sounds::Sounds(std::string resourcesFolder) : folder_(std::move(resourcesFolder)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        ve::log::warning(std::string("No sound: the audio could not start: ") + SDL_GetError());
        return;
    }
    // Apart from open_, because the audio subsystem must be shut down again even when no device
    // could be opened.
    started_audio_ = true;
    // No format changes allowed: SDL converts for the device, and the loops' pitch effect can
    // count on signed 16-bit stereo.
    if (Mix_OpenAudioDevice(kMixRate, AUDIO_S16SYS, 2, kBufferFrames, nullptr, 0) != 0) {
        ve::log::warning(std::string("No sound: no audio device could be opened: ") + Mix_GetError());
        return;
    }
    open_ = true;
    Mix_AllocateChannels(kMixChannels);
    // Only this class picks channels, but SDL_mixer should never hand the music's to anyone.
    Mix_ReserveChannels(kMusicChannels);
}

Sounds::~Sounds() {
    if (open_) {
        Mix_HaltChannel(-1);  // also takes every effect off, before the loops they read go
        for (auto& [clip, chunk] : clips_) {
            // A clip that was refused or could not be read stays in the map as null.
            if (chunk) Mix_FreeChunk(chunk);
        }
        Mix_CloseAudio();
    }
    if (started_audio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* Sounds::load(const std::string& clip) {
    // The null goes in before loading, so a clip that fails is remembered: it is not tried again
    // and its warning appears once.
    auto [it, made] = clips_.try_emplace(clip, nullptr);
    if (!made) return it->second;
    if (auto safe = ve::content::checkRelativePath(clip); !safe) {
        ve::log::warning("The sound \"" + clip + "\" is refused: " + safe.error().message);
        return nullptr;
    }
    const std::string path = ve::files::join(folder_, clip);
    // Opened here rather than by Mix_LoadWAV, whose error for a missing file says nothing useful.
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    it->second = file ? Mix_LoadWAV_RW(file, /*freesrc=*/1) : nullptr;
    if (!it->second) ve::log::warning("The sound \"" + clip + "\" could not be read: " + Mix_GetError());
    return it->second;
}

int Sounds::freeChannel() const {
    for (int c = kMusicChannels; c < kMixChannels; ++c) {
        // Both must hold: a slot may have a role while its channel is silent, and a channel may
        // play before its slot has a role.
        if (channels_[static_cast<std::size_t>(c)].role == Role::None && !Mix_Playing(c)) return c;
    }
    return -1;
}

void Sounds::stop(int channel) {
    Channel& slot = channels_[static_cast<std::size_t>(channel)];
    // Halting takes the channel's effects off under the audio lock, so the loop can go after it.
    if (open_) Mix_HaltChannel(channel);
    slot = Channel{};
}

void Sounds::update(ve::Engine& world) {
    AudioBoard& board = AudioBoard::of(world);
    const bool quiet = board.streetQuiet();
    const bool applicationPaused = board.applicationPaused();
    // Taken before the device check, so shots do not pile up on the board when there is no sound.
    std::vector<ve::detail::AudioShot> shots = board.takeShots();
    if (!open_) {
        for (const auto& shot : shots) started_.push_back(shot.clip);
        return;
    }
    // A one-shot that has ended frees its channel.
    for (int c = kMusicChannels; c < kMixChannels; ++c) {
        // A paused channel still counts as playing, so a hushed one-shot keeps its place until it
        // can finish.
        if (channels_[static_cast<std::size_t>(c)].role == Role::Shot && !Mix_Playing(c)) stop(c);
    }
    // The order matters: loops that are no longer wanted free their channels before the shots look
    // for one, and new sounds start at volume 0 and get their real volume and pause state in the
    // last step.
    updateMusic(board.music(), world.unscaledDeltaTime(), quiet);
    updateLoops(board.loops());
    playShots(std::move(shots), quiet);
    applyPausesAndVolumes(applicationPaused, quiet, board.volumes());
}

void Sounds::updateMusic(const std::string& wanted, double seconds, bool paused) {
    Channel& current = channels_[static_cast<std::size_t>(musicChannel_)];
    if (current.clip != wanted && !wanted.empty()) {
        // The two music channels take turns. If the other one is still fading out an older piece,
        // that piece is cut off here.
        const int next = 1 - musicChannel_;
        stop(next);
        // If the new piece cannot be loaded or started, the old one still fades out below, as it
        // is no longer the wanted one.
        if (Mix_Chunk* chunk = load(wanted)) {
            Channel& slot = channels_[static_cast<std::size_t>(next)];
            Mix_Volume(next, 0);
            if (Mix_PlayChannel(next, chunk, -1) == next) {
                slot.role = Role::Music;
                slot.clip = wanted;
                slot.volume = 1.0f;
                slot.fade = 0.0f;
                started_.push_back(wanted);
                musicChannel_ = next;
            }
        }
    }
    // Paused music holds its place in the crossfade too.
    if (paused) return;
    // A frame of 0.15 seconds moves the fade by 0.1.
    const float step = static_cast<float>(seconds / kCrossfadeSeconds);
    for (int c = 0; c < kMusicChannels; ++c) {
        Channel& slot = channels_[static_cast<std::size_t>(c)];
        if (slot.role != Role::Music) continue;
        // With an empty wanted name no slot matches, so the music fades to silence and its channel
        // is then freed.
        const bool wantedHere = c == musicChannel_ && slot.clip == wanted;
        slot.fade = std::clamp(slot.fade + (wantedHere ? step : -step), 0.0f, 1.0f);
        if (!wantedHere && slot.fade <= 0.0f) stop(c);
    }
}

void Sounds::updateLoops(const std::map<std::string, ve::detail::AudioLoop, std::less<>>& loops) {
    // Running loops are stopped or adjusted first, which frees channels for the new ones started
    // after.
    for (int c = kMusicChannels; c < kMixChannels; ++c) {
        Channel& slot = channels_[static_cast<std::size_t>(c)];
        if (slot.role != Role::Loop) continue;
        auto it = loops.find(slot.clip);
        if (it == loops.end()) {
            stop(c);
            continue;
        }
        slot.volume = it->second.volume;
        slot.kind = it->second.kind;
        slot.pitched->setPitch(it->second.pitch);
    }
    for (const auto& [clip, loop] : loops) {
        const bool playing = std::any_of(channels_.begin(), channels_.end(), [&clip = clip](const Channel& slot) {
            return slot.role == Role::Loop && slot.clip == clip;
        });
        if (!playing) startLoop(clip, loop);
    }
}

void Sounds::startLoop(const std::string& clip, const ve::detail::AudioLoop& loop) {
    Mix_Chunk* chunk = load(clip);
    const int c = freeChannel();
    // With every channel busy nothing is recorded, so the next update finds the loop not playing
    // and tries again.
    if (!chunk || c < 0) return;
    Channel& slot = channels_[static_cast<std::size_t>(c)];
    // The device format is fixed, so the chunk's bytes are read as 16-bit stereo, 4 bytes to a
    // frame.
    slot.pitched = std::make_unique<PitchedLoop>(reinterpret_cast<const Sint16*>(chunk->abuf),
                                                 chunk->alen / (2 * sizeof(Sint16)));
    slot.pitched->setPitch(loop.pitch);
    // The effect goes on before the channel starts, so not one buffer is heard at the wrong pitch.
    Mix_Volume(c, 0);
    // Registering returns 0 on failure. Either failure ends in stop, which also clears the
    // PitchedLoop from the slot; -1 repeats the chunk without end.
    if (Mix_RegisterEffect(c, PitchedLoop::effect, nullptr, slot.pitched.get()) == 0 ||
        Mix_PlayChannel(c, chunk, -1) != c) {
        stop(c);
        return;
    }
    slot.role = Role::Loop;
    slot.clip = clip;
    slot.kind = loop.kind;
    slot.volume = loop.volume;
    started_.push_back(clip);
}

void Sounds::playShots(std::vector<ve::detail::AudioShot> shots, bool streetQuiet) {
    for (const ve::detail::AudioShot& shot : shots) {
        // Dropped, not delayed: the shot has already left the board and would come too late after
        // the pause.
        if (shot.kind == Kind::Street && streetQuiet) continue;
        Mix_Chunk* chunk = load(shot.clip);
        const int c = freeChannel();
        // Every channel busy: this one is not heard, which a player cannot tell in the din.
        if (!chunk || c < 0) continue;
        Mix_Volume(c, 0);
        if (Mix_PlayChannel(c, chunk, 0) != c) continue;
        Channel& slot = channels_[static_cast<std::size_t>(c)];
        slot.role = Role::Shot;
        slot.clip = shot.clip;
        slot.kind = shot.kind;
        slot.volume = shot.volume;
        started_.push_back(shot.clip);
    }
}

void Sounds::applyPausesAndVolumes(bool applicationPaused, bool streetQuiet, const ve::detail::AudioVolumes& volumes) {
    for (int c = 0; c < kMixChannels; ++c) {
        const Channel& slot = channels_[static_cast<std::size_t>(c)];
        if (slot.role == Role::None) continue;
        const bool music = slot.role == Role::Music;
        // An application pause hushes every channel; a quiet street hushes only the music and
        // street sounds, so other kinds play on.
        const bool hushed = applicationPaused || (streetQuiet && (music || slot.kind == Kind::Street));
        if (hushed && !Mix_Paused(c)) Mix_Pause(c);
        if (!hushed && Mix_Paused(c)) Mix_Resume(c);
        // Set on paused channels too, so they resume at the right level. Music at volume 1,
        // halfway through its fade, under a music setting of 0.8 comes to 0.4, or 51 of 128.
        Mix_Volume(c, mixVolume(slot.volume * slot.fade * (music ? volumes.music : volumes.effects)));
    }
}

std::vector<Sounds::ChannelView> Sounds::channels() const {
    std::vector<ChannelView> views;
    for (int c = 0; c < kMixChannels; ++c) {
        const Channel& slot = channels_[static_cast<std::size_t>(c)];
        ChannelView view;
        view.role = slot.role;
        view.clip = slot.clip;
        view.pitch = slot.pitched ? slot.pitched->pitch() : 1.0f;
        if (open_) {
            // A volume of -1 only asks for the current value and changes nothing.
            view.volume = Mix_Volume(c, -1);
            view.paused = Mix_Paused(c) != 0;
        }
        views.push_back(std::move(view));
    }
    return views;
}

}  // namespace veltra_desktop
