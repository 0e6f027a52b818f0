// How fast the game plays without a window: the program itself, started as a player or a test
// script starts it, drives ten minutes of game time on each map with its own pedestrians and
// traffic. The figure is the time taken against the budget for ten minutes at 3,000 times real
// time (0.2 s), start-up and all, so at most 1x meets it. The budget is a fixed time rather than a
// baseline of the same run; the CPU time of the program is kept beside the wall time, since the
// wall time also holds the disk's flushes of the saves.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/ratio.h"

extern char** environ;

namespace {

constexpr double kDriveSeconds = 600.0;
constexpr double kTimesRealTime = 3000.0;

struct Map {
    const char* name;
    int id;
};
constexpr Map kMaps[] = {{"HarbourTown", 1}, {"GreenHills", 2}};

std::string& folder() {
    static std::string path;
    return path;
}

std::string scriptPath(const Map& map) { return folder() + "/drive_" + map.name + ".play"; }

// A starter profile that owns both maps, then into the map from the menu and ten minutes at a
// steady throttle with a little steering, so the bus goes round among the pedestrians and traffic.
std::string driveScript(const Map& map) {
    const std::string greenHills =
        map.id == 2 ? R"(,{\"MapName\":\"Green Hills\",\"MapCodeName\":\"GreenHills\",\"MapId\":2,\"Cost\":4000})" : "";
    std::string script = "frames 2\n";
    script += R"(profile set "{\"PlayerName\":\"player\",\"PlayerMoney\":20000,\"currentVehicle\":1,\"currentMap\":)" +
              std::to_string(map.id) +
              R"(,\"achievements\":[],\"vehiclesOwned\":[{\"VehicleName\":\"City Hopper\",\"VehicleId\":1,\"Cost\":0,)"
              R"(\"EnginePower\":300,\"Brakes\":250,\"Handling\":300,\"EnginePowerLevel\":1,\"BrakeLevel\":1,)"
              R"(\"HandlingLevel\":1,\"UpdateCost\":5000,\"GasCapacity\":180,\"MaxDamage\":100}],\"mapsOwned\":[)"
              R"({\"MapName\":\"Harbour Town\",\"MapCodeName\":\"HarbourTown\",\"MapId\":1,\"Cost\":0})" +
              greenHills + "]}\"\n";
    // The menu read the profile before it was set: a trip to the map and back reads it again.
    script += "press Canvas/MainMenu/StartButton\nframes 2\npress Canvas/MenuButton\nframes 2\n";
    script += "press Canvas/MainMenu/StartButton\nframes 2\n";
    script += "drive 0.5 0.1 0\nwait " + std::to_string(static_cast<int>(kDriveSeconds)) + "\nscene\nquit\n";
    return script;
}

double childCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// One headless run of the program in a fresh data folder; false when it did not end well or did
// not reach the map.
bool drive(const Map& map) {
    const std::string data = folder() + "/data";
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    const std::string log = folder() + "/drive.log";
    std::vector<std::string> args = {VELTRA_BINARY, "--headless", "--seed", "42", "--content", VELTRA_BENCH_CONTENT,
                                     "--data-dir", data, "--script", scriptPath(map)};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    std::ifstream in(log);
    std::string line;
    const std::string reached = std::string("scene: ") + map.name;
    int times = 0;
    while (std::getline(in, line)) times += line.rfind(reached, 0) == 0;
    return times == 1;
}

void BM_HeadlessDrive(benchmark::State& state) {
    const Map& map = kMaps[state.range(0)];
    double cpu = 0;
    for (auto _ : state) {
        const double cpuBefore = childCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        if (!drive(map)) state.SkipWithError("the drive did not end on the map");
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        cpu = childCpuSeconds() - cpuBefore;
    }
    state.counters["cpu_s"] = cpu;
    state.SetLabel(map.name);
}

}  // namespace

BENCHMARK(BM_HeadlessDrive)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3)->Repetitions(3);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    folder() = bench::makeTempFolder();
    for (const Map& map : kMaps) std::ofstream(scriptPath(map)) << driveScript(map);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double budgetNs = kDriveSeconds / kTimesRealTime * 1e9;
    for (std::size_t i = 0; i < std::size(kMaps); ++i) {
        const std::string name = "BM_HeadlessDrive/" + std::to_string(i);
        const double ns = reporter.time(name);
        if (ns <= 0) continue;
        std::printf("ratio ten minutes on %s against 1/3000 of real time: %.2fx (goal: at most 1x)\n", kMaps[i].name,
                    ns / budgetNs);
        std::printf("ten minutes on %s: %.0fx real time (goal: at least 3000x)\n", kMaps[i].name,
                    kDriveSeconds / (ns / 1e9));
    }
    benchmark::Shutdown();
    std::filesystem::remove_all(folder());
    return 0;
}
