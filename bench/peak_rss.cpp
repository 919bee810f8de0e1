// Peak resident memory of the game in a window: `littlechores` on SDL's
// offscreen driver (a real GL context on Mesa, the real clock and frame cap,
// the audio device opened when there is one), first launch, and VmHWM read
// from /proc/<pid>/status after the argument's seconds: 8 s is past the
// services gate with the first level sliding under the start overlay, 20 s a
// while of it idling there. Then SIGTERM, as closing the window. Target: at
// most the bare window's (bench/bare_window.c, the same window and GL
// context, measured the same way here) plus 40 MB.
// Also VmRSS at that moment, split into anonymous memory and mapped files
// (software GL maps LLVM: a GPU driver's share differs). No display is needed.
//   cmake --build build/release -j2 --target bench_peak_rss bench_bare_window littlechores
//   build/release/bench/bench_peak_rss
#include <benchmark/benchmark.h>

#include "GameProcess.h"

namespace fs = std::filesystem;

namespace {

void BM_PeakRssWindowed(benchmark::State& state) {
    if (!fs::exists(bench::GameBinary())) return state.SkipWithError("build littlechores first");
    const double seconds = double(state.range(0));
    for (auto _ : state) {
        const fs::path data = bench::FreshDir("lc-bench-rss");
        bench::GameProcess game({"--data-dir", data.string()}, {"SDL_VIDEODRIVER=offscreen"});
        if (!game.started()) return state.SkipWithError("could not start littlechores");
        game.RunFor(seconds);
        const long hwm = game.StatusKb("VmHWM"), rss = game.StatusKb("VmRSS");
        const long anon = game.StatusKb("RssAnon"), file = game.StatusKb("RssFile");
        const bool running = hwm > 0 && game.output().find("no display available") == std::string::npos;
        const int code = game.Stop(5);
        fs::remove_all(data);
        if (!running) return state.SkipWithError(("the game did not stay up in a window:\n" + game.output()).c_str());
        state.SetIterationTime(seconds);
        state.counters["VmHWM MB"] = double(hwm) / 1024.0;
        state.counters["VmRSS MB"] = double(rss) / 1024.0;
        state.counters["RssAnon MB"] = double(anon) / 1024.0;  // heap, GL buffers
        state.counters["RssFile MB"] = double(file) / 1024.0;  // mapped libraries (Mesa's LLVM among them)
        state.counters["exit code"] = code;
    }
}
BENCHMARK(BM_PeakRssWindowed)->Arg(8)->Arg(20)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

// range(1) 1: the bare window with --draw, one program and the first frame's
// texture sizes drawn once (the driver's shader machinery resident).
void BM_PeakRssBareWindow(benchmark::State& state) {
    if (!fs::exists(bench::BareWindowBinary())) return state.SkipWithError("build bench_bare_window first");
    const double seconds = double(state.range(0));
    std::vector<std::string> args;
    if (state.range(1)) args.push_back("--draw");
    for (auto _ : state) {
        bench::GameProcess bare(bench::BareWindowBinary(), args, {"SDL_VIDEODRIVER=offscreen"});
        if (!bare.started()) return state.SkipWithError("could not start the bare window");
        bare.RunFor(seconds);
        const long hwm = bare.StatusKb("VmHWM");
        bare.Stop(5);
        if (hwm <= 0) return state.SkipWithError(("the bare window did not stay up:\n" + bare.output()).c_str());
        state.SetIterationTime(seconds);
        state.counters["VmHWM MB"] = double(hwm) / 1024.0;
    }
}
BENCHMARK(BM_PeakRssBareWindow)->Args({8, 0})->Args({8, 1})->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
