// What a map frame costs as the number of halts grows (N = 10, 100, 1,000): the whole frame of a
// running map scene (physics, the bus driving a circle, traffic, the repeating near check every
// second), and the near check alone against a plain loop over the same halt positions, in one run.
// The scene is generated in a temporary content folder that borrows the game's resources.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "core/data_saver.h"
#include "game_types.h"
#include "drive/map_scene_manager.h"
#include "drive/quest_manager.h"
#include "engine/content/content.h"
#include "engine/engine_types.h"
#include "engine/world.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/minimap.h"
#include "platform/random.h"
#include "platform/traffic.h"
#include "platform/vehicle.h"
#include "support/game.h"
#include "support/ratio.h"

namespace {

using nlohmann::json;

// Simulated seconds handed to each world.frame call: 60 frames make one second of game time,
// however long they take to run.
constexpr double kFrame = 1.0 / 60.0;
// Wider spacing than this thins out the halts near the bus. At 40 units apart, a circle of radius
// 70 covers about ten grid cells (pi * 70 * 70 / 1600), so the number of halts in reach stays
// about the same while N grows from 100 to 1,000.
constexpr float kSpacing = 40.0f;

// Empty until main assigns it, which has to happen before writeContent or a RunningMap builds a
// path from it.
std::string& folder() {
    static std::string path;
    return path;
}

// The result is not yet a finished scene node: "spawns" is only a carrier that sceneWith moves
// into a separate object. That object gets the halt's id plus "s", so halt 7 is "halt7" and its
// spawnPointsGO field refers to "halt7s".
json haltNode(int i, float x, float z) {
    const std::string id = "halt" + std::to_string(i);
    json spawns = json::array();
    // The five points share x = 5.5 and take z = -4, -2, 0, 2 and 4.
    for (int k = 0; k < 5; ++k) spawns.push_back({{"name", "Spawn"}, {"transform", {{"position", {5.5, 0, -4 + 2 * k}}}}});
    return {{"name", "Halt"}, {"id", id}, {"active", false}, {"tag", "Halt"},
            {"transform", {{"position", {x, 0, z}}}},
            {"components", {{{"type", "Veltra::QuestPoint"},
                             {"fields", {{"spawnPointsGO", {{"object", id + "s"}}}, {"Spawned", {{"object", id}}}}}},
                            {{"type", "ve::BoxCollider"}, {"fields", {{"isTrigger", true}, {"size", {10, 3, 8}}}}}}},
            {"children", json::array()},
            {"spawns", spawns}};
}

// A square of N halts around the middle, where the bus drives a circle.
json sceneWith(int halts) {
    // The smallest square that holds every halt: 10 gives side 4, 100 gives 10 and 1,000 gives 32.
    // Cells left over in the last rows stay empty.
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(halts))));
    json haltList = json::array();
    json spawnList = json::array();
    for (int i = 0; i < halts; ++i) {
        // The remainder picks the column and the integer quotient below picks the row. With side
        // 4, halt 5 is in column 1 and row 1, so x and z are both (1 - 2) * 40 = -40.
        const float x = (static_cast<float>(i % side) - static_cast<float>(side) / 2) * kSpacing;
        const float z = (static_cast<float>(i / side) - static_cast<float>(side) / 2) * kSpacing;
        json h = haltNode(i, x, z);
        // Placed at the halt's own position, because the spawn points inside carry offsets from
        // the halt rather than places on the map.
        spawnList.push_back({{"name", "Spawns"}, {"id", h["id"].get<std::string>() + "s"},
                             {"transform", {{"position", {x, 0, z}}}}, {"children", h["spawns"]}});
        // Only after the copy above: the points now belong to the spawn object, and the halt goes
        // into the scene without them.
        h.erase("spawns");
        h.erase("children");
        haltList.push_back(h);
    }
    json loop = json::array();
    for (int k = 0; k < 4; ++k) {
        // The corners come out in driving order round a square of side 60: (30, -30), (30, 30),
        // (-30, 30), (-30, -30) as x and z.
        loop.push_back({{"name", "Waypoint"}, {"transform", {{"position", {(k < 2 ? 30 : -30), 0.5, (k % 3 == 0 ? -30 : 30)}}}}});
    }
    json objects = json::array();
    // The fields refer to other objects by id, so "traffic" and "spawn" must match the ids given
    // further down.
    objects.push_back({{"name", "MapSceneManager"}, {"components", {{{"type", "Veltra::MapSceneManager"}, {"fields", {
        {"traffic", {{"component", "traffic"}}}, {"spawnPoint", {{"object", "spawn"}}},
        {"vehicleListSO", {{"asset", "Catalogue/Vehicles"}}}, {"passengerListSO", {{"asset", "Catalogue/Passengers"}}}}}}}}});
    objects.push_back({{"name", "SpawnPoint"}, {"id", "spawn"}, {"transform", {{"position", {0, 0.5, -20}}}}});
    // BM_PlainDistanceLoop repeats the 70 as a literal; change both together or the two benchmarks
    // no longer decide the same thing.
    objects.push_back({{"name", "QuestManager"}, {"components", {{{"type", "QuestManager"}, {"fields", {
        {"PlayerDistanceToActivate", 70.0}, {"PlayerDistanceRefreshRate", 1.0}, {"HaltsGO", {{"object", "halts"}}}}}}}}});
    // RunningMap finds this root by its name to collect the halt positions.
    objects.push_back({{"name", "Halts"}, {"id", "halts"}, {"children", haltList}});
    objects.push_back({{"name", "HaltSpawnPoints"}, {"children", spawnList}});
    objects.push_back({{"name", "Traffic"}, {"components", {{{"type", "ve::TrafficSystem"}, {"id", "traffic"}, {"fields", {
        {"carTemplates", {{{"template", "Traffic/Hatchback"}}}}, {"waypoints", {{"object", "loop"}}}, {"carCount", 4}}}}}},
        {"children", {{{"name", "Loop"}, {"id", "loop"}, {"children", loop}}}}});
    return {{"objects", objects}};
}

