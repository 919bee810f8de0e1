// CPU per frame while a Drop the bottle level plays headless (physics, input,
// routines, tweens, the null renderer; the template "DropTheBottle_06", the
// largest), and heap allocations per frame. Target: <= 1 ms per frame.
//   - Sliding: the first bottle slides, nothing else moves.
//   - PlayedByBot: the bot drops all six bottles; the level is built again
//     (outside the timing) each time it is won, so the frames are a mix of
//     sliding, falling, landing and resting.
//   - Instantiate: building the level from its cached template (level load
//     target <= 5 ms).
//   cmake --preset release && cmake --build build/release -j2 --target bench_drop_the_bottle
//   build/release/bench/bench_drop_the_bottle
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "AllocationCounter.h"
#include "bot/DropTheBottleBot.h"
#include "game/Boot.h"
#include "levels/dropthebottle/DropTheBottleController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/input/InputManager.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/resources/Resources.h"
#include "platform/resources/Template.h"
#include "platform/storage/SettingsStore.h"
// Until the engine registers the types the templates use, and the HUD's
// implementation is in this branch, the level tests' stand-ins fill in.

using namespace engine;

namespace {

struct LevelRun {
    Runtime runtime;
    std::shared_ptr<const Template> level;
    GameObject* root = nullptr;
    GameObject* player = nullptr;
    bool won = false;

    LevelRun() {
        SettingsStore::OpenInMemory();
        Random::InitState(3);
        runtime.Service<PhysicsWorld>();
        InputManager::Current();
        RegisterAllComponents();
        level = Resources::Load<Template>("Levels/Prefabs/DropTheBottle_06");
    }
    ~LevelRun() { SettingsStore::Close(); }

    bool Build(bool withBot) {
        if (root) GameObject::DestroyImmediate(root);
        if (player) GameObject::DestroyImmediate(player);
        root = level ? Instantiate(*level) : nullptr;
        auto* mission = root ? root->GetComponent<DropTheBottleController>() : nullptr;
        if (!mission) return false;
        won = false;
        mission->OnFinishLevel = [this](bool) { won = true; };
        player = GameObject::Create("Bot");
        if (withBot) player->AddComponent<bot::DropTheBottleBot>()->level = mission;
        runtime.RunFrames(3);  // past the Starts
        return true;
    }
};

void Run(benchmark::State& state, bool withBot) {
    LevelRun run;
    if (!run.Build(withBot)) {
        state.SkipWithError("DropTheBottle_06 did not build");
        return;
    }
    long allocations = 0, allocatingFrames = 0;
    int levels = 0;
    std::vector<double> micros;
    micros.reserve(1 << 20);
    for (auto _ : state) {
        const long before = bench::allocations.load();
        const auto t0 = std::chrono::steady_clock::now();
        run.runtime.Tick();
        const auto t1 = std::chrono::steady_clock::now();
        if (micros.size() < micros.capacity())
            micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        allocations += bench::allocations.load() - before;
        allocatingFrames += bench::allocations.load() != before;
        if (run.won) {
            state.PauseTiming();
            ++levels;
            run.Build(withBot);
            state.ResumeTiming();
        }
    }
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(allocations) / state.iterations());
    state.counters["allocating %"] = 100.0 * double(allocatingFrames) / double(state.iterations());
    state.counters["levels won"] = benchmark::Counter(levels);
    if (!micros.empty()) {
        std::sort(micros.begin(), micros.end());
        state.counters["p50 us"] = micros[micros.size() / 2];
        state.counters["p99 us"] = micros[micros.size() * 99 / 100];
    }
}

void BM_DropTheBottleSliding(benchmark::State& state) { Run(state, false); }
void BM_DropTheBottlePlayedByBot(benchmark::State& state) { Run(state, true); }
// Building the level from its compiled (cached) template, as a level change does.
void BM_DropTheBottleInstantiate(benchmark::State& state) {
    LevelRun run;
    if (!run.level) {
        state.SkipWithError("DropTheBottle_06 did not compile");
        return;
    }
    for (auto _ : state) {
        GameObject* root = Instantiate(*run.level);
        benchmark::DoNotOptimize(root);
        state.PauseTiming();
        GameObject::DestroyImmediate(root);
        state.ResumeTiming();
    }
}

BENCHMARK(BM_DropTheBottleInstantiate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DropTheBottleSliding)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DropTheBottlePlayedByBot)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
