// Start-up: from the spawn of `littlechores` to the first presented frame of
// its own scene, the level and the HUD (the game marks it, after the
// services gate), in a real window on SDL's offscreen driver (GL on Mesa),
// on a first launch (empty data folder). Target: <= 1.5x the bare window.
//   - Process: the windowed game with tools/firstframe preloaded, which
//     prints the time of the first SDL_GL_SwapWindow and of the first one
//     after the game's mark; stopped with SIGTERM. Spawned in turn with the
//     bare window (bench/bare_window.c, the same window and GL context, one
//     clear) and the bare window with --draw (one program, the first frame's
//     texture sizes, one triangle each: what the driver charges for the first
//     draw, which no game avoids), in a shuffled order each turn: medians and
//     the ratio to the bare window, and the game's first present of anything
//     (the loading overlay) beside them.
//   - FramesAfterGate: the p99 and median time between presents over the
//     first 120 frames of the scene and over the 480 after them (steady).
//   - InProcess: main's windowed steps in this process (settings store
//     opened in the background and the scene compiled on a worker, both
//     while the window and GL context are made; engine services, game scene,
//     first tick, present), split into phases; warm after the first
//     iteration (drivers and files already loaded), so a lower bound on the
//     process figure.
//   cmake --build build/release -j2 --target bench_startup bench_bare_window littlechores lc_firstframe
//   build/release/bench/bench_startup
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "GameProcess.h"
#include "Median.h"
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

constexpr const char* kFirstPresent = "firstframe: presented at ";
constexpr const char* kScenePresent = "firstframe: scene presented at ";

long LineNumber(const std::string& output, const std::string& marker) {
    return std::strtol(output.c_str() + output.find(marker) + marker.size(), nullptr, 10);
}

// Spawn to the present `marker` reports in `program`, in seconds (nullopt
// and the output in `error` when it did not come), and to the first present
// of anything in `firstPresent`; the process is stopped after.
std::optional<double> FirstFrame(const fs::path& program, const std::vector<std::string>& args, const fs::path& preload,
                                 const std::string& marker, std::string& error, double* firstPresent = nullptr) {
    bench::GameProcess process(program, args, {"SDL_VIDEODRIVER=offscreen", "LD_PRELOAD=" + preload.string()});
    if (!process.started()) {
        error = "could not start " + program.string();
        return std::nullopt;
    }
    // steady_clock is CLOCK_MONOTONIC, the clock the preloaded library reads.
    const long spawned =
        long(std::chrono::duration_cast<std::chrono::nanoseconds>(process.startedAt().time_since_epoch()).count());
    if (!process.WaitForLine(marker, 30)) {
        error = "no \"" + marker + "\" from " + program.string() + "; output:\n" + process.output();
        return std::nullopt;
    }
    const long presentedNs = LineNumber(process.output(), marker);
    if (firstPresent) *firstPresent = double(LineNumber(process.output(), kFirstPresent) - spawned) / 1e9;
    process.Stop(5);
    return double(presentedNs - spawned) / 1e9;
}

