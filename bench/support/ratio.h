#pragma once
// Benchmarks report each figure as a ratio against a baseline measured in the same run, so a noisy
// machine still gives a stable figure. This reporter keeps each benchmark's time per iteration (the
// median when run with --benchmark_repetitions) and prints the ratios asked for after the runs.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    enum class Clock { Real, Cpu };
    // Real (wall) time by default: what waits on a disk shows only there.
    explicit RatioReporter(Clock clock = Clock::Real) : clock_(clock) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // "BM_Save/1000/repeats:7/real_time" is kept as "BM_Save/1000".
            std::string base = run.run_name.str();
            for (const char* suffix : {"/real_time", "/manual_time", "/repeats:", "/iterations:"}) {
                if (const auto cut = base.find(suffix); cut != std::string::npos) base.erase(cut);
            }
            const bool median = run.aggregate_name == "median";
            const bool single = run.run_type == Run::RT_Iteration && !medians_.contains(base);
            // Kept in nanoseconds whatever unit the benchmark reports in.
            const double adjusted = clock_ == Clock::Real ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime();
            const double ns = adjusted / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
            if (!run.error_occurred && (median || single) && ns > 0) {
                times_[base] = ns;
                for (const auto& [key, counter] : run.counters) counters_[base + "." + key] = counter.value;
            }
            if (median) medians_.insert(base);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Nanoseconds per iteration of a benchmark by its full name ("BM_Save/1000"), 0 when it did not run.
    double time(const std::string& name) const {
        const auto found = times_.find(name);
        return found == times_.end() ? 0.0 : found->second;
    }

    // A counter of a benchmark by its full name and the counter's ("BM_Name.ratio"), 0 when absent.
    double counter(const std::string& key) const {
        const auto found = counters_.find(key);
        return found == counters_.end() ? 0.0 : found->second;
    }

    // Prints "what: measured / baseline = R.RRx (goal: at most G x)" when both ran.
    void printRatio(const std::string& what, const std::string& measured, const std::string& baseline,
                    double goal = 0.0) const {
        const double m = time(measured);
        const double b = time(baseline);
        if (m <= 0 || b <= 0) return;
        if (goal > 0) {
            std::printf("ratio %s: %.2fx (goal: at most %.1fx)\n", what.c_str(), m / b, goal);
        } else {
            std::printf("ratio %s: %.2fx\n", what.c_str(), m / b);
        }
    }

private:
    Clock clock_;
    std::map<std::string, double> times_;
    std::map<std::string, double> counters_;
    std::set<std::string> medians_;
};

// A fresh folder under the system's temporary folder (or VELTRA_BENCH_DIR, to measure a particular
// disk); the program ends if none can be made.
inline std::string makeTempFolder() {
    const char* chosen = std::getenv("VELTRA_BENCH_DIR");
    const std::filesystem::path base = chosen ? std::filesystem::path(chosen) : std::filesystem::temp_directory_path();
    std::string pattern = (base / "veltra-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    return pattern;
}

}  // namespace bench
