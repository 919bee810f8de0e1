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
#include "LevelFrameBench.h"
#include "bot/PipeBot.h"
#include "levels/pipe/PipeController.h"

namespace {

constexpr const char* kTemplate = "Pipe_05";

// The level waiting for its first action: the steady frame.
void BM_PipeWaiting(benchmark::State& state) {
    bench::RunLevelFrames<PipeController, bot::PipeBot>(state, kTemplate, false);
}
void BM_PipePlayedByBot(benchmark::State& state) {
    bench::RunLevelFrames<PipeController, bot::PipeBot>(state, kTemplate, true);
}
BENCHMARK(BM_PipeWaiting)->Iterations(1'200)->Unit(benchmark::kMicrosecond);
// A minute or more of game time: the bot wins the level several times.
BENCHMARK(BM_PipePlayedByBot)->Iterations(3'600)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
