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
#include "support/ratio.h"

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

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchFolder() = bench::makeTempFolder();

    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("atomic write / plain write+fsync (4 KB, " + benchFolder() + ")", "BM_AtomicWrite4K",
                        "BM_PlainWriteFsync4K");
    std::error_code ignored;
    std::filesystem::remove_all(benchFolder(), ignored);
    benchmark::Shutdown();
    return 0;
}
