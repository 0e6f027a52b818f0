// What saving and loading the profile costs against the file operations it cannot do without, on
// the same bytes, in the same run and folder: the save (serialise, ASCII, durable replace) against
// the same durable replace of the finished bytes, so only the serialising shows; the load (read,
// ASCII, parse into the records) against open, fstat and one read of the file. For a new profile
// and for the largest one the catalogue allows (every vehicle and map owned, every achievement
// won), read from the content itself; each figure is the median of several repetitions.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "core/data_saver.h"
#include "core/player.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/text.h"
#include "support/ratio.h"

namespace {

std::string& folder() {
    static std::string path;
    return path;
}

using Json = nlohmann::json;

Json contentFile(const std::string& relative) {
    std::ifstream in(std::string(VELTRA_BENCH_CONTENT) + "/" + relative);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    Json parsed = Json::parse(text, nullptr, false, /*ignore_comments=*/true);
    if (parsed.is_discarded()) std::abort();
    return parsed;
}

// Every component of a type anywhere in a scene file.
void componentsOfType(const Json& node, const std::string& type, std::vector<Json>& found) {
    if (node.is_object()) {
        if (node.value("type", "") == type && node.contains("fields")) found.push_back(node["fields"]);
        for (const auto& [key, value] : node.items()) componentsOfType(value, type, found);
    } else if (node.is_array()) {
        for (const Json& value : node) componentsOfType(value, type, found);
    }
}

Veltra::Player newProfile() {
    Veltra::Player p;
    p.SetPlayerName("player");
    p.SetCurrentVehicle(1);
    p.SetCurrentMap(1);
    p.AddToPlayerVehicleList(Veltra::Vehicle("City Hopper", 1, 0, 300, 250, 300, 180, 100));
    p.AddToPlayerMapList(Veltra::Map("Harbour Town", 1, 0, "HarbourTown"));
    return p;
}

// Every vehicle of the catalogue, every map of the menu's map browser, every achievement.
Veltra::Player largestProfile() {
    Veltra::Player p;
    p.SetPlayerName("player");
    p.AddMoney(2147483647);
    p.SetCurrentVehicle(1);
    p.SetCurrentMap(1);
    const Json vehicles = contentFile("resources/Catalogue/Vehicles.json");
    for (const Json& entry : vehicles["fields"]["VehicleTemplates"]) {
        std::vector<Json> data;
        componentsOfType(contentFile("resources/" + entry["template"].get<std::string>() + ".json"),
                         "Veltra::VehicleData", data);
        for (const Json& v : data) {
            Veltra::Vehicle vehicle(v["VehicleName"], v["VehicleId"], v["Cost"], v["EnginePower"], v["Brakes"],
                                    v["Handling"], v["GasCapacity"], v["MaxDamage"]);
            // Every upgrade bought, so that each level has its most digits.
            for (int step = 0; step < 5; ++step) {
                vehicle.IncrementVehicleEngineLevel(1);
                vehicle.IncrementVehicleBrakesLevel(1);
                vehicle.IncrementVehicleHandlingLevel(1);
            }
            p.AddToPlayerVehicleList(vehicle);
        }
    }
    std::vector<Json> maps;
    componentsOfType(contentFile("scenes/MenuScene.json"), "Veltra::MapData", maps);
    for (const Json& m : maps) p.AddToPlayerMapList(Veltra::Map(m["MapName"], m["MapId"], m["Cost"], m["MapCodeName"]));
    const Json achievements = contentFile("resources/Catalogue/Achievements.json");
    for (const Json& entry : achievements["fields"]["Achievements"]) {
        const Json achievement = contentFile("resources/" + entry["asset"].get<std::string>() + ".json");
        p.AddAchievement(achievement["fields"]["AchievemenName"]);
    }
    if (p.GetPlayerVehicleList().size() < 2 || p.GetPlayerMapList().size() < 2 || p.GetAchievements().empty()) {
        std::abort();  // the catalogue moved: the benchmark would measure a small profile
    }
    return p;
}

// 0: a new profile; 1: the largest.
const Veltra::Player& profile(std::int64_t which) {
    static const Veltra::Player small = newProfile();
    static const Veltra::Player largest = largestProfile();
    return which == 0 ? small : largest;
}

std::vector<std::uint8_t> fileBytes(const Veltra::Player& p) { return ve::ascii::encode(ve::json::toText(p, true)); }

void durableReplace(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    if (!ve::files::writeAllBytes(path, bytes)) std::abort();
}

// The least a load can do: open, size, one read.
std::string rawRead(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) std::abort();
    struct stat info {};
    if (::fstat(fd, &info) != 0) std::abort();
    std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
    if (::read(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
    ::close(fd);
    return bytes;
}

void BM_DurableReplace(benchmark::State& state) {
    const auto bytes = fileBytes(profile(state.range(0)));
    const std::string path = folder() + "/plain";
    for (auto _ : state) durableReplace(path, bytes);
}

void BM_SaveProfile(benchmark::State& state) {
    const Veltra::Player& p = profile(state.range(0));
    for (auto _ : state) DataSaver::saveData(p, "player");
}

// The save's own work without the file: the text and its ASCII bytes.
void BM_ProfileText(benchmark::State& state) {
    const Veltra::Player& p = profile(state.range(0));
    for (auto _ : state) {
        std::string text = ve::json::toText(p, true);
        ve::ascii::encodeInPlace(text);
        benchmark::DoNotOptimize(text);
    }
}

void BM_RawRead(benchmark::State& state) {
    const std::string path = folder() + "/plain";
    durableReplace(path, fileBytes(profile(state.range(0))));
    for (auto _ : state) benchmark::DoNotOptimize(rawRead(path));
}

void BM_LoadProfile(benchmark::State& state) {
    DataSaver::saveData(profile(state.range(0)), "player");
    for (auto _ : state) {
        auto loaded = DataSaver::loadData<Veltra::Player>("player");
        if (!loaded || !*loaded) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(loaded);
    }
}

// fsync waits on the disk, not the CPU: wall time is what counts. Runs swing on a shared machine,
// so each is repeated and the median kept.
constexpr int kRepetitions = 7;
BENCHMARK(BM_DurableReplace)->Arg(0)->Arg(1)->UseRealTime()->Repetitions(kRepetitions)->ReportAggregatesOnly();
BENCHMARK(BM_SaveProfile)->Arg(0)->Arg(1)->UseRealTime()->Repetitions(kRepetitions)->ReportAggregatesOnly();
BENCHMARK(BM_ProfileText)->Arg(0)->Arg(1)->Repetitions(kRepetitions)->ReportAggregatesOnly();
BENCHMARK(BM_RawRead)->Arg(0)->Arg(1)->UseRealTime()->Repetitions(kRepetitions)->ReportAggregatesOnly();
BENCHMARK(BM_LoadProfile)->Arg(0)->Arg(1)->UseRealTime()->Repetitions(kRepetitions)->ReportAggregatesOnly();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    folder() = bench::makeTempFolder();
    ve::files::setPersistentDataPath(folder());
    ve::log::setSink({});

    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* n : {"0", "1"}) {
        const std::string which = std::string(n) == "0" ? "new profile" : "largest profile";
        reporter.printRatio("save / durable replace of the same bytes (" + which + ")",
                            std::string("BM_SaveProfile/") + n, std::string("BM_DurableReplace/") + n, 1.1);
        reporter.printRatio("load / raw read (" + which + ")", std::string("BM_LoadProfile/") + n,
                            std::string("BM_RawRead/") + n);
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder(), ignored);
    benchmark::Shutdown();
    return 0;
}
