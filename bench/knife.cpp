// CPU per frame while a Knife level plays headless (physics, input, routines,
// tweens, UI, the null renderer; "Knife_04", three vegetables, the largest)
// with its bot, and heap allocations per frame. Target: <= 1 ms per frame
// (median), <= 2 ms (99th percentile).
//   - PlayedByBot: the bot slides and chops; the level is built again
//     (outside the timing) each time it is won, so the frames mix sliding,
//     chopping, falling slices and rest. "allocating frames" is the share of
//     frames that allocate at all: a chop's tweens starting, a freed slice's
//     first contacts; the frames between them allocate nothing.
//   - Instantiate: building the level from its cached template (level load
//     target <= 5 ms).
//   cmake --build --preset release --target bench_knife && build/release/bench/bench_knife
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "AllocationCounter.h"
#include "bot/Autoplay.h"
#include "bot/KnifeBot.h"
#include "game/Boot.h"
#include "game/GameController.h"
#include "game/LevelController.h"
#include "game/LevelMission.h"
#include "levels/knife/KnifeController.h"
#include "levels/knife/KnifeLevelController.h"
#include "platform/app/Application.h"
#include "platform/app/ResetForTests.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/input/InputManager.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Screen.h"
#include "platform/resources/Resources.h"
#include "platform/resources/Template.h"
#include "platform/sdk/remoteconfig/RemoteConfigSdk.h"
#include "platform/storage/SettingsStore.h"
#include "services/ads/VexaAds.h"
#include "services/core/ResetForTests.h"
#include "support/sdk/FakeMediationSdk.h"
#include "support/sdk/FakeRemoteConfig.h"

using namespace engine;

namespace {

constexpr const char* kLevel = "Levels/Prefabs/Knife_04";

struct LevelRun {
    Runtime runtime;
    std::shared_ptr<const Template> level;
    GameObject* root = nullptr;
    GameObject* player = nullptr;
    KnifeLevelController* mission = nullptr;
    bool won = false;

    LevelRun() {
        SettingsStore::OpenInMemory();
        Random::InitState(3);
        runtime.Service<PhysicsWorld>();
        InputManager::Current();
        RegisterAllComponents();
        level = Resources::Load<Template>(kLevel);
    }
    ~LevelRun() { SettingsStore::Close(); }

