// Start-up: from the spawn of `littlechores` to its first presented frame
// (the loading overlay; the services gate opens 2 s to 5 s later and is not
// part of it), in a real window on SDL's offscreen driver (GL on Mesa), on a
// first launch (empty data folder). Target: <= 150 ms.
//   - Process: the windowed game with tools/firstframe preloaded, which
//     prints the time of the first SDL_GL_SwapWindow; stopped with SIGTERM.
//   - InProcess: main's windowed steps in this process (settings store,
//     window and GL context, engine services, game scene, first tick,
//     present), split into phases; warm after the first iteration (drivers
//     and files already loaded), so a lower bound on the process figure.
//   cmake --build build/release -j2 --target bench_startup littlechores lc_firstframe
//   build/release/bench/bench_startup
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "GameProcess.h"
#include "game/Boot.h"
#include "platform/app/Application.h"
#include "platform/app/EngineServices.h"
#include "platform/app/GameWindow.h"
#include "platform/core/Runtime.h"
#include "platform/resources/Resources.h"
#include "platform/storage/SettingsStore.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

fs::path FirstFrameLibrary() {
    if (const char* env = std::getenv("LC_FIRSTFRAME_LIB")) return env;
    return bench::GameBinary().parent_path().parent_path() / "tools" / "firstframe" / "liblc_firstframe.so";
}

void BM_StartupProcess(benchmark::State& state) {
    const fs::path lib = FirstFrameLibrary();
    if (!fs::exists(bench::GameBinary()) || !fs::exists(lib))
        return state.SkipWithError("build littlechores and lc_firstframe first");
    double total = 0;
    for (auto _ : state) {
        const fs::path data = bench::FreshDir("lc-bench-startup");
        bench::GameProcess game({"--data-dir", data.string()},
                                {"SDL_VIDEODRIVER=offscreen", "LD_PRELOAD=" + lib.string()});
        if (!game.started()) return state.SkipWithError("could not start littlechores");
        // steady_clock is CLOCK_MONOTONIC, the clock the preloaded library reads.
        const long spawned =
            long(std::chrono::duration_cast<std::chrono::nanoseconds>(game.startedAt().time_since_epoch()).count());
        const std::string marker = "firstframe: presented at ";
        if (!game.WaitForLine(marker, 30)) {
            state.SkipWithError(("no frame presented; output:\n" + game.output()).c_str());
            return;
        }
        const size_t at = game.output().find(marker) + marker.size();
        const long presentedNs = std::strtol(game.output().c_str() + at, nullptr, 10);
        const double seconds = double(presentedNs - spawned) / 1e9;
        state.SetIterationTime(seconds);
        total += seconds;
        game.Stop(5);
        fs::remove_all(data);
    }
    state.counters["first frame ms"] = total / double(state.iterations()) * 1e3;
}
BENCHMARK(BM_StartupProcess)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_StartupInProcess(benchmark::State& state) {
    using clock = std::chrono::steady_clock;
    double settings = 0, window = 0, services = 0, scene = 0, tick = 0, present = 0;
    auto ms = [](clock::time_point a, clock::time_point b) {
        return std::chrono::duration<double, std::milli>(b - a).count();
    };
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path data = bench::FreshDir("lc-bench-startup-in");
        Resources::ClearCache();
        state.ResumeTiming();
        {
            const auto t0 = clock::now();
            Application::SetPersistentDataPath(data);
            SettingsStore::Open(data / "settings.db");
            Runtime runtime(std::make_unique<RealClock>());
            const auto t1 = clock::now();
            GameWindow gameWindow;
            if (!gameWindow.Open({.preferOffscreen = true})) return state.SkipWithError("no GL context");
            const auto t2 = clock::now();
            InstallEngineServices({.openAudioDevice = true});
            const auto t3 = clock::now();
            if (!LoadGameScene()) return state.SkipWithError("the game scene did not load");
            const auto t4 = clock::now();
            runtime.Tick();
            const auto t5 = clock::now();
            gameWindow.Present();
            const auto t6 = clock::now();
            settings += ms(t0, t1), window += ms(t1, t2), services += ms(t2, t3), scene += ms(t3, t4);
            tick += ms(t4, t5), present += ms(t5, t6);
            state.PauseTiming();
        }
        SettingsStore::Close();
        fs::remove_all(data);
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["settings ms"] = settings / n;
    state.counters["window ms"] = window / n;
    state.counters["services ms"] = services / n;
    state.counters["scene ms"] = scene / n;
    state.counters["first tick ms"] = tick / n;
    state.counters["present ms"] = present / n;
}
BENCHMARK(BM_StartupInProcess)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Offscreen unless the caller picked a driver (both runs need no display).
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
