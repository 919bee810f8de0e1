// One frame of the loop with 1,000 objects, each with one component whose
// Update does a little work. Target: <= 30 us per frame, no allocations.
//   cmake --preset release && cmake --build --preset release -j4 --target bench_core_frame
//   build/release/bench/bench_core_frame
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"

using namespace engine;

namespace {

class Spinner : public Component {
public:
    void Update() override { angle += Time::deltaTime() * 90.0f; }
    float angle = 0;
};

void BM_FrameOf1000UpdatingObjects(benchmark::State& state) {
    Runtime runtime;
    for (int i = 0; i < 1000; ++i) GameObject::Create("Object")->AddComponent<Spinner>();
    runtime.RunFrames(3);  // past the Starts
    const long before = bench::allocations.load();
    for (auto _ : state) runtime.Tick();
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(bench::allocations.load() - before) / state.iterations());
}
BENCHMARK(BM_FrameOf1000UpdatingObjects)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
