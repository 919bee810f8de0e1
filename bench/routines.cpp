// One frame of the loop with 1,000 running routines waiting on game time:
// the common case (all still waiting) and the busy one (all resume every
// frame). Target: <= 60 us per frame.
//   cmake --preset release && cmake --build --preset release -j4 --target bench_routines
//   build/release/bench/bench_routines
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"

using namespace engine;

namespace {

class Host : public Component {};

Routine WaitLoop(float seconds, int& wakes) {
    for (;;) {
        co_await Wait::Seconds(seconds);
        ++wakes;
    }
}

void Run(benchmark::State& state, float seconds) {
    Runtime runtime;
    int wakes = 0;
    for (int i = 0; i < 1000; ++i) {
        auto* host = GameObject::Create("Host")->AddComponent<Host>();
        host->StartRoutine(WaitLoop(seconds, wakes));
    }
    runtime.RunFrames(3);
    const long before = bench::allocations.load();
    for (auto _ : state) runtime.Tick();
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(bench::allocations.load() - before) / state.iterations());
    state.counters["wakes/frame"] = benchmark::Counter(static_cast<double>(wakes) / (state.iterations() + 3));
}

void BM_1000RoutinesWaitingOnGameTime(benchmark::State& state) { Run(state, 1e6f); }
void BM_1000RoutinesResumingEveryFrame(benchmark::State& state) { Run(state, 0.0f); }
BENCHMARK(BM_1000RoutinesWaitingOnGameTime)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_1000RoutinesResumingEveryFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
