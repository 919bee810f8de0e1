// Start-up: from the spawn of `littlechores` to its first presented frame
// (the loading overlay; the services gate opens 2 s to 5 s later and is not
// part of it), in a real window on SDL's offscreen driver (GL on Mesa), on a
// first launch (empty data folder). Target: <= 1.5x the bare window.
//   - Process: the windowed game with tools/firstframe preloaded, which
//     prints the time of the first SDL_GL_SwapWindow; stopped with SIGTERM.
//     Spawned in turn with the bare window (bench/bare_window.c, the same
//     window and GL context, one clear): medians of both and their ratio.
//   - InProcess: main's windowed steps in this process (settings store,
//     window and GL context, engine services, game scene, first tick,
//     present), split into phases; warm after the first iteration (drivers
//     and files already loaded), so a lower bound on the process figure.
//   cmake --build build/release -j2 --target bench_startup bench_bare_window littlechores lc_firstframe
//   build/release/bench/bench_startup
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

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

// Spawn to the first presented frame of `program`, in seconds (nullopt and
// the output in `error` when no frame came); the process is stopped after.
std::optional<double> FirstFrame(const fs::path& program, const std::vector<std::string>& args, const fs::path& preload,
                                 std::string& error, long* peakKb = nullptr) {
    bench::GameProcess process(program, args, {"SDL_VIDEODRIVER=offscreen", "LD_PRELOAD=" + preload.string()});
    if (!process.started()) {
        error = "could not start " + program.string();
        return std::nullopt;
    }
    // steady_clock is CLOCK_MONOTONIC, the clock the preloaded library reads.
    const long spawned =
        long(std::chrono::duration_cast<std::chrono::nanoseconds>(process.startedAt().time_since_epoch()).count());
    const std::string marker = "firstframe: presented at ";
    if (!process.WaitForLine(marker, 30)) {
        error = "no frame presented by " + program.string() + "; output:\n" + process.output();
        return std::nullopt;
    }
    const size_t at = process.output().find(marker) + marker.size();
    const long presentedNs = std::strtol(process.output().c_str() + at, nullptr, 10);
    if (peakKb) *peakKb = process.StatusKb("VmHWM");
    process.Stop(5);
    return double(presentedNs - spawned) / 1e9;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The game and the bare window spawned in turn, so both see the same machine
// load; the figure that counts is the ratio of the medians.
void BM_StartupProcess(benchmark::State& state) {
    const fs::path lib = FirstFrameLibrary();
    if (!fs::exists(bench::GameBinary()) || !fs::exists(lib) || !fs::exists(bench::BareWindowBinary()))
        return state.SkipWithError("build littlechores, bench_bare_window and lc_firstframe first");
    std::vector<double> game, bare;
    for (auto _ : state) {
        std::string error;
        const auto b = FirstFrame(bench::BareWindowBinary(), {}, lib, error);
        if (!b) return state.SkipWithError(error.c_str());
        const fs::path data = bench::FreshDir("lc-bench-startup");
        const auto g = FirstFrame(bench::GameBinary(), {"--data-dir", data.string()}, lib, error);
        fs::remove_all(data);
        if (!g) return state.SkipWithError(error.c_str());
        state.SetIterationTime(*g);
        game.push_back(*g);
        bare.push_back(*b);
    }
    const double g = Median(game), b = Median(bare);
    state.counters["first frame ms"] = g * 1e3;
    state.counters["bare window ms"] = b * 1e3;
    state.counters["ratio"] = b > 0 ? g / b : 0;
    state.counters["game min ms"] = *std::min_element(game.begin(), game.end()) * 1e3;
    state.counters["game max ms"] = *std::max_element(game.begin(), game.end()) * 1e3;
    state.counters["bare min ms"] = *std::min_element(bare.begin(), bare.end()) * 1e3;
    state.counters["bare max ms"] = *std::max_element(bare.begin(), bare.end()) * 1e3;
}
BENCHMARK(BM_StartupProcess)->UseManualTime()->Iterations(12)->Unit(benchmark::kMillisecond);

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
