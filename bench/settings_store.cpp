// The settings store on a real file: a read (target: at most 5 us) and a
// committed write (target: median at most 100 us). Writes report their own
// median and 99th percentile, since the mean hides the slow tail of commits.
// Run: cmake --preset release && cmake --build --preset release -j4 && build/release/bench/bench_settings_store
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "platform/storage/SettingsStore.h"

using namespace engine;

namespace {

std::filesystem::path FreshStore() {
    const auto dir = std::filesystem::temp_directory_path() / "lc-bench-store";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const auto file = dir / "prefs.db";
    SettingsStore::Open(file);
    for (int i = 0; i < 200; ++i) SettingsStore::SetInt("key" + std::to_string(i), i);
    SettingsStore::SetString("name", "Little Chores player");
    return file;
}

void BM_GetInt(benchmark::State& state) {
    FreshStore();
    for (auto _ : state) benchmark::DoNotOptimize(SettingsStore::GetInt("key120"));
    SettingsStore::Close();
}
BENCHMARK(BM_GetInt)->Unit(benchmark::kMicrosecond);

void BM_GetString(benchmark::State& state) {
    FreshStore();
    for (auto _ : state) benchmark::DoNotOptimize(SettingsStore::GetString("name"));
    SettingsStore::Close();
}
BENCHMARK(BM_GetString)->Unit(benchmark::kMicrosecond);

void BM_SetIntCommitted(benchmark::State& state) {
    FreshStore();
    std::vector<double> micros;
    micros.reserve(1 << 16);
    int value = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        SettingsStore::SetInt("key" + std::to_string(value % 200), value);
        const auto end = std::chrono::steady_clock::now();
        if (micros.size() < micros.capacity())
            micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        ++value;
    }
    std::sort(micros.begin(), micros.end());
    if (!micros.empty()) {
        state.counters["median_us"] = micros[micros.size() / 2];
        state.counters["p99_us"] = micros[micros.size() * 99 / 100];
    }
    SettingsStore::Close();
}
BENCHMARK(BM_SetIntCommitted)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
