// What pedestrians cost a map frame: the whole frame of HarbourTown with 200 wandering pedestrians
// against the same map with none (its own pedestrians and walker groups removed), in one run, and
// the figure per pedestrian; and how long the navigation mesh of each map takes to build.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "core/data_saver.h"
#include "game_types.h"
#include "core/player.h"
#include "engine/content/content.h"
#include "engine/navigation/nav_mesh.h"
#include "engine/engine_types.h"
#include "engine/world.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/minimap.h"
#include "platform/navigation.h"
#include "platform/random.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/traffic.h"
#include "platform/vehicle.h"
#include "support/game.h"
#include "support/ratio.h"
#include "support/wanderers.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kPedestrians = 200;
// BM_NavMeshBuild takes an index into this array, so a new map also needs an Arg there and a
// higher bound in main's last loop.
const char* const kMaps[] = {"HarbourTown", "GreenHills"};

std::string& folder() {
    static std::string path;
    return path;
}

// A map scene with `count` wanderers in place of its own pedestrians.
struct MapWithPedestrians {
    // Settles for 300 frames, five seconds of game time, with a count of 0 as well, so both sides
    // of the comparison have run equally long.
    MapWithPedestrians(const char* map, int count) { bench::loadMapWithWanderers(world, map, count, 300); }

    ve::Engine world;
};

void BM_MapFrame(benchmark::State& state) {
    // The argument is the number of pedestrians; the map is fixed to the first one.
    MapWithPedestrians map(kMaps[0], static_cast<int>(state.range(0)));
    for (auto _ : state) map.world.frame(kFrame);
}

void BM_NavMeshBuild(benchmark::State& state) {
    MapWithPedestrians map(kMaps[state.range(0)], 0);
    // A reference into the map's world, so it must not outlive `map`.
    auto& navigation = map.world.extension<ve::detail::NavigationWorld>();
    for (auto _ : state) {
        navigation.rebuild();
        benchmark::DoNotOptimize(navigation.mesh());
    }
    state.SetLabel(kMaps[state.range(0)]);
    // Read after the timed loop; a missing mesh is reported as 0 polygons.
    state.counters["polygons"] = navigation.mesh() ? navigation.mesh()->polygonCount() : 0;
    state.counters["surfaces"] = static_cast<double>(navigation.surfaceCount());
}

// Arguments become part of the benchmark's name, "BM_MapFrame/0" and "BM_MapFrame/200", which main
// uses to look up the times.
BENCHMARK(BM_MapFrame)->Arg(0)->Arg(kPedestrians)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NavMeshBuild)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Leaves before the temporary folder is made, so there is nothing to clean up.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    folder() = bench::makeTempFolder();
    bench::startGame(folder());
    test::saveStarterProfile();

    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double without = reporter.time("BM_MapFrame/0");
    const double with = reporter.time("BM_MapFrame/" + std::to_string(kPedestrians));
    // Both runs are needed: a filtered-out one reads as 0 and would turn the difference into a
    // whole frame. With 100,000 ns without and 500,000 ns with, the figure is 400,000 / 200 =
    // 2,000 ns a pedestrian.
    if (without > 0 && with > 0) {
        std::printf("map frame: %.2f us without pedestrians, %.2f us with %d: %.0f ns a pedestrian\n", without / 1000.0,
                    with / 1000.0, kPedestrians, (with - without) / kPedestrians);
        // No goal is passed, so only the bare ratio is printed.
        reporter.printRatio("map frame with / without " + std::to_string(kPedestrians) + " pedestrians",
                            "BM_MapFrame/" + std::to_string(kPedestrians), "BM_MapFrame/0");
    }
    for (int m = 0; m < 2; ++m) {
        const double build = reporter.time("BM_NavMeshBuild/" + std::to_string(m));
        // From nanoseconds to milliseconds: 25,000,000 prints as 25.00 ms.
        if (build > 0) std::printf("navigation mesh build, %s: %.2f ms\n", kMaps[m], build / 1e6);
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder(), ignored);
    benchmark::Shutdown();
    return 0;
}
