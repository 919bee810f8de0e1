// CPU per frame of the whole game while Drop the bottle levels play: the real
// game scene (HUD, services, the shipped SDK stand-ins, the level list) started
// as main starts it, the autoplay bot tapping through the input queue, one
// fixed 1/60 s step per iteration. The frames are what a player's session is
// made of: sliding, falling and resting bottles, level changes, the start
// overlay and the ads between levels. Target: <= 1 ms per frame.
//   - Headless: the null renderer, as `--headless --autoplay` runs.
//   - Gl: the GL backend in an offscreen window; the timed part is the tick
//     (update and draw submission); the swap, where Mesa's software
//     rasteriser does the GPU's work on this CPU, is reported apart.
// Besides the mean: the 99th percentile and the worst frame, and levels done.
//   cmake --build build/release -j2 --target bench_game_frame
//   build/release/bench/bench_game_frame 2>/dev/null
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "GameProcess.h"
#include "bot/Autoplay.h"
#include "game/Boot.h"
#include "game/GameController.h"
#include "platform/app/Application.h"
#include "platform/app/EngineServices.h"
#include "platform/app/GameWindow.h"
#include "platform/app/ResetForTests.h"
#include "platform/core/Runtime.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Screen.h"
#include "platform/storage/SettingsStore.h"
#include "services/ads/VexaAds.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

constexpr uint32_t kSeed = 11;

void Run(benchmark::State& state, bool gl) {
    using clock = std::chrono::steady_clock;
    const fs::path data = bench::FreshDir(gl ? "lc-bench-frame-gl" : "lc-bench-frame");
    Application::SetPersistentDataPath(data);
    SettingsStore::Open(data / "settings.db");
    {
        Application::SetHeadless(!gl);
        ResetEngineForTests();
        ResetGameForTests();  // a second session in this process starts as the first
        Runtime runtime;      // the fixed 1/60 s clock
        GameWindow window;
        if (gl && !window.Open({.preferOffscreen = true})) return state.SkipWithError("no GL context");
        if (!gl) RenderWorld::Get().SetBackend(std::make_unique<NullBackend>());
        InstallEngineServices();
        if (!LoadGameScene()) return state.SkipWithError("the game scene did not load");
        bot::StartAutoplay(1'000'000, kSeed);
        runtime.RunFor(6);  // past the gate, the first level in
        const int levelAtStart = GameController::Level();

        std::vector<double> frames;
        frames.reserve(1 << 16);
        double present = 0;
        for (auto _ : state) {
            const auto t0 = clock::now();
            runtime.Tick();
            frames.push_back(std::chrono::duration<double, std::micro>(clock::now() - t0).count());
            if (gl) {
                state.PauseTiming();
                const auto p0 = clock::now();
                window.Present();
                present += std::chrono::duration<double, std::milli>(clock::now() - p0).count();
                state.ResumeTiming();
            }
            if (Application::quitRequested()) return state.SkipWithError("the game quit");
        }
        std::sort(frames.begin(), frames.end());
        if (!frames.empty()) {
            state.counters["p50 us"] = frames[frames.size() / 2];
            state.counters["p99 us"] = frames[frames.size() * 99 / 100];
            state.counters["max us"] = frames.back();
        }
        state.counters["levels"] = GameController::Level() - levelAtStart;
        if (gl) state.counters["swap ms"] = present / double(state.iterations());
    }
    SettingsStore::Close();
    fs::remove_all(data);
}

void BM_GameFrameHeadless(benchmark::State& state) { Run(state, false); }
void BM_GameFrameGl(benchmark::State& state) { Run(state, true); }

// Ten minutes of game time: several levels with everything between them.
BENCHMARK(BM_GameFrameHeadless)->Iterations(36'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameFrameGl)->Iterations(3'600)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
