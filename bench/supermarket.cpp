// CPU per frame while the heaviest Supermarket till ("SuperMarket_05", five
// goods) plays in the real game scene, headless (null renderer, the shipped
// SDK stand-ins), driven by the game's autoplay and the supermarket bot
// through the input queue; one fixed 1/60 s step per iteration. The stored
// level is held one below that till, so every next level is the till again and the session keeps
// playing it: drags, scans, typing, the customer's nods, the bill, the win
// screen and the level change. Target: <= 1 ms per frame, 0 allocations in a
// steady frame.
//   - PlayedByBot: every frame of that session; median, 99th percentile and
//     worst frame, and the mean allocations of the frames in which the till
//     is being played (a level in PLAY, no level change in that frame).
//   - LoadLevel: LevelController::LoadLevel of that till from its cached
//     template, as a level change does it (level load target <= 5 ms).
//   cmake --build build/release -j2 --target bench_supermarket
//   build/release/bench/bench_supermarket 2>/dev/null
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "GameProcess.h"
#include "bot/Autoplay.h"
#include "game/Boot.h"
#include "game/GameController.h"
#include "game/LevelController.h"
#include "game/utils/JsonUtils.h"
#include "levels/supermarket/SuperMarketController.h"
#include "platform/app/Application.h"
#include "platform/app/EngineServices.h"
#include "platform/app/ResetForTests.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Screen.h"
#include "platform/resources/Resources.h"
#include "platform/storage/SettingsStore.h"
#include "services/ads/VexaAds.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

constexpr const char* kTemplate = "SuperMarket_05";

int ListIndexOf(const std::string& name) {
    const auto text = Resources::LoadText("Levels/Jsons/levels_variant_0");
    if (!text) return -1;
    const auto names = JsonUtils::DeserializeObject<std::vector<std::string>>(*text);
    if (!names) return -1;
    const auto it = std::find(names->begin(), names->end(), name);
    return it == names->end() ? -1 : static_cast<int>(it - names->begin());
}

struct Session {
    fs::path data;
    Runtime* runtime = nullptr;
    int level = -1;
};

template <typename Body>
void InGame(benchmark::State& state, const char* dirName, Body body) {
    const fs::path data = bench::FreshDir(dirName);
    Application::SetPersistentDataPath(data);
    SettingsStore::Open(data / "settings.db");
    {
        Application::SetHeadless(true);
        ResetEngineForTests();
        ResetGameForTests();
        Runtime runtime;
        RenderWorld::Get().SetBackend(std::make_unique<NullBackend>());
        InstallEngineServices();
        const int level = ListIndexOf(kTemplate);
        if (level < 0) return state.SkipWithError("the till is not in the level list");
        SettingsStore::SetInt(GameController::KEY_LEVEL, level);
        if (!LoadGameScene()) return state.SkipWithError("the game scene did not load");
        body(runtime, level);
    }
    SettingsStore::Close();
    fs::remove_all(data);
}

void BM_SupermarketPlayedByBot(benchmark::State& state) {
    using clock = std::chrono::steady_clock;
    InGame(state, "lc-bench-supermarket", [&](Runtime& runtime, int level) {
        bot::StartAutoplay(1'000'000, 7);
        runtime.RunFor(6);  // past the start-up gate, the till in
        std::vector<double> frames;
        frames.reserve(1 << 17);
        long playAllocations = 0, playFrames = 0;
        int tills = 0;
        for (auto _ : state) {
            const LevelMission* before = GameController::SharedInstance()->levelController->lv.get();
            const bool playing = GameController::gameState == GameState::PLAY;
            const long allocationsBefore = bench::allocations.load();
            const auto t0 = clock::now();
            runtime.Tick();
            frames.push_back(std::chrono::duration<double, std::micro>(clock::now() - t0).count());
            const long allocations = bench::allocations.load() - allocationsBefore;
            const LevelMission* after = GameController::SharedInstance()->levelController->lv.get();
            if (playing && GameController::gameState == GameState::PLAY && before == after &&
                dynamic_cast<const SuperMarketController*>(after)) {
                playAllocations += allocations;
                ++playFrames;
            }
            if (GameController::Level() == level) {
                // The till is in: the win screen's next level (stored level + 1) is this till again.
                state.PauseTiming();
                SettingsStore::SetInt(GameController::KEY_LEVEL, level - 1);
                state.ResumeTiming();
            }
            if (after != before && dynamic_cast<const SuperMarketController*>(after)) ++tills;
            if (Application::quitRequested()) return state.SkipWithError("the game quit");
        }
        std::sort(frames.begin(), frames.end());
        if (!frames.empty()) {
            state.counters["p50 us"] = frames[frames.size() / 2];
            state.counters["p99 us"] = frames[frames.size() * 99 / 100];
            state.counters["max us"] = frames.back();
        }
        state.counters["allocs/play frame"] = playFrames ? double(playAllocations) / double(playFrames) : -1;
        state.counters["play frames"] = double(playFrames);
        state.counters["tills"] = tills;
    });
}

void BM_SupermarketLoadLevel(benchmark::State& state) {
    InGame(state, "lc-bench-supermarket-load", [&](Runtime& runtime, int level) {
        runtime.RunFor(5.5f);
        LevelController* levels = GameController::SharedInstance()->levelController.get();
        if (!levels) return state.SkipWithError("no level controller");
        int n = 0;
        for (auto _ : state) {
            levels->LoadLevel(level);
            if (!levels->lv) return state.SkipWithError("the till did not load");
            state.PauseTiming();
            if (++n % 40 == 0) runtime.RunFor(5.2f);  // the replaced levels' deferred destroys
            state.ResumeTiming();
        }
    });
}

// Ten minutes of game time: about a dozen tills with the win screens between them.
BENCHMARK(BM_SupermarketPlayedByBot)->Iterations(36'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SupermarketLoadLevel)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
