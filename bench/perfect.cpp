// CPU per frame while the bot plays the largest Perfect level ("Perfect_05",
// nine things, emojis wired to the fixes) in the real game scene, headless
// (HUD, services, the null renderer, the fixed 1/60 s clock), and heap
// allocations per steady frame. The level is loaded through the level
// controller as the game loads it; its result is kept from the game (no win
// screen), and the level is loaded again (outside the timing) each time the
// bot wins it, so the frames are taps, slides, emojis and the bounce.
// Waiting: the level untouched, the frames between a player's taps.
// Targets: median <= 1 ms, p99 <= 2 ms, 0 allocations per steady frame;
// level load <= 5 ms.
//   cmake --build build/release -j2 --target bench_perfect
//   build/release/bench/bench_perfect 2>/dev/null
#include "LevelFrameBench.h"
#include "bot/PerfectBot.h"
#include "levels/perfect/PerfectController.h"

namespace {

constexpr const char* kTemplate = "Perfect_05";

// The level waiting for its first action: the steady frame.
void BM_PerfectWaiting(benchmark::State& state) {
    bench::RunLevelFrames<PerfectController, bot::PerfectBot>(state, kTemplate, false);
}
void BM_PerfectPlayedByBot(benchmark::State& state) {
    bench::RunLevelFrames<PerfectController, bot::PerfectBot>(state, kTemplate, true);
}
BENCHMARK(BM_PerfectWaiting)->Iterations(1'200)->Unit(benchmark::kMicrosecond);
// A minute or more of game time: the bot wins the level several times.
BENCHMARK(BM_PerfectPlayedByBot)->Iterations(3'600)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
