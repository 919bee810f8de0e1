// CPU per frame while the heaviest Sort group level (SortGroup_05: four crates of three
// and four spots, twelve items) plays in the full game scene,
// headless (null renderer), with autoplay's bot dragging the items through the
// input queue; one fixed 1/60 s step per frame. Each session is a fresh game
// started at that level's place in the list (outside the timing) and is
// timed from the level's READY to its result; sessions use seeds 1 to 5.
// Reported: median and 99th percentile of the frame, heap allocations per
// frame (mean, and the share of frames that allocate at all: drops and
// pick-ups start tweens; carrying and waiting frames should not), and the
// level load: building the level from its cached template.
//   cmake --build build/release -j2 --target bench_sort_group
//   build/release/bench/bench_sort_group 2>/dev/null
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
#include "platform/app/Application.h"
#include "platform/app/EngineServices.h"
#include "platform/app/ResetForTests.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/render/RenderWorld.h"
#include "platform/resources/Resources.h"
#include "platform/resources/Template.h"
#include "platform/storage/SettingsStore.h"
#include "services/ads/VexaAds.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

constexpr const char* kLevel = "SortGroup_05";

int ListIndex(const std::string& name) {
    const auto text = Resources::LoadText("Levels/Jsons/levels_variant_0");
    const auto names = text ? JsonUtils::DeserializeObject<std::vector<std::string>>(*text) : std::nullopt;
    if (!names) return -1;
    const auto it = std::find(names->begin(), names->end(), name);
    return it == names->end() ? -1 : static_cast<int>(it - names->begin());
}

struct Frames {
    std::vector<double> micros;
    long allocations = 0;
    long allocatingFrames = 0;
    int wins = 0;
    int sessions = 0;
};

// One game session: returns false (with a reason) when the level never came up.
bool Session(uint32_t seed, Frames& out, std::string& why) {
    using clock = std::chrono::steady_clock;
    const fs::path data = bench::FreshDir("lc-bench-sort-group");
    Application::SetPersistentDataPath(data);
    SettingsStore::Open(data / "settings.db");
    bool ok = false;
    {
        Application::SetHeadless(true);
        ResetEngineForTests();
        ResetGameForTests();
        Runtime runtime;
        RenderWorld::Get().SetBackend(std::make_unique<NullBackend>());
        InstallEngineServices();
        const int index = ListIndex(kLevel);
        SettingsStore::SetInt(GameController::KEY_LEVEL, index);
        if (index < 0 || !LoadGameScene()) {
            why = "the game scene or the level list did not load";
        } else {
            bot::StartAutoplay(1, seed);
            runtime.RunUntil([] { return GameController::gameState == GameState::READY; }, 10);
            if (GameController::gameState != GameState::READY) {
                why = "the level never became ready";
            } else {
                ok = true;
                ++out.sessions;
                while (GameController::gameState == GameState::READY || GameController::gameState == GameState::PLAY) {
                    const long before = bench::allocations.load();
                    const auto t0 = clock::now();
                    runtime.Tick();
                    out.micros.push_back(std::chrono::duration<double, std::micro>(clock::now() - t0).count());
                    const long made = bench::allocations.load() - before;
                    out.allocations += made;
                    out.allocatingFrames += made > 0;
                    if (out.micros.size() > (1u << 20)) break;
                }
                out.wins += GameController::gameState == GameState::WIN;
            }
        }
    }
    SettingsStore::Close();
    fs::remove_all(data);
    return ok;
}

void BM_SortGroupPlayedByBot(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    Frames frames;
    frames.micros.reserve(1 << 16);
    for (auto _ : state) {
        for (uint32_t seed = 1; seed <= 5; ++seed) {
            std::string why;
            if (!Session(seed, frames, why)) return state.SkipWithError(why.c_str());
        }
    }
    std::sort(frames.micros.begin(), frames.micros.end());
    if (frames.micros.empty()) return;
    const double n = static_cast<double>(frames.micros.size());
    state.counters["p50 us"] = frames.micros[frames.micros.size() / 2];
    state.counters["p99 us"] = frames.micros[frames.micros.size() * 99 / 100];
    state.counters["max us"] = frames.micros.back();
    state.counters["frames"] = n;
    state.counters["allocs/frame"] = static_cast<double>(frames.allocations) / n;
    state.counters["allocating %"] = 100.0 * static_cast<double>(frames.allocatingFrames) / n;
    state.counters["won of"] = frames.wins;
    state.counters["sessions"] = frames.sessions;
}

// Building the level from its compiled (cached) template, as a level change does.
void BM_SortGroupInstantiate(benchmark::State& state) {
    Runtime runtime;
    RegisterAllComponents();
    const auto level = Resources::Load<Template>(std::string("Levels/Prefabs/") + kLevel);
    if (!level) return state.SkipWithError("the template did not compile");
    for (auto _ : state) {
        GameObject* root = Instantiate(*level);
        benchmark::DoNotOptimize(root);
        state.PauseTiming();
        GameObject::DestroyImmediate(root);
        state.ResumeTiming();
    }
}

BENCHMARK(BM_SortGroupInstantiate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SortGroupPlayedByBot)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
