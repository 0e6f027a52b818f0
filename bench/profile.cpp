// What saving and loading the profile costs against the file operations it cannot do without, on
// the same bytes, in the same run and folder: the save (serialise, ASCII, durable replace) against
// the same durable replace of the finished bytes, so only the serialising shows; the load (read,
// ASCII, parse into the records) against open, fstat and one read of the file. For a new profile
// and for one with 1,000 owned vehicles; each figure is the median of several repetitions.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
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
    const auto bytes = fileBytes(profileWith(static_cast<int>(state.range(0))));
    const std::string path = folder() + "/plain";
    for (auto _ : state) durableReplace(path, bytes);
}

void BM_SaveProfile(benchmark::State& state) {
    const Veltra::Player p = profileWith(static_cast<int>(state.range(0)));
    for (auto _ : state) DataSaver::saveData(p, "player");
}

// The save's own work without the file: the text and its ASCII bytes.
void BM_ProfileText(benchmark::State& state) {
    const Veltra::Player p = profileWith(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::string text = ve::json::toText(p, true);
        ve::ascii::encodeInPlace(text);
        benchmark::DoNotOptimize(text);
    }
}

void BM_RawRead(benchmark::State& state) {
    const std::string path = folder() + "/plain";
    durableReplace(path, fileBytes(profileWith(static_cast<int>(state.range(0)))));
    for (auto _ : state) benchmark::DoNotOptimize(rawRead(path));
}

void BM_LoadProfile(benchmark::State& state) {
    DataSaver::saveData(profileWith(static_cast<int>(state.range(0))), "player");
    for (auto _ : state) {
        auto loaded = DataSaver::loadData<Veltra::Player>("player");
        if (!loaded || !*loaded) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(loaded);
    }
}

// fsync waits on the disk, not the CPU: wall time is what counts. Runs swing on a shared machine,
// so each is repeated and the median kept.
constexpr int kRepetitions = 7;
BENCHMARK(BM_DurableReplace)->Arg(1)->Arg(1000)->UseRealTime()->Repetitions(kRepetitions)->ReportAggregatesOnly();
BENCHMARK(BM_SaveProfile)->Arg(1)->Arg(1000)->UseRealTime()->Repetitions(kRepetitions)->ReportAggregatesOnly();
BENCHMARK(BM_ProfileText)->Arg(1)->Arg(1000)->Repetitions(kRepetitions)->ReportAggregatesOnly();
BENCHMARK(BM_RawRead)->Arg(1)->Arg(1000)->UseRealTime()->Repetitions(kRepetitions)->ReportAggregatesOnly();
BENCHMARK(BM_LoadProfile)->Arg(1)->Arg(1000)->UseRealTime()->Repetitions(kRepetitions)->ReportAggregatesOnly();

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
        reporter.printRatio("save / durable replace of the same bytes (" + vehicles + ")",
                            std::string("BM_SaveProfile/") + n, std::string("BM_DurableReplace/") + n, 1.1);
        reporter.printRatio("load / raw read (" + vehicles + ")", std::string("BM_LoadProfile/") + n,
                            std::string("BM_RawRead/") + n, n == std::string("1") ? 1.5 : 10.0);
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder(), ignored);
    benchmark::Shutdown();
    return 0;
}
