// CPU per frame while the bot plays a Pull the pin level in the full game
// scene, headless (physics, input, routines, tweens, the HUD, the null
// renderer); the template "PullThePin_06", the heaviest: sixty balls, a bomb,
// three pins and the mug. Frames are timed one by one from the bot's first look to the
// level's result; after each result the game is started afresh (outside the
// timing: the win screen would otherwise sit over the next attempt). Reported: median and 99th percentile of a frame,
// heap allocations per frame (mean, and the share of frames that allocate at all). Targets: median <= 1 ms, p99 <= 2
// ms, 0 allocations in a steady frame.
//   - Instantiate: building the level from its cached template, as a level change does.
//   cmake --build build/release -j2 --target bench_pull_the_pin && build/release/bench/bench_pull_the_pin
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "bot/PullThePinBot.h"
#include "game/Boot.h"
#include "game/GameController.h"
#include "game/GameState.h"
#include "game/LevelController.h"
#include "game/utils/JsonUtils.h"
#include "levels/pullthepin/PullThePinController.h"
#include "platform/app/Application.h"
#include "platform/app/ResetForTests.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/input/InputManager.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/resources/Resources.h"
#include "platform/resources/Template.h"
#include "platform/storage/SettingsStore.h"

using namespace engine;

namespace {

constexpr const char* kTemplate = "PullThePin_06";
using Mission = PullThePinController;
using Bot = bot::PullThePinBot;

struct GameRun {
    Runtime runtime;
    GameController* game = nullptr;
    Bot* player = nullptr;
    int index = -1;

    GameRun() {
        SettingsStore::OpenInMemory();
        ResetEngineForTests();
        ResetGameForTests();  // a fresh start, also after a previous run
        Random::InitState(3);
        Application::SetHeadless(true);
        runtime.Service<PhysicsWorld>();
        InputManager::Current();
        RegisterAllComponents();
        const auto text = Resources::LoadText("Levels/Jsons/levels_variant_0");
        const auto names = text ? JsonUtils::DeserializeObject<std::vector<std::string>>(*text) : std::nullopt;
        if (names)
            if (auto it = std::find(names->begin(), names->end(), kTemplate); it != names->end())
                index = static_cast<int>(it - names->begin());
        if (index < 0) return;
        SettingsStore::SetInt(GameController::KEY_LEVEL, index);
        GameObject* scene = LoadGameScene();
        game = scene ? scene->GetComponentInChildren<GameController>() : nullptr;
        if (game) player = GameObject::Create("Player")->AddComponent<Bot>();
    }
    ~GameRun() { SettingsStore::Close(); }

    Mission* Ready() const {
        if (!game || !game->levelController) return nullptr;
        auto* mission = dynamic_cast<Mission*>(game->levelController->lv.get());
        return mission && GameController::gameState == GameState::READY ? mission : nullptr;
    }
    // Runs until the level is up and waiting, then hands it to the bot.
    Mission* Start() {
        for (int i = 0; i < 60 * 10 && !Ready(); ++i) runtime.Tick();
        Mission* mission = Ready();
        if (mission) player->Play(*mission);
        return mission;
    }
};

void BM_PullThePinPlayedByBot(benchmark::State& state) {
    auto run = std::make_unique<GameRun>();
    Mission* mission = run->game ? run->Start() : nullptr;
    if (!mission) {
        state.SkipWithError("the level did not come up in the game scene");
        return;
    }
    std::vector<double> frames;
    frames.reserve(1 << 16);
    long allocations = 0, allocatingFrames = 0;
    int results = 0;
    bool decided = false;
    for (auto _ : state) {
        const long before = bench::allocations.load();
        const auto t0 = std::chrono::steady_clock::now();
        run->runtime.Tick();
        const auto t1 = std::chrono::steady_clock::now();
        const long made = bench::allocations.load() - before;
        allocations += made;
        allocatingFrames += made > 0;
        if (frames.size() < frames.capacity())
            frames.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        decided = decided || mission->isCalledFinishLevel;
        if (decided && GameController::gameState != GameState::READY && GameController::gameState != GameState::PLAY) {
            state.PauseTiming();
            ++results;
            run.reset();
            run = std::make_unique<GameRun>();
            mission = run->game ? run->Start() : nullptr;
            decided = false;
            state.ResumeTiming();
            if (!mission) {
                state.SkipWithError("the level did not come up again");
                break;
            }
        }
    }
    std::sort(frames.begin(), frames.end());
    auto pct = [&](double p) {
        return frames.empty() ? 0.0 : frames[std::min(frames.size() - 1, size_t(p * frames.size()))];
    };
    state.counters["median_us"] = pct(0.5);
    state.counters["p99_us"] = pct(0.99);
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(allocations) / state.iterations());
    state.counters["allocating frames"] =
        benchmark::Counter(static_cast<double>(allocatingFrames) / state.iterations());
    state.counters["results"] = results;
}

void BM_PullThePinInstantiate(benchmark::State& state) {
    GameRun run;
    const auto level = Resources::Load<Template>(std::string("Levels/Prefabs/") + kTemplate);
    if (!level) {
        state.SkipWithError("the template did not compile");
        return;
    }
    for (auto _ : state) {
        GameObject* root = Instantiate(*level);
        benchmark::DoNotOptimize(root);
        state.PauseTiming();
        GameObject::DestroyImmediate(root);
        state.ResumeTiming();
    }
}

BENCHMARK(BM_PullThePinInstantiate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PullThePinPlayedByBot)->Unit(benchmark::kMicrosecond)->Iterations(4000);

}  // namespace

BENCHMARK_MAIN();
