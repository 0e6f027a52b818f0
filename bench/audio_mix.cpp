// What mixing costs per second of sound, at 44.1 kHz stereo with all 16 channels busy: the two
// music channels in the middle of a crossfade and 14 loops, each read at a pitch by its effect.
//
// SDL's disk audio driver, writing to /dev/null with no delay, asks the mixer for buffer after
// buffer as fast as it fills them, so the audio thread does nothing but the audio callback (and
// a write that goes nowhere). Each iteration waits for one second of sound to be mixed; its wall
// time is the callback's cost per second of sound, as a share of one core (goal: under 1%). The
// baseline is the same device with nothing playing: the callback's fixed cost.

#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "desktop/sound.h"
#include "engine/audio/audio_board.h"
#include "engine/world.h"
#include "support/ratio.h"

namespace {

using veltra_desktop::kMixRate;

constexpr std::uint64_t kBytesPerSecond = static_cast<std::uint64_t>(kMixRate) * 2 * sizeof(Sint16);

// Bytes the mixer has produced, counted after each buffer by SDL_mixer's post-mix hook.
struct Produced {
    std::mutex mutex;
    std::condition_variable more;
    std::uint64_t bytes = 0;
};

Produced& produced() {
    static Produced p;
    return p;
}

void countMixed(void*, Uint8*, int length) {
    Produced& p = produced();
    {
        std::lock_guard lock(p.mutex);
        p.bytes += static_cast<std::uint64_t>(length);
    }
    p.more.notify_one();
}

void useDiskDriver() {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
}

// Waits for a second of sound per iteration and reports its wall time.
void mixSeconds(benchmark::State& state) {
    Produced& p = produced();
    for (auto _ : state) {
        std::unique_lock lock(p.mutex);
        const std::uint64_t until = p.bytes + kBytesPerSecond;
        const auto start = std::chrono::steady_clock::now();
        p.more.wait(lock, [&] { return p.bytes >= until; });
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        state.counters["core_percent"] += 100.0 * took.count();
    }
    state.counters["core_percent"] /= static_cast<double>(state.iterations());
}

// Mixes with `busy` set: all 16 channels playing, or none.
void mixWith(benchmark::State& state, bool busy) {
    useDiskDriver();
    ve::Engine world;
    veltra_desktop::Sounds sounds(std::string(VELTRA_BENCH_CONTENT) + "/resources");
    if (!sounds.open()) {
        state.SkipWithError("the disk audio driver could not be opened");
        return;
    }
    if (busy) {
        auto& board = ve::detail::AudioBoard::of(world);
        auto frames = [&](int n) {
            for (int i = 0; i < n; ++i) {
                world.frame(1.0 / 60.0);
                sounds.update(world);
            }
        };
        board.setMusic("Music/Menu.wav");
        frames(90);
        board.setMusic("Music/Map.wav");
        frames(45);  // halfway through the crossfade, which holds while no frame runs
        const char* loops[] = {"Engine", "Street", "Horn", "Pump", "Brake", "Door", "Chime", "Till",
                               "Impact", "Notice", "Achievement", "WindowOpen", "WindowClose", "AdReady"};
        float pitch = 0.8f;
        for (const char* name : loops) {
            board.setLoop(std::string("Sounds/") + name + ".wav", 0.5f, pitch, ve::audio::Kind::Street);
            pitch += 0.1f;
        }
        sounds.update(world);
        int playing = 0;
        for (const auto& channel : sounds.channels()) playing += channel.role != veltra_desktop::Sounds::Role::None;
        if (playing != veltra_desktop::kMixChannels) {
            state.SkipWithError("not every channel is playing");
            return;
        }
    }
    Mix_SetPostMix(countMixed, nullptr);
    mixSeconds(state);
    Mix_SetPostMix(nullptr, nullptr);
}

void BM_MixSixteenChannels(benchmark::State& state) { mixWith(state, true); }
void BM_MixNothing(benchmark::State& state) { mixWith(state, false); }

BENCHMARK(BM_MixSixteenChannels)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_MixNothing)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.printRatio("16 channels mixed / nothing mixed, per second of sound", "BM_MixSixteenChannels",
                        "BM_MixNothing");
    const double share = reporter.time("BM_MixSixteenChannels") / 1e9 * 100.0;
    if (share > 0) std::printf("mixing 16 channels: %.3f%% of one core at 44.1 kHz stereo (goal: under 1%%)\n", share);
    return 0;
}
