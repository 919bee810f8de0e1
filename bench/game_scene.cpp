// The game scene and a level change, as start-up and every level change do
// them: instantiating assets/Scenes/Game.json (template cached, and cold),
// the scene's first frame, and LevelController::LoadLevel of a small level
// (a LevelMission root with 30 objects), old level deactivated and its
// deferred destroy started. SDKs are the scriptable fakes, so nothing waits.
// Run: cmake --preset release && cmake --build build/release -j2 --target bench_game_scene &&
//      build/release/bench/bench_game_scene
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "game/Boot.h"
#include "game/GameController.h"
#include "game/LevelController.h"
#include "platform/app/Application.h"
#include "platform/app/ResetForTests.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/render/Screen.h"
#include "platform/resources/Resources.h"
#include "platform/resources/Template.h"
#include "platform/sdk/remoteconfig/RemoteConfigSdk.h"
#include "platform/storage/SettingsStore.h"
#include "services/ads/VexaAds.h"
#include "services/core/ResetForTests.h"
#include "support/sdk/FakeMediationSdk.h"
#include "support/sdk/FakeRemoteConfig.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

// assets/ with a "Levels" folder of its own: one list of 60 names over one
// template.
const fs::path& BenchAssets() {
    static const fs::path dir = [] {
        const fs::path d = fs::temp_directory_path() / "lc-bench-game-scene";
        fs::remove_all(d);
        fs::create_directories(d / "Levels" / "Jsons");
        fs::create_directories(d / "Levels" / "Prefabs");
        for (const auto& entry : fs::directory_iterator(LC_SOURCE_ASSETS))
            if (entry.path().filename() != "Levels") fs::create_symlink(entry.path(), d / entry.path().filename());
        nlohmann::json level = {
            {"name", "BenchLevel"},
            {"components", {{{"type", "LevelMission"}, {"LevelQuestion", "Drop it on the table!"}}}}};
        for (int i = 0; i < 30; ++i)
            level["children"].push_back({{"name", "Piece" + std::to_string(i)}, {"position", {i * 0.1, 0, 0}}});
        std::ofstream(d / "Levels" / "Prefabs" / "BenchLevel.json") << level.dump();
        std::ofstream(d / "Levels" / "Jsons" / "levels_variant_0.json")
            << nlohmann::json(std::vector<std::string>(60, "BenchLevel")).dump();
        return d;
    }();
    return dir;
}

struct Session {
    Runtime runtime;
    std::shared_ptr<FakeMediationSdk> ads = std::make_shared<FakeMediationSdk>();
    Session() {
        Application::SetHeadless(true);
        Application::SetAssetsPath(BenchAssets());
        ResetEngineForTests();
        ResetGameForTests();
        Screen::SetSize(1080, 1920);
        SettingsStore::OpenInMemory();
        SettingsStore::DeleteAll();
        MediationSdk::Install(ads);
        RemoteConfigSdk::SetInstance(std::make_shared<FakeRemoteConfig>());
        RegisterAllComponents();
    }
    ~Session() { ResetServicesForTests(); }
};

void BM_InstantiateGameScene(benchmark::State& state) {
    Session session;
    const auto scene = Resources::Load<Template>("Scenes/Game");
    if (!scene) return state.SkipWithError("Scenes/Game does not compile in this build (engine registrations?)");
    for (auto _ : state) {
        GameObject* root = Instantiate(*scene);
        benchmark::DoNotOptimize(root);
        state.PauseTiming();
        GameObject::DestroyImmediate(root);
        session.runtime.RunFrames(1);
        state.ResumeTiming();
    }
    state.counters["objects"] = double(scene->objects().size());
}
BENCHMARK(BM_InstantiateGameScene)->Unit(benchmark::kMillisecond);

// Reading and compiling the JSON as well, as the first start of a process does.
void BM_InstantiateGameSceneCold(benchmark::State& state) {
    Session session;
    for (auto _ : state) {
        Resources::ClearCache();
        GameObject* root = Instantiate(std::string_view("Scenes/Game"));
        if (!root) return state.SkipWithError("Scenes/Game does not compile in this build (engine registrations?)");
        state.PauseTiming();
        GameObject::DestroyImmediate(root);
        session.runtime.RunFrames(1);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InstantiateGameSceneCold)->Unit(benchmark::kMillisecond);

// Instantiation plus the first frame (every Awake, OnEnable and Start, the
// services' start-up, the first layout).
void BM_GameSceneToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto session = std::make_unique<Session>();
        Resources::Load<Template>("Scenes/Game");
        state.ResumeTiming();
        if (!LoadGameScene()) return state.SkipWithError("Scenes/Game does not compile in this build");
        session->runtime.Tick();
        state.PauseTiming();
        session.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GameSceneToFirstFrame)->Unit(benchmark::kMillisecond);

void BM_LoadLevel(benchmark::State& state) {
    Session session;
    if (!LoadGameScene()) return state.SkipWithError("Scenes/Game does not compile in this build");
    session.runtime.RunFor(5.5f);  // past the start-up gate: level 0 is in
    LevelController& levels = *GameController::SharedInstance()->levelController;
    int n = 0;
    for (auto _ : state) {
        levels.LoadLevel(++n % 60);
        if (n % 50 == 0) {
            // Let the deferred destroys of the replaced levels run.
            state.PauseTiming();
            session.runtime.RunFor(5.2f);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_LoadLevel)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
