// What the engine core costs over doing the same work by hand. Each figure is a ratio against a
// baseline measured in the same run, so a busy machine still gives a stable answer:
//   - a frame of 10,000 running components with empty updates, against a plain loop making the
//     same virtual calls (fixedUpdate and update on each), the two timed in turns;
//   - an event raise, per listener, against a std::vector<std::function<void(int)>> calling the
//     same operation on the same components, timed in turns;
//   - a frame with 1,000 repeating timers and 1,000 waiting routines, per item, against the same
//     frame without them.
// Runs five repetitions in random order by default and reports medians; flags given on the
// command line win.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/world.h"
#include "platform/events.h"
#include "platform/log.h"
#include "platform/reflect.h"
#include "platform/routine.h"
#include "platform/scene.h"
#include "support/ratio.h"

namespace bench {

constexpr int kComponents = 10000;
constexpr int kListeners = 1000;
constexpr int kTimers = 1000;
constexpr int kRoutines = 1000;
constexpr double kStep = 0.02;  // frame time and fixed step alike: one fixed step per frame

// Its calls are public so the baseline can make them too; they stay virtual.
class Empty : public ve::Component {
public:
    void fixedUpdate() override {}
    void update() override {}
};

// Builds count objects with one component of type C each.
template <class C>
std::vector<C*> populate(ve::Engine& world, int count) {
    std::vector<C*> out;
    out.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) out.push_back(world.createObject("Item")->addComponent<C>());
    return out;
}

// g++ sees that Empty is the only class here with these calls, and would compare each target
// with it and skip the empty call: that is no longer a virtual call. The engine's own loop, in
// another file, cannot guess either.
#if defined(__GNUC__) && !defined(__clang__)
#define BENCH_NO_GUESSED_TARGETS __attribute__((optimize("no-devirtualize-speculatively")))
#else
#define BENCH_NO_GUESSED_TARGETS
#endif

[[gnu::noinline]] BENCH_NO_GUESSED_TARGETS void callEach(const std::vector<Empty*>& list) {
    for (Empty* c : list) c->fixedUpdate();
    for (Empty* c : list) c->update();
}

// Times the engine's way and the plain way in turns inside one benchmark, swapping which goes
// first, so both see the same machine at the same moment; the ratio is what the figure is for.
template <class Engine, class Plain>
void alternate(benchmark::State& state, int items, Engine&& engineWay, Plain&& plainWay) {
    using Clock = std::chrono::steady_clock;
    Clock::duration engineTime{};
    Clock::duration plainTime{};
    bool engineFirst = true;
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        if (engineFirst) {
            engineWay();
        } else {
            plainWay();
        }
        const Clock::time_point t1 = Clock::now();
        if (engineFirst) {
            plainWay();
        } else {
            engineWay();
        }
        const Clock::time_point t2 = Clock::now();
        engineTime += engineFirst ? t1 - t0 : t2 - t1;
        plainTime += engineFirst ? t2 - t1 : t1 - t0;
        engineFirst = !engineFirst;
        benchmark::ClobberMemory();
    }
    const double perItem = static_cast<double>(state.iterations()) * items;
    const double engineNs = std::chrono::duration<double, std::nano>(engineTime).count() / perItem;
    const double plainNs = std::chrono::duration<double, std::nano>(plainTime).count() / perItem;
    state.counters["engine_ns"] = engineNs;
    state.counters["plain_ns"] = plainNs;
    state.counters["ratio"] = plainNs > 0 ? engineNs / plainNs : 0.0;
}

void BM_FrameVsPlainVirtualCalls(benchmark::State& state) {
    ve::Engine world;
    world.setFixedDeltaTime(kStep);
    const std::vector<Empty*> list = populate<Empty>(world, kComponents);
    world.frame(kStep);  // the start steps
    alternate(state, kComponents, [&] { world.frame(kStep); }, [&] { callEach(list); });
}

class Hearer : public ve::Component {
public:
    void Hear(int value) { sum_ += value; }
    std::int64_t sum() const { return sum_; }

private:
    std::int64_t sum_ = 0;
};

ve::Event<int> horn;

void BM_EventRaiseVsFunctionVector(benchmark::State& state) {
    ve::Engine world;
    const std::vector<Hearer*> hearers = populate<Hearer>(world, kListeners);
    std::vector<std::function<void(int)>> functions;
    for (Hearer* h : hearers) {
        horn.add(h, &Hearer::Hear);
        functions.emplace_back([h](int value) { h->Hear(value); });
    }
    int value = 0;
    alternate(
        state, kListeners, [&] { horn.raise(++value); },
        [&] {
            ++value;
            for (auto& f : functions) f(value);
        });
    benchmark::DoNotOptimize(hearers.front()->sum());
}

