// CPU per frame while the bot plays Car drawing level 06 (three cars, the
// largest) in the full game scene, headless: HUD, services, the fake ad and
// remote-config SDKs, the autoplay bot drawing routes through the input
// queue; one fixed 1/60 s step per iteration. The level list of a copy of the
// assets names only CarDrawing_06, so every level played is that one.
// Target: <= 1 ms median, <= 2 ms p99, no allocation in a steady frame.
//   - GameFrame: every frame (the level, the win screens and ads between
//     levels); p50/p99/max over all of them, and apart over the frames in
//     which the level is being played, with the allocations of those frames
//     (mean, and the share of frames that allocate at all: a route being
//     drawn grows the line's point list now and then).
//   - LoadLevel: LevelController::LoadLevel of the level in that scene, the
//     template cached (level load target <= 5 ms).
//   cmake --build build/release -j2 --target bench_car_drawing
//   build/release/bench/bench_car_drawing 2>/dev/null
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <vector>

#include "AllocationCounter.h"
#include "GameProcess.h"
#include "bot/Autoplay.h"
#include "game/Boot.h"
#include "game/GameController.h"
#include "game/LevelController.h"
#include "game/LevelMission.h"
#include "levels/car/CarController.h"
#include "levels/car/CarDrawingController.h"
#include "platform/app/Application.h"
#include "platform/app/ResetForTests.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Screen.h"
#include "platform/sdk/remoteconfig/RemoteConfigSdk.h"
#include "platform/storage/SettingsStore.h"
#include "services/ads/VexaAds.h"
#include "services/core/ResetForTests.h"
#include "support/sdk/FakeMediationSdk.h"
#include "support/sdk/FakeRemoteConfig.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

constexpr const char* kLevel = "CarDrawing_06";

// The shipped assets with level lists that name only the measured level.
fs::path AssetsWithOnlyTheLevel() {
    const fs::path dir = bench::FreshDir("lc-bench-car-assets");
    fs::copy(LC_SOURCE_ASSETS, dir, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    for (const auto& entry : fs::directory_iterator(dir / "Levels" / "Jsons")) {
        if (entry.path().filename().string().rfind("levels_variant_", 0) != 0) continue;
        std::ofstream out(entry.path(), std::ios::trunc);
        out << "[";
        for (int i = 0; i < 60; ++i) out << (i ? ", " : "") << '"' << kLevel << '"';
        out << "]\n";
    }
    return dir;
}

struct Session {
    fs::path assets = AssetsWithOnlyTheLevel();
    Runtime* runtime = nullptr;
    bool ok = false;

    void Start(Runtime& rt) {
        runtime = &rt;
        Application::SetAssetsPath(assets);
        Application::SetHeadless(true);
        ResetEngineForTests();
        ResetGameForTests();
        Screen::SetSize(1080, 1920);
        SettingsStore::OpenInMemory();
        SettingsStore::DeleteAll();
        MediationSdk::Install(std::make_shared<FakeMediationSdk>());
        RemoteConfigSdk::SetInstance(std::make_shared<FakeRemoteConfig>());
        RenderWorld::Get().SetBackend(std::make_unique<NullBackend>());
        ok = LoadGameScene();
    }
    ~Session() {
        ResetServicesForTests();
        SettingsStore::Close();
        std::error_code ignored;
        fs::remove_all(assets, ignored);
    }
};

double Percentile(std::vector<double>& v, int p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, v.size() * size_t(p) / 100)];
}

void BM_CarDrawingGameFrame(benchmark::State& state) {
    using clock = std::chrono::steady_clock;
    Session session;
    Runtime runtime;
    session.Start(runtime);
    if (!session.ok) return state.SkipWithError("the game scene did not load");
    bot::StartAutoplay(1'000'000, 11);
    runtime.RunFor(6);  // past the gate, the first level in
    const int levelAtStart = GameController::Level();

    std::vector<double> all, playing;
    all.reserve(1 << 16);
    playing.reserve(1 << 16);
    long playAllocations = 0, allocatingFrames = 0, driveAllocations = 0, driveFrames = 0, driveAllocating = 0;
    LevelController* levels = GameController::SharedInstance()->levelController.get();
    // A car on its way and no finger down: the steady part of the level.
    const auto driving = [&] {
        auto* level = levels && levels->lv ? dynamic_cast<CarDrawingController*>(levels->lv.get()) : nullptr;
        if (!level || Input::GetMouseButton(0)) return false;
        for (const auto& car : level->cars)
            if (car && car->isDriving()) return true;
        return false;
    };
    for (auto _ : state) {
        const bool inPlay = GameController::gameState == GameState::PLAY;
        const bool steady = inPlay && driving();
        const long before = bench::allocations.load();
        const auto t0 = clock::now();
        runtime.Tick();
        const double us = std::chrono::duration<double, std::micro>(clock::now() - t0).count();
        const long allocated = bench::allocations.load() - before;
        all.push_back(us);
        if (inPlay && GameController::gameState == GameState::PLAY) {
            playing.push_back(us);
            playAllocations += allocated;
            allocatingFrames += allocated > 0;
        }
        if (steady && driving()) {
            ++driveFrames;
            driveAllocations += allocated;
            driveAllocating += allocated > 0;
        }
        if (Application::quitRequested()) return state.SkipWithError("the game quit");
    }
    const double played = double(std::max<size_t>(playing.size(), 1));
    state.counters["p50 us"] = Percentile(all, 50);
    state.counters["p99 us"] = Percentile(all, 99);
    state.counters["max us"] = all.empty() ? 0 : all.back();
    state.counters["play p50 us"] = Percentile(playing, 50);
    state.counters["play p99 us"] = Percentile(playing, 99);
    state.counters["play frames"] = double(playing.size());
    state.counters["play allocs/frame"] = double(playAllocations) / played;
    state.counters["play frames allocating %"] = 100.0 * double(allocatingFrames) / played;
    state.counters["drive frames"] = double(driveFrames);
    state.counters["drive allocs/frame"] = double(driveAllocations) / double(std::max<long>(driveFrames, 1));
    state.counters["drive frames allocating"] = double(driveAllocating);
    state.counters["levels"] = GameController::Level() - levelAtStart;
}

void BM_CarDrawingLoadLevel(benchmark::State& state) {
    Session session;
    Runtime runtime;
    session.Start(runtime);
    if (!session.ok) return state.SkipWithError("the game scene did not load");
    runtime.RunFor(5.5f);
    LevelController* levels =
        GameController::SharedInstance() ? GameController::SharedInstance()->levelController.get() : nullptr;
    if (!levels) return state.SkipWithError("the game scene did not start");
    int n = 0;
    for (auto _ : state) {
        levels->LoadLevel(n++ % 2);
        if (!levels->lv) return state.SkipWithError("the level did not load");
        state.PauseTiming();
        if (n % 40 == 0) runtime.RunFor(5.2f);  // the replaced levels' deferred destroys
        state.ResumeTiming();
    }
    if (levels->lv) state.SetLabel(levels->lv->gameObject().name());
}

// Ten minutes of game time.
BENCHMARK(BM_CarDrawingGameFrame)->Iterations(36'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CarDrawingLoadLevel)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
