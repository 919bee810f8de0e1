// The floor of the per-frame figures: one frame of the game loop, headless,
// with every engine service installed (physics, audio without a device, UI,
// the null renderer) and nothing in the scene. A level type's frame figure
// minus this is what the level itself costs.
//   cmake --build build/release -j2 --target bench_empty_frame
//   build/release/bench/bench_empty_frame
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "AllocationCounter.h"
#include "platform/app/Application.h"
#include "platform/app/EngineServices.h"
#include "platform/app/ResetForTests.h"
#include "platform/core/Runtime.h"
#include "platform/render/Screen.h"

using namespace engine;

namespace {

void BM_EmptySceneFrame(benchmark::State& state) {
    Application::SetHeadless(true);
    ResetEngineForTests();
    Runtime runtime;
    InstallEngineServices();
    runtime.RunFrames(3);  // past the first frame's set-up
    std::vector<double> micros;
    micros.reserve(size_t(state.max_iterations));
    const long before = bench::allocations.load();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        runtime.Tick();
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    const double frames = double(state.iterations());
    state.counters["allocs/frame"] = double(bench::allocations.load() - before) / frames;
    std::sort(micros.begin(), micros.end());
    state.counters["p50 us"] = micros[micros.size() / 2];
    state.counters["p99 us"] = micros[micros.size() * 99 / 100];
}
BENCHMARK(BM_EmptySceneFrame)->Iterations(20'000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