class Busy : public ve::Component {
public:
    static void describe(ve::TypeBuilder<Busy>& t) { t.operation("Tick", &Busy::Tick); }
    void Tick() { ++ticks_; }

    ve::Routine pace(double offset) {
        co_await ve::waitSeconds(offset);
        for (;;) {
            ++wakes_;
            co_await ve::waitSeconds(0.1);
        }
    }

private:
    int ticks_ = 0;
    int wakes_ = 0;
};

// Busy hosts with nothing scheduled: the frame the timers and routines are measured against.
void BM_FrameOfIdleHosts(benchmark::State& state) {
    ve::Engine world;
    world.setFixedDeltaTime(kStep);
    populate<Busy>(world, kTimers + kRoutines);
    world.frame(kStep);
    for (auto _ : state) world.frame(kStep);
}

// Every timer and routine comes due once in five frames, spread evenly over the frames.
void BM_FrameOfTimersAndRoutines(benchmark::State& state) {
    ve::types().add<Busy>("Bench.Busy");
    ve::Engine world;
    world.setFixedDeltaTime(kStep);
    const std::vector<Busy*> hosts = populate<Busy>(world, kTimers + kRoutines);
    for (int i = 0; i < kTimers; ++i) hosts[static_cast<std::size_t>(i)]->invokeRepeating("Tick", (i % 5) * kStep, 0.1);
    for (int i = 0; i < kRoutines; ++i) {
        Busy* host = hosts[static_cast<std::size_t>(kTimers + i)];
        host->startRoutine(host->pace((i % 5) * kStep));
    }
    world.frame(kStep);
    for (auto _ : state) world.frame(kStep);
    if (world.timerCount() != static_cast<std::size_t>(kTimers) ||
        world.routineCount() != static_cast<std::size_t>(kRoutines)) {
        state.SkipWithError("timers or routines went missing");
    }
    state.SetItemsProcessed(state.iterations() * (kTimers + kRoutines));
}

BENCHMARK(BM_FrameVsPlainVirtualCalls)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EventRaiseVsFunctionVector)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameOfIdleHosts)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameOfTimersAndRoutines)->Unit(benchmark::kMicrosecond);

void printRatios(const RatioReporter& r) {
    if (const double ratio = r.counter("BM_FrameVsPlainVirtualCalls.ratio"); ratio > 0) {
        std::printf("frame of %d empty components: %.2f ns a component, plain virtual calls %.2f ns\n", kComponents,
                    r.counter("BM_FrameVsPlainVirtualCalls.engine_ns"), r.counter("BM_FrameVsPlainVirtualCalls.plain_ns"));
        printFigure("frame of " + std::to_string(kComponents) + " empty components / plain virtual calls", ratio, 2);
    }
    if (const double ratio = r.counter("BM_EventRaiseVsFunctionVector.ratio"); ratio > 0) {
        std::printf("event raise: %.2f ns a listener, std::function vector %.2f ns\n",
                    r.counter("BM_EventRaiseVsFunctionVector.engine_ns"),
                    r.counter("BM_EventRaiseVsFunctionVector.plain_ns"));
        printFigure("event raise / std::function vector", ratio, 1.5);
    }
    const double idle = r.time("BM_FrameOfIdleHosts");
    const double busy = r.time("BM_FrameOfTimersAndRoutines");
    if (idle > 0 && busy > 0) {
        const double perItem = (busy - idle) / (kTimers + kRoutines);  // nanoseconds
        std::printf("frame with %d timers and %d routines: %.1f ns an item a frame\n", kTimers, kRoutines, perItem);
        printFigure("frame with " + std::to_string(kTimers) + " timers and " + std::to_string(kRoutines) +
                        " routines / same frame without",
                    busy / idle);
        if (const double call = r.counter("BM_FrameVsPlainVirtualCalls.plain_ns"); call > 0) {
            // plain_ns covers two calls a component: fixedUpdate and update.
            printFigure("an item a frame / one plain virtual call", perItem / (call / 2.0));
        }
    }
}

}  // namespace bench

int main(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    char repetitions[] = "--benchmark_repetitions=5";
    char interleaving[] = "--benchmark_enable_random_interleaving=true";
    char aggregates[] = "--benchmark_report_aggregates_only=true";
    args.insert(args.begin() + 1, {repetitions, interleaving, aggregates});
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    ve::log::setSink({});  // a benchmark's own messages are noise here
    bench::RatioReporter reporter(bench::RatioReporter::Clock::Cpu);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    bench::printRatios(reporter);
    benchmark::Shutdown();
    return 0;
}
