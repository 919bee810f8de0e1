// CPU per frame while the bot plays the largest Color house level
// ("ColorHouse_06", four walls of about 25 cells) in the real game scene,
// headless (HUD, services, the null renderer, the fixed 1/60 s clock), and
// heap allocations per steady frame. The level is loaded through the level
// controller as the game loads it; its result is kept from the game (no win
// screen), and the level is loaded again (outside the timing) each time the
// bot wins it, so the frames are swipes, rolls, wall changes (with the bot's
// search for the next wall) and the win spin. Waiting: the level untouched.
// Targets: median <= 1 ms, p99 <= 2 ms, 0 allocations per steady frame;
// level load <= 5 ms.
//   cmake --build build/release -j2 --target bench_color_house
//   build/release/bench/bench_color_house 2>/dev/null
#include "LevelFrameBench.h"
#include "bot/ColorHouseBot.h"
#include "levels/colorhouse/ColorHouseController.h"

namespace {

constexpr const char* kTemplate = "ColorHouse_06";

// The level waiting for its first action: the steady frame.
void BM_ColorHouseWaiting(benchmark::State& state) {
    bench::RunLevelFrames<ColorHouseController, bot::ColorHouseBot>(state, kTemplate, false);
}
void BM_ColorHousePlayedByBot(benchmark::State& state) {
    bench::RunLevelFrames<ColorHouseController, bot::ColorHouseBot>(state, kTemplate, true);
}
BENCHMARK(BM_ColorHouseWaiting)->Iterations(1'200)->Unit(benchmark::kMicrosecond);
// A minute or more of game time: the bot wins the level several times.
BENCHMARK(BM_ColorHousePlayedByBot)->Iterations(7'200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
