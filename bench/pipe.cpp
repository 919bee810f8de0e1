// CPU per frame while the bot plays the largest Pipe level ("Pipe_05", twelve
// segments) in the real game scene, headless (HUD, services, the null
// renderer, the fixed 1/60 s clock), and heap allocations per steady frame.
// The level is loaded through the level controller as the game loads it; its
// result is kept from the game (no win screen), and the level is loaded again
// (outside the timing) each time the bot wins it, so the frames are taps,
// turns, water, the pose and the flower. Waiting: the level untouched, the
// frames between a player's taps. Targets: median <= 1 ms, p99 <= 2 ms,
// 0 allocations per steady frame; level load <= 5 ms.
//   cmake --build build/release -j2 --target bench_pipe
//   build/release/bench/bench_pipe 2>/dev/null
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "GameProcess.h"
#include "bot/PipeBot.h"
#include "game/Boot.h"
#include "game/GameController.h"
#include "game/LevelController.h"
#include "game/utils/JsonUtils.h"
#include "levels/pipe/PipeController.h"
#include "platform/app/Application.h"
#include "platform/app/EngineServices.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Screen.h"
#include "platform/resources/Resources.h"
#include "platform/storage/SettingsStore.h"
#include "services/ads/VexaAds.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

constexpr const char* kTemplate = "Pipe_05";
using Controller = PipeController;
using Bot = bot::PipeBot;

void Run(benchmark::State& state, bool withBot) {
    using clock = std::chrono::steady_clock;
    const fs::path data = bench::FreshDir("lc-bench-pipe");
    Application::SetPersistentDataPath(data);
    SettingsStore::Open(data / "settings.db");
    {
        Application::SetHeadless(true);
        Screen::Reset();
        VexaAds::Reset();
        GameController::gameState = GameState::NONE;
        Runtime runtime;
        RenderWorld::Get().SetBackend(std::make_unique<NullBackend>());
        InstallEngineServices();
        if (!LoadGameScene()) return state.SkipWithError("the game scene did not load");
        runtime.RunFor(6);  // past the start-up gate, the first level in
        auto* levels = runtime.scene().FindObjectOfType<LevelController>();
        const auto text = Resources::LoadText("Levels/Jsons/levels_variant_0");
        const auto names = text ? JsonUtils::DeserializeObject<std::vector<std::string>>(*text) : std::nullopt;
        const auto at = names ? std::find(names->begin(), names->end(), kTemplate) : decltype(names->end()){};
        if (!levels || !names || at == names->end()) return state.SkipWithError("the template is not in the list");
        const int index = static_cast<int>(at - names->begin());
        Bot* player = GameObject::Create("BenchBot")->AddComponent<Bot>();
        bool won = false;
        double loadUs = 0;
        int loads = 0;
        auto load = [&] {
            const auto t0 = clock::now();
            levels->LoadLevel(index);
            loadUs += std::chrono::duration<double, std::micro>(clock::now() - t0).count();
            ++loads;
            auto* mission = dynamic_cast<Controller*>(levels->lv.get());
            if (!mission) return false;
            won = false;
            mission->OnFinishLevel = [&won](bool) { won = true; };  // kept from the game: no win screen
            if (withBot) player->Play(*mission);
            runtime.RunFrames(3);  // past the Starts
            return true;
        };
        if (!load()) return state.SkipWithError("the template did not load as its type");

        std::vector<double> frames;
        frames.reserve(1 << 16);
        long allocations = 0;
        long framesWithAllocations = 0;
        int wins = 0;
        for (auto _ : state) {
            const long before = bench::allocations.load();
            const auto t0 = clock::now();
            runtime.Tick();
            frames.push_back(std::chrono::duration<double, std::micro>(clock::now() - t0).count());
            const long made = bench::allocations.load() - before;
            allocations += made;
            framesWithAllocations += made > 0;
            if (won) {
                state.PauseTiming();
                ++wins;
                load();
                state.ResumeTiming();
            }
        }
        std::sort(frames.begin(), frames.end());
        if (!frames.empty()) {
            state.counters["p50 us"] = frames[frames.size() / 2];
            state.counters["p99 us"] = frames[frames.size() * 99 / 100];
            state.counters["max us"] = frames.back();
        }
        state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
        state.counters["frames allocating"] = static_cast<double>(framesWithAllocations);
        state.counters["wins"] = wins;
        state.counters["load us"] = loadUs / loads;
    }
    SettingsStore::Close();
    fs::remove_all(data);
}

// The level waiting for its first tap: the steady frame.
void BM_PipeWaiting(benchmark::State& state) { Run(state, false); }
void BM_PipePlayedByBot(benchmark::State& state) { Run(state, true); }
BENCHMARK(BM_PipeWaiting)->Iterations(1'200)->Unit(benchmark::kMicrosecond);
// A minute of game time: the bot wins the level several times.
BENCHMARK(BM_PipePlayedByBot)->Iterations(3'600)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
