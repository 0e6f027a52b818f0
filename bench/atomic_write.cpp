// What the crash safety of files::writeAllBytes costs: a 4 KB save written atomically (temporary
// file, fsync, rename, folder fsync) against the plain open/write/fsync/close of the same bytes,
// both in the same run and folder so the ratio holds on a noisy or slow disk.
// The folder is VELTRA_BENCH_DIR if set (to measure a particular disk), else the system temp folder.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/files.h"

namespace {

const std::vector<std::uint8_t>& payload() {
    static const std::vector<std::uint8_t> bytes = [] {
        std::vector<std::uint8_t> data(4096);
        for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 31 + 7);
        return data;
    }();
    return bytes;
}

std::string& benchFolder() {
    static std::string folder;
    return folder;
}

std::string makeBenchFolder() {
    const char* chosen = std::getenv("VELTRA_BENCH_DIR");
    const std::filesystem::path base = chosen ? std::filesystem::path(chosen) : std::filesystem::temp_directory_path();
    std::string pattern = (base / "veltra-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    return pattern;
}

bool plainWrite(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool written = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    const bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && written && synced;
}

void BM_PlainWriteFsync4K(benchmark::State& state) {
    const std::string path = ve::files::join(benchFolder(), "plain.bin");
    for (auto _ : state) {
        if (!plainWrite(path, payload())) state.SkipWithError("plain write failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 4096);
}

void BM_AtomicWrite4K(benchmark::State& state) {
    const std::string path = ve::files::join(benchFolder(), "atomic.bin");
    for (auto _ : state) {
        if (!ve::files::writeAllBytes(path, payload()).ok()) state.SkipWithError("atomic write failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 4096);
}

// fsync waits on the disk, not the CPU, so only wall time says anything here.
BENCHMARK(BM_PlainWriteFsync4K)->UseRealTime();
BENCHMARK(BM_AtomicWrite4K)->UseRealTime();

// Keeps each benchmark's time per iteration so main can print the ratio after the runs.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // With --benchmark_repetitions the median wins over any single repetition.
        for (const Run& run : runs) {
            const std::string& name = run.run_name.function_name;
            const bool median = run.aggregate_name == "median";
            const bool single = run.run_type == Run::RT_Iteration && !medians_.contains(name);
            if ((median || single) && run.GetAdjustedRealTime() > 0) times_[name] = run.GetAdjustedRealTime();
            if (median) medians_.insert(name);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    double time(const std::string& name) const {
        const auto found = times_.find(name);
        return found == times_.end() ? 0.0 : found->second;
    }

private:
    std::map<std::string, double> times_;
    std::set<std::string> medians_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchFolder() = makeBenchFolder();

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const double plain = reporter.time("BM_PlainWriteFsync4K");
    const double atomic = reporter.time("BM_AtomicWrite4K");
    if (plain > 0 && atomic > 0) {
        std::printf("atomic write / plain write+fsync (4 KB, %s): %.2fx\n", benchFolder().c_str(), atomic / plain);
    }
    std::error_code ignored;
    std::filesystem::remove_all(benchFolder(), ignored);
    benchmark::Shutdown();
    return 0;
}
