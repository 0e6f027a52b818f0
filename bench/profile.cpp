// What saving and loading the profile costs against the plain file operations on the same bytes,
// in the same run and folder: the save (serialise, ASCII, durable atomic replace) against a plain
// write plus fsync, the load (read, ASCII, parse) against a plain read; for a new profile and for
// one with 1,000 owned vehicles.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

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

Veltra::Player profileWith(int vehicles) {
    Veltra::Player p;
    p.SetPlayerName("player");
    p.AddMoney(123456);
    p.SetCurrentVehicle(1);
    p.SetCurrentMap(1);
    for (int i = 1; i <= vehicles; ++i) {
        p.AddToPlayerVehicleList(Veltra::Vehicle("Vehicle " + std::to_string(i), i, 1000 * i, 300, 250, 200, 120, 100));
    }
    p.AddToPlayerMapList(Veltra::Map("Harbour Town", 1, 0, "HarbourTown"));
    return p;
}

std::vector<std::uint8_t> fileBytes(const Veltra::Player& p) { return ve::ascii::encode(ve::json::toText(p, true)); }

void plainDurableWrite(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) std::abort();
    if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
    ::fsync(fd);
    ::close(fd);
}

std::string plainRead(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void BM_PlainWriteFsync(benchmark::State& state) {
    const auto bytes = fileBytes(profileWith(static_cast<int>(state.range(0))));
    const std::string path = folder() + "/plain";
    for (auto _ : state) plainDurableWrite(path, bytes);
}

void BM_SaveProfile(benchmark::State& state) {
    const Veltra::Player p = profileWith(static_cast<int>(state.range(0)));
    for (auto _ : state) DataSaver::saveData(p, "player");
}

void BM_PlainRead(benchmark::State& state) {
    const std::string path = folder() + "/plain";
    plainDurableWrite(path, fileBytes(profileWith(static_cast<int>(state.range(0)))));
    for (auto _ : state) benchmark::DoNotOptimize(plainRead(path));
}

void BM_LoadProfile(benchmark::State& state) {
    DataSaver::saveData(profileWith(static_cast<int>(state.range(0))), "player");
    for (auto _ : state) {
        auto loaded = DataSaver::loadData<Veltra::Player>("player");
        if (!loaded || !*loaded) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(loaded);
    }
}

// fsync waits on the disk, not the CPU: wall time is what counts.
BENCHMARK(BM_PlainWriteFsync)->Arg(1)->Arg(1000)->UseRealTime();
BENCHMARK(BM_SaveProfile)->Arg(1)->Arg(1000)->UseRealTime();
BENCHMARK(BM_PlainRead)->Arg(1)->Arg(1000)->UseRealTime();
BENCHMARK(BM_LoadProfile)->Arg(1)->Arg(1000)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    folder() = bench::makeTempFolder();
    ve::files::setPersistentDataPath(folder());
    ve::log::setSink({});

    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* n : {"1", "1000"}) {
        const std::string vehicles = std::string(n) == "1" ? "new profile" : "1,000 vehicles";
        reporter.printRatio("save / plain write+fsync (" + vehicles + ")", std::string("BM_SaveProfile/") + n,
                            std::string("BM_PlainWriteFsync/") + n, 1.5);
        reporter.printRatio("load / plain read (" + vehicles + ")", std::string("BM_LoadProfile/") + n,
                            std::string("BM_PlainRead/") + n, 3.0);
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder(), ignored);
    benchmark::Shutdown();
    return 0;
}
