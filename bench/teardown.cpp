// Leaving a scene of many root objects, against building it: both touch every object once, so
// the ratio stays near a small constant at every size when removal is linear, and grows with the
// size when it is not. Sizes 10,000 and 100,000; one component on each object.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/world.h"
#include "platform/log.h"
#include "support/ratio.h"

namespace bench {

class Quiet : public ve::Component {};

void buildRoots(ve::Engine& world, int count) {
    for (int i = 0; i < count; ++i) world.createObject("Root")->addComponent<Quiet>();
}

// The world, its build list and an empty scene to leave for; what the timed part needs ready.
struct Stage {
    Stage() {
        world.setBuildList({"Crowd", "Empty"});
        world.registerScene("Empty", [](ve::Engine&, std::string_view) { return ve::Result<void>(); });
    }
    ve::Engine world;
};

void BM_BuildRoots(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        {
            Stage stage;
            state.ResumeTiming();
            stage.world.beginBatch();
            buildRoots(stage.world, count);
            stage.world.runLifecycle(stage.world.endBatch());
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}

void BM_LeaveSceneOfRoots(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        {
            Stage stage;
            stage.world.registerScene("Crowd", [count](ve::Engine& w, std::string_view) {
                buildRoots(w, count);
                return ve::Result<void>();
            });
            stage.world.loadSceneNow("Crowd");
            state.ResumeTiming();
            stage.world.loadSceneNow("Empty");
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}

BENCHMARK(BM_BuildRoots)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LeaveSceneOfRoots)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace bench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    ve::log::setSink({});
    bench::RatioReporter reporter(bench::RatioReporter::Clock::Cpu);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* size : {"10000", "100000"}) {
        reporter.printRatio(std::string("leaving a scene of ") + size + " roots / building it",
                            std::string("BM_LeaveSceneOfRoots/") + size, std::string("BM_BuildRoots/") + size, 3.0);
    }
    benchmark::Shutdown();
    return 0;
}
