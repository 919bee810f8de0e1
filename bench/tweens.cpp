// One frame of the loop with 1,000 running position tweens (endless yoyo
// loops, so they never finish). Target: <= 60 us per frame, no allocations.
//   cmake --preset release && cmake --build --preset release -j4 --target bench_tweens
//   build/release/bench/bench_tweens
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/tween/Tween.h"

using namespace engine;

namespace {

void BM_1000PositionTweens(benchmark::State& state) {
    Runtime runtime;
    for (int i = 0; i < 1000; ++i) {
        GameObject* o = GameObject::Create("Mover");
        Tween::Move(o->transform(), {static_cast<float>(i), 5, 0}, 1.0f + i * 0.001f)
            .SetEase(Ease::InOutSine)
            .SetLoops(-1, LoopType::Yoyo);
    }
    runtime.RunFrames(3);
    const long before = bench::allocations.load();
    for (auto _ : state) runtime.Tick();
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(bench::allocations.load() - before) / state.iterations());
}
BENCHMARK(BM_1000PositionTweens)->Unit(benchmark::kMicrosecond);

// Making and finishing tweens from a warm pool: what a busy HUD does.
void BM_StartAndFinish100ShortTweens(benchmark::State& state) {
    Runtime runtime;
    GameObject* o = GameObject::Create("Mover");
    Tween::SetTweensCapacity(500, 50);
    const long before = bench::allocations.load();
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) Tween::MoveX(o->transform(), 1, 0.0f);
        runtime.Tick();
        runtime.Tick();
    }
    state.counters["allocs/iteration"] =
        benchmark::Counter(static_cast<double>(bench::allocations.load() - before) / state.iterations());
}
BENCHMARK(BM_StartAndFinish100ShortTweens)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