void writeContent() {
    namespace fs = std::filesystem;
    fs::create_directories(folder() + "/content/scenes");
    // The link target is made absolute because a relative one would be resolved from the temporary
    // folder, not from the working directory.
    fs::create_symlink(fs::absolute(VELTRA_BENCH_CONTENT "/resources"), folder() + "/content/resources");
    json build = {{"scenes", json::array()}};
    for (int n : {10, 100, 1000}) {
        const std::string name = "Halts" + std::to_string(n);
        // RunningMap builds the same "Halts" + N name to load the scene, so the sizes here must
        // cover every Arg registered below.
        build["scenes"].push_back({{"name", name}, {"file", "scenes/" + name + ".json"}});
        std::ofstream(folder() + "/content/scenes/" + name + ".json") << sceneWith(n).dump();
    }
    std::ofstream(folder() + "/content/build.json") << build.dump();

    test::saveStarterProfile();
}

// A running map of N halts with the bus driving a circle.
struct RunningMap {
    // Each failed step aborts, so that an empty map or one without a bus is never timed.
    explicit RunningMap(int haltCount) {
        if (!ve::content::install(world, folder() + "/content")) std::abort();
        world.loadSceneNow("Halts" + std::to_string(haltCount));
        if (world.activeSceneName().empty()) std::abort();
        world.frame(kFrame);
        Veltra::MapSceneManager* manager = Veltra::MapSceneManager::Instance();
        ve::SceneObject* bus = manager ? manager->GetPlayerVehicle() : nullptr;
        if (!bus) std::abort();
        // Set once and not touched again, so the same input holds through the settling frames and
        // the timed ones.
        bus->getComponent<ve::VehicleController>()->setInput(0.6f, 0.5f, 0.0f);
        // 120 frames are two seconds of game time, twice the check's refresh interval of 1.0.
        for (int i = 0; i < 120; ++i) world.frame(kFrame);  // past the first checks and placements
        quest = nullptr;
        for (ve::SceneObject* root : world.roots()) {
            if (auto* q = root->getComponent<QuestManager>()) quest = q;
        }
        halts.clear();
        for (ve::SceneObject* root : world.roots()) {
            if (root->name() != "Halts") continue;
            // Copied out once, so the plain loop reads a flat array and never walks scene objects.
            for (ve::SceneObject* h : root->children()) halts.push_back(h->position());
        }
        busObject = bus;
    }

    // Owns the scene; quest and busObject only point into it and are valid no longer than this
    // struct.
    ve::Engine world;
    QuestManager* quest = nullptr;
    ve::SceneObject* busObject = nullptr;
    std::vector<ve::Vec3> halts;
};

void BM_MapFrame(benchmark::State& state) {
    RunningMap map(static_cast<int>(state.range(0)));
    // One iteration is one frame, so a check that comes once a second is averaged over about 60
    // iterations. Building the map above is not timed.
    for (auto _ : state) map.world.frame(kFrame);
}

void BM_QuestCheck(benchmark::State& state) {
    RunningMap map(static_cast<int>(state.range(0)));
    // Called directly without stepping the world, so the bus stays where the settling frames left
    // it.
    for (auto _ : state) map.quest->PlayerNearCheck();
}

// The same decision as the near check, written as a plain loop over the halts' positions.
void BM_PlainDistanceLoop(benchmark::State& state) {
    RunningMap map(static_cast<int>(state.range(0)));
    // One byte per halt; a vector of bool would pack bits and add masking to the baseline.
    std::vector<char> on(map.halts.size());
    for (auto _ : state) {
        const ve::Vec3 bus = map.busObject->position();
        for (std::size_t i = 0; i < map.halts.size(); ++i) on[i] = ve::distance(map.halts[i], bus) < 70.0f;
        // Nothing reads the results, so without these two calls the compiler could drop the loop.
        benchmark::DoNotOptimize(on.data());
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_MapFrame)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QuestCheck)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_PlainDistanceLoop)->Arg(10)->Arg(100)->Arg(1000);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // The folder comes first, since startGame makes it the data path and writeContent fills it.
    folder() = bench::makeTempFolder();
    bench::startGame(folder());
    writeContent();

    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* n : {"10", "100", "1000"}) {
        const double frame = reporter.time(std::string("BM_MapFrame/") + n);
        // Times are in nanoseconds: 50,000 at N = 100 prints as 50.00 us a frame and 500.0 ns a
        // halt. A benchmark left out by a filter has time 0 and is skipped.
        if (frame > 0) std::printf("map frame, N = %s: %.2f us a frame, %.1f ns a halt\n", n, frame / 1000.0, frame / std::stod(n));
        // The goal of 3.0 is only printed; missing it does not change the exit code.
        reporter.printRatio(std::string("near check / plain distance loop (N = ") + n + ")",
                            std::string("BM_QuestCheck/") + n, std::string("BM_PlainDistanceLoop/") + n, 3.0);
    }
    std::error_code ignored;
    // Removes the resources link itself, not the folder it points to. The error code keeps a
    // failed removal from throwing.
    std::filesystem::remove_all(folder(), ignored);
    benchmark::Shutdown();
    return 0;
}