    bool Build() {
        if (root) GameObject::DestroyImmediate(root);
        if (player) GameObject::DestroyImmediate(player);
        root = level ? Instantiate(*level) : nullptr;
        mission = root ? root->GetComponent<KnifeLevelController>() : nullptr;
        if (!mission) return false;
        won = false;
        mission->OnFinishLevel = [this](bool) { won = true; };
        player = GameObject::Create("Bot");
        runtime.Tick();
        player->AddComponent<bot::KnifeBot>()->Play(*mission);
        runtime.RunFrames(3);
        return true;
    }
};

void BM_KnifePlayedByBot(benchmark::State& state) {
    using clock = std::chrono::steady_clock;
    LevelRun run;
    if (!run.Build()) return state.SkipWithError("Knife_04 did not build");
    std::vector<double> frames;
    frames.reserve(1 << 16);
    long allocations = 0, allocatingFrames = 0;
    int levels = 0;
    for (auto _ : state) {
        const long before = bench::allocations.load();
        const auto t0 = clock::now();
        run.runtime.Tick();
        frames.push_back(std::chrono::duration<double, std::micro>(clock::now() - t0).count());
        const long made = bench::allocations.load() - before;
        allocations += made;
        allocatingFrames += made > 0;
        if (run.won) {
            state.PauseTiming();
            ++levels;
            run.Build();
            state.ResumeTiming();
        }
    }
    std::sort(frames.begin(), frames.end());
    state.counters["p50 us"] = frames[frames.size() / 2];
    state.counters["p99 us"] = frames[frames.size() * 99 / 100];
    state.counters["allocs/frame"] = double(allocations) / double(state.iterations());
    state.counters["allocating frames %"] = 100.0 * double(allocatingFrames) / double(state.iterations());
    state.counters["levels won"] = levels;
}

void BM_KnifeInstantiate(benchmark::State& state) {
    LevelRun run;
    if (!run.level) return state.SkipWithError("Knife_04 did not compile");
    for (auto _ : state) {
        GameObject* root = Instantiate(*run.level);
        benchmark::DoNotOptimize(root);
        state.PauseTiming();
        GameObject::DestroyImmediate(root);
        state.ResumeTiming();
    }
}

// The full game scene (headless, fake ad and remote-config SDKs), the level
// loaded by LevelController::LoadLevel as a level change does it.
struct GameSession {
    Runtime runtime;
    LevelController* levels = nullptr;
    GameSession() {
        Application::SetHeadless(true);
        ResetEngineForTests();
        ResetGameForTests();
        Screen::SetSize(1080, 1920);
        SettingsStore::OpenInMemory();
        SettingsStore::DeleteAll();
        MediationSdk::Install(std::make_shared<FakeMediationSdk>());
        RemoteConfigSdk::SetInstance(std::make_shared<FakeRemoteConfig>());
        if (!LoadGameScene()) return;
        runtime.RunFor(5.5f);  // past the start-up gate: level 0 is in
        if (auto* game = GameController::SharedInstance()) levels = game->levelController.get();
    }
    ~GameSession() {
        ResetServicesForTests();
        SettingsStore::Close();
    }
    int Index(const char* name) const {
        const auto& list = levels->currentLevelsData;
        const auto it = std::find(list.begin(), list.end(), name);
        return it == list.end() ? -1 : int(it - list.begin());
    }
};

template <typename Mission>
void InGameScene(benchmark::State& state, const char* name, bool frames) {
    using clock = std::chrono::steady_clock;
    GameSession session;
    if (!session.levels) return state.SkipWithError("the game scene did not start");
    const int index = session.Index(name);
    if (index < 0) return state.SkipWithError("the template is not in the level list");
    if (!frames) {
        for (auto _ : state) {
            session.levels->LoadLevel(index);
            if (!session.levels->lv) return state.SkipWithError("the level did not load");
            state.PauseTiming();
            session.runtime.RunFrames(3);  // its Starts and first frames, outside the load
            state.ResumeTiming();
        }
        return;
    }
    // Autoplay as the game runs it (win screens, the next level button), the
    // level list turned back after each win so the same template comes again.
    GameController* game = GameController::SharedInstance();
    game->SetLevel(index);
    session.levels->LoadLevel(index);
    bot::StartAutoplay(1'000'000, 11);
    const LevelMission* wrapped = nullptr;
    std::vector<double> times;
    times.reserve(1 << 16);
    long allocations = 0, allocating = 0;
    int won = 0;
    for (auto _ : state) {
        const long before = bench::allocations.load();
        const auto t0 = clock::now();
        session.runtime.Tick();
        times.push_back(std::chrono::duration<double, std::micro>(clock::now() - t0).count());
        const long made = bench::allocations.load() - before;
        allocations += made;
        allocating += made > 0;
        LevelMission* lv = session.levels->lv.get();
        if (lv && lv != wrapped && dynamic_cast<Mission*>(lv)) {
            state.PauseTiming();
            wrapped = lv;
            auto previous = std::move(lv->OnFinishLevel);
            lv->OnFinishLevel = [previous, index, &won](bool win) {
                if (previous) previous(win);
                if (!win) return;
                ++won;
                GameController::SharedInstance()->SetLevel(index - 1);
            };
            state.ResumeTiming();
        }
    }
    std::sort(times.begin(), times.end());
    state.counters["p50 us"] = times[times.size() / 2];
    state.counters["p99 us"] = times[times.size() * 99 / 100];
    state.counters["allocs/frame"] = double(allocations) / double(state.iterations());
    state.counters["allocating frames %"] = 100.0 * double(allocating) / double(state.iterations());
    state.counters["levels won"] = won;
}

void BM_KnifeLoadLevelInGameScene(benchmark::State& state) {
    InGameScene<KnifeLevelController>(state, "Knife_04", false);
}
void BM_KnifeInGameSceneByBot(benchmark::State& state) { InGameScene<KnifeLevelController>(state, "Knife_04", true); }
BENCHMARK(BM_KnifeLoadLevelInGameScene)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KnifeInGameSceneByBot)->Iterations(20'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KnifeInstantiate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KnifePlayedByBot)->Iterations(20'000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
