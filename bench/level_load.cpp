// Level load: LevelController::LoadLevel of each shipped Drop the bottle
// template in the full game scene (headless, fake ad and remote-config SDKs so
// nothing waits), as a level change does it: the old level reset, the
// template looked up, instantiated under the controller, the HUD's question
// and the camera colour set. Target: <= 5 ms.
//   - Cached: the template already compiled (most level changes).
//   - Cold: the resource cache emptied first, so the JSON is read and
//     compiled again (the change after an unload of unused resources).
// The argument is the template number (DropTheBottle_0N); the shipped list
// starts with 01..06, so level N-1 and N+5 both build it.
//   cmake --build build/release -j2 --target bench_level_load
//   build/release/bench/bench_level_load 2>/dev/null
#include <benchmark/benchmark.h>

#include <memory>

#include "game/Boot.h"
#include "game/GameController.h"
#include "game/LevelController.h"
#include "game/LevelMission.h"
#include "platform/app/Application.h"
#include "platform/app/ResetForTests.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/render/Screen.h"
#include "platform/resources/Resources.h"
#include "platform/sdk/remoteconfig/RemoteConfigSdk.h"
#include "platform/storage/SettingsStore.h"
#include "services/ads/VexaAds.h"
#include "services/core/ResetForTests.h"
#include "support/sdk/FakeMediationSdk.h"
#include "support/sdk/FakeRemoteConfig.h"

using namespace engine;

namespace {

struct GameSession {
    Runtime runtime;
    LevelController* levels = nullptr;

    GameSession() {
        Application::SetHeadless(true);
        ResetEngineForTests();
        ResetGameForTests();
        Screen::SetSize(1080, 1920);
        SettingsStore::OpenInMemory();
        SettingsStore::DeleteAll();
        MediationSdk::Install(std::make_shared<FakeMediationSdk>());
        RemoteConfigSdk::SetInstance(std::make_shared<FakeRemoteConfig>());
        if (!LoadGameScene()) return;
        runtime.RunFor(5.5f);  // past the start-up gate: level 0 is in
        if (auto* game = GameController::SharedInstance()) levels = game->levelController.get();
    }
    ~GameSession() { ResetServicesForTests(); }
};

void Run(benchmark::State& state, bool cold) {
    GameSession session;
    if (!session.levels) return state.SkipWithError("the game scene did not start");
    const int first = int(state.range(0)) - 1;
    int n = 0;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            Resources::ClearCache();
            state.ResumeTiming();
        }
        session.levels->LoadLevel(first + 6 * (n++ % 2));
        if (!session.levels->lv) return state.SkipWithError("the level did not load");
        state.PauseTiming();
        // Let the replaced levels' deferred destroys run now and then, as the
        // frames between two level changes do.
        if (n % 40 == 0) session.runtime.RunFor(5.2f);
        state.ResumeTiming();
    }
    if (session.levels->lv) state.SetLabel(session.levels->lv->gameObject().name());
}

void BM_LoadLevelCached(benchmark::State& state) { Run(state, false); }
void BM_LoadLevelCold(benchmark::State& state) { Run(state, true); }

BENCHMARK(BM_LoadLevelCached)->DenseRange(1, 6)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadLevelCold)->DenseRange(1, 6)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
