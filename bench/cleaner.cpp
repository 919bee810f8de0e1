// CPU per frame of the full game scene (headless, fake ad and remote-config
// SDKs) while the Cleaner bot plays "Cleaner_06", the heaviest template (40
// dirt objects, five bombs, three wall pieces), and the level load.
// Target: <= 1 ms median and <= 2 ms p99 per frame, no allocation in a
// steady frame, level load <= 5 ms.
//   - PlayedByBot: one 1/60 s frame per iteration; each won level is loaded
//     again (outside the timing) and played on. Counters: median, p99 and
//     worst frame, allocations per frame (mean), the share of frames that
//     allocate at all, levels won.
//   - LoadLevel: LevelController::LoadLevel of the template, cached.
//   cmake --build build/release -j2 --target bench_cleaner
//   build/release/bench/bench_cleaner 2>/dev/null
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "bot/CleanerBot.h"
#include "game/Boot.h"
#include "game/GameController.h"
#include "game/LevelController.h"
#include "game/utils/JsonUtils.h"
#include "levels/cleaner/CleanerController.h"
#include "platform/app/Application.h"
#include "platform/app/ResetForTests.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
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

constexpr const char* kTemplate = "Cleaner_06";

struct GameSession {
    Runtime runtime;
    LevelController* levels = nullptr;
    int index = -1;
    bool finished = false;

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
        runtime.RunFor(5.5f);  // past the start-up gate: the first level is in
        if (auto* game = GameController::SharedInstance()) levels = game->levelController.get();
        const auto list = Resources::LoadText("Levels/Jsons/levels_variant_0");
        const auto names = list ? JsonUtils::DeserializeObject<std::vector<std::string>>(*list) : std::nullopt;
        for (size_t i = 0; names && i < names->size(); ++i)
            if ((*names)[i] == kTemplate) index = static_cast<int>(i);
    }
    ~GameSession() { ResetServicesForTests(); }

    // The level in, its result noted here instead of ending the game's level.
    LevelMission* Load() {
        levels->LoadLevel(index);
        LevelMission* mission = levels->lv.get();
        if (!mission) return nullptr;
        finished = false;
        mission->OnFinishLevel = [this](bool) { finished = true; };
        return mission;
    }
};

void BM_CleanerPlayedByBot(benchmark::State& state) {
    using clock = std::chrono::steady_clock;
    GameSession session;
    if (!session.levels || session.index < 0) return state.SkipWithError("the game or the template is missing");
    GameObject* host = GameObject::Create("Bot");
    auto* player = host->AddComponent<bot::CleanerBot>();
    LevelMission* mission = session.Load();
    if (!mission) return state.SkipWithError("the level did not load");
    player->Play(*mission);
    session.runtime.RunFrames(3);

    std::vector<double> frames;
    frames.reserve(1 << 17);
    long allocations = 0;
    long allocatingFrames = 0;
    int won = 0;
    for (auto _ : state) {
        const long before = bench::allocations.load();
        const auto t0 = clock::now();
        session.runtime.Tick();
        frames.push_back(std::chrono::duration<double, std::micro>(clock::now() - t0).count());
        const long made = bench::allocations.load() - before;
        allocations += made;
        allocatingFrames += made > 0;
        if (session.finished) {
            state.PauseTiming();
            ++won;
            player->Stop();
            session.runtime.RunFrames(1);
            mission = session.Load();
            if (mission) player->Play(*mission);
            session.runtime.RunFrames(3);
            state.ResumeTiming();
            if (!mission) return state.SkipWithError("the level did not load again");
        }
    }
    std::sort(frames.begin(), frames.end());
    state.counters["p50 us"] = frames[frames.size() / 2];
    state.counters["p99 us"] = frames[frames.size() * 99 / 100];
    state.counters["max us"] = frames.back();
    state.counters["allocs/frame"] = double(allocations) / double(state.iterations());
    state.counters["allocating %"] = 100.0 * double(allocatingFrames) / double(state.iterations());
    state.counters["levels won"] = won;
}

void BM_CleanerLoadLevel(benchmark::State& state) {
    GameSession session;
    if (!session.levels || session.index < 0) return state.SkipWithError("the game or the template is missing");
    int n = 0;
    for (auto _ : state) {
        session.levels->LoadLevel(session.index);
        if (!session.levels->lv) return state.SkipWithError("the level did not load");
        state.PauseTiming();
        // The replaced levels' deferred destroys run now and then, as between two level changes.
        if (++n % 40 == 0) session.runtime.RunFor(5.2f);
        state.ResumeTiming();
    }
}

// Ten minutes of game time: many levels played through.
BENCHMARK(BM_CleanerPlayedByBot)->Iterations(36'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CleanerLoadLevel)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