// The game and the bare window spawned in turn, so both see the same machine
// load; the figure that counts is the ratio of the medians.
void BM_StartupProcess(benchmark::State& state) {
    const fs::path lib = FirstFrameLibrary();
    if (!fs::exists(bench::GameBinary()) || !fs::exists(lib) || !fs::exists(bench::BareWindowBinary()))
        return state.SkipWithError("build littlechores, bench_bare_window and lc_firstframe first");
    std::vector<double> game, bare, drawing, overlay;
    // Each turn spawns the three in a shuffled order: what a process finds in
    // the page cache depends on the one before it (the drawing window leaves
    // the driver's code warm, the bare window does not touch it), and a fixed
    // order would hand one of them the same advantage every turn.
    std::mt19937 shuffle(21);
    for (auto _ : state) {
        std::string error;
        std::optional<double> b, d, g;
        double first = 0;
        int order[] = {0, 1, 2};
        std::shuffle(std::begin(order), std::end(order), shuffle);
        for (const int which : order) {
            if (which == 0) {
                b = FirstFrame(bench::BareWindowBinary(), {}, lib, kFirstPresent, error);
            } else if (which == 1) {
                d = FirstFrame(bench::BareWindowBinary(), {"--draw"}, lib, kFirstPresent, error);
            } else {
                const fs::path data = bench::FreshDir("lc-bench-startup");
                g = FirstFrame(bench::GameBinary(), {"--data-dir", data.string()}, lib, kScenePresent, error, &first);
                fs::remove_all(data);
            }
            if (!error.empty()) return state.SkipWithError(error.c_str());
        }
        state.SetIterationTime(*g);
        game.push_back(*g);
        bare.push_back(*b);
        drawing.push_back(*d);
        overlay.push_back(first);
    }
    const double g = bench::Median(game), b = bench::Median(bare);
    state.counters["first frame ms"] = g * 1e3;
    state.counters["first present ms"] = bench::Median(overlay) * 1e3;  // the loading overlay
    state.counters["first present ratio"] = b > 0 ? bench::Median(overlay) / b : 0;
    state.counters["bare window ms"] = b * 1e3;
    state.counters["drawing window ms"] = bench::Median(drawing) * 1e3;
    state.counters["ratio"] = b > 0 ? g / b : 0;
    state.counters["game min ms"] = *std::min_element(game.begin(), game.end()) * 1e3;
    state.counters["game max ms"] = *std::max_element(game.begin(), game.end()) * 1e3;
    state.counters["bare min ms"] = *std::min_element(bare.begin(), bare.end()) * 1e3;
    state.counters["bare max ms"] = *std::max_element(bare.begin(), bare.end()) * 1e3;
}
BENCHMARK(BM_StartupProcess)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

// Whatever start-up leaves for later must not land in the first frames of
// the level: their p99 beside the p99 of the frames that follow.
void BM_FramesAfterGate(benchmark::State& state) {
    const fs::path lib = FirstFrameLibrary();
    if (!fs::exists(bench::GameBinary()) || !fs::exists(lib))
        return state.SkipWithError("build littlechores and lc_firstframe first");
    std::vector<double> firstP99, firstMedian, steadyP99, steadyMedian;
    auto read = [](const std::string& output, const std::string& what, double& p99, double& median) {
        const std::string marker = "firstframe: " + what + " frames p99 ";
        const size_t at = output.find(marker);
        if (at == std::string::npos) return false;
        return std::sscanf(output.c_str() + at + marker.size(), "%lf median %lf", &p99, &median) == 2;
    };
    for (auto _ : state) {
        const fs::path data = bench::FreshDir("lc-bench-frames");
        bench::GameProcess game({"--data-dir", data.string()},
                                {"SDL_VIDEODRIVER=offscreen", "LD_PRELOAD=" + lib.string()});
        const bool done = game.started() && game.WaitForLine("firstframe: steady frames", 60);
        game.Stop(5);
        fs::remove_all(data);
        double p99 = 0, median = 0;
        if (!done || !read(game.output(), "first 120", p99, median))
            return state.SkipWithError(("no frame times from the game; output:\n" + game.output()).c_str());
        firstP99.push_back(p99 / 1e3), firstMedian.push_back(median / 1e3);
        if (!read(game.output(), "steady", p99, median)) return state.SkipWithError("no steady frame times");
        steadyP99.push_back(p99 / 1e3), steadyMedian.push_back(median / 1e3);
        state.SetIterationTime(game.Elapsed());
    }
    state.counters["first 120 p99 ms"] = bench::Median(firstP99);
    state.counters["first 120 median ms"] = bench::Median(firstMedian);
    state.counters["steady p99 ms"] = bench::Median(steadyP99);
    state.counters["steady median ms"] = bench::Median(steadyMedian);
}
BENCHMARK(BM_FramesAfterGate)->UseManualTime()->Iterations(3)->Unit(benchmark::kSecond);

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
            SettingsStore::OpenInBackground(data / "settings.db");
            PrefetchGameScene();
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
