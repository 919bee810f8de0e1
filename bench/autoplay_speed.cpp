// Headless autoplay speed: game seconds played per wall-clock second over 50
// levels, from a first launch (empty data folder), seed fixed. Target: >= 500x.
//   - InProcess: main's headless run step for step in this process (null
//     renderer, fixed 1/60 s clock, the bots); the game time is the runtime's.
//   - Binary: `littlechores --headless --autoplay 50 --seed 5` as a user runs
//     it, start-up and exit included; the game time is the in-process run's
//     with the same seed (the game prints none), so run both together.
//     Also its peak memory (the child's maxrss).
//   cmake --build build/release -j2 --target bench_autoplay_speed littlechores
//   build/release/bench/bench_autoplay_speed 2>/dev/null   (the bots' level lines come first)
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "GameProcess.h"
#include "bot/Autoplay.h"
#include "game/Boot.h"
#include "platform/app/AppLoop.h"
#include "platform/app/Application.h"
#include "platform/app/EngineServices.h"
#include "platform/app/ResetForTests.h"
#include "platform/core/Runtime.h"
#include "platform/render/Screen.h"
#include "platform/storage/SettingsStore.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

constexpr int kLevels = 50;
constexpr uint32_t kSeed = 5;
double inProcessGameSeconds = 0;  // of the last in-process run

void BM_AutoplayInProcess(benchmark::State& state) {
    for (auto _ : state) {
        const fs::path data = bench::FreshDir("lc-bench-autoplay");
        Application::SetPersistentDataPath(data);
        SettingsStore::Open(data / "settings.db");
        double game = 0;
        const auto t0 = std::chrono::steady_clock::now();
        bool quit = false;
        {
            Application::SetHeadless(true);
            ResetEngineForTests();
            Runtime runtime;
            InstallEngineServices();
            if (!LoadGameScene()) return state.SkipWithError("the game scene did not load");
            bot::StartAutoplay(kLevels, kSeed);
            quit = AppLoop::RunHeadless(runtime, 300.0f * kLevels);
            game = runtime.time().unscaledTime;
        }
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        SettingsStore::Close();
        fs::remove_all(data);
        if (!quit || Application::exitCode() != 0) return state.SkipWithError("autoplay did not finish its levels");
        state.SetIterationTime(wall);
        inProcessGameSeconds = game;
        state.counters["game s"] = game;
        state.counters["wall s"] = wall;
        state.counters["x realtime"] = game / wall;
    }
}
// One run: the game's singletons live for the process, as in the binary.
BENCHMARK(BM_AutoplayInProcess)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_AutoplayBinary(benchmark::State& state) {
    if (!fs::exists(bench::GameBinary())) return state.SkipWithError("build littlechores first");
    for (auto _ : state) {
        const fs::path data = bench::FreshDir("lc-bench-autoplay-bin");
        bench::GameProcess game({"--headless", "--autoplay", std::to_string(kLevels), "--seed", std::to_string(kSeed),
                                 "--data-dir", data.string()});
        if (!game.started()) return state.SkipWithError("could not start littlechores");
        rusage usage{};
        const int code = game.Wait(600, &usage);
        const double wall = game.Elapsed();
        fs::remove_all(data);
        int played = 0;
        for (size_t at = 0; (at = game.output().find("autoplay: level ", at)) != std::string::npos; ++at) ++played;
        if (code != 0 || played != kLevels)
            return state.SkipWithError(
                ("autoplay failed (exit " + std::to_string(code) + ", " + std::to_string(played) + " levels)").c_str());
        state.SetIterationTime(wall);
        state.counters["wall s"] = wall;
        state.counters["peak RSS MB"] = double(usage.ru_maxrss) / 1024.0;
        if (inProcessGameSeconds > 0) state.counters["x realtime"] = inProcessGameSeconds / wall;
    }
}
BENCHMARK(BM_AutoplayBinary)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
