#pragma once
// One frame benchmark for any level type, in the real game scene headless
// (HUD, services, the null renderer, the fixed 1/60 s clock): the level is
// loaded through the level controller as the game loads it, its result is
// kept from the game (no win screen), and it is loaded again (outside the
// timing) each time the bot wins it. Without the bot the frames are the
// level waiting for its first action: the steady frame. Counters: "p50 us",
// "p99 us", "max us", "allocs/frame", "frames allocating", "wins", "load us".
// Include it from one benchmark file per binary (after AllocationCounter.h).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "GameProcess.h"
#include "game/Boot.h"
#include "game/GameController.h"
#include "game/LevelController.h"
#include "game/utils/JsonUtils.h"
#include "platform/app/Application.h"
#include "platform/app/EngineServices.h"
#include "platform/app/ResetForTests.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Screen.h"
#include "platform/resources/Resources.h"
#include "platform/storage/SettingsStore.h"
#include "services/ads/VexaAds.h"

namespace bench {

using namespace engine;
namespace fs = std::filesystem;

template <typename Controller, typename Bot>
void RunLevelFrames(benchmark::State& state, const char* templateName, bool withBot) {
    using clock = std::chrono::steady_clock;
    const fs::path data = FreshDir(std::string("lc-bench-") + templateName);
    Application::SetPersistentDataPath(data);
    SettingsStore::Open(data / "settings.db");
    {
        Application::SetHeadless(true);
        ResetEngineForTests();
        ResetGameForTests();
        Runtime runtime;
        RenderWorld::Get().SetBackend(std::make_unique<NullBackend>());
        InstallEngineServices();
        if (!LoadGameScene()) return state.SkipWithError("the game scene did not load");
        runtime.RunFor(6);  // past the start-up gate, the first level in
        auto* levels = runtime.scene().FindObjectOfType<LevelController>();
        const auto text = Resources::LoadText("Levels/Jsons/levels_variant_0");
        const auto names = text ? JsonUtils::DeserializeObject<std::vector<std::string>>(*text) : std::nullopt;
        const auto at = names ? std::find(names->begin(), names->end(), templateName) : decltype(names->end()){};
        if (!levels || !names || at == names->end()) return state.SkipWithError("the template is not in the list");
        const int index = static_cast<int>(at - names->begin());
        Bot* player = GameObject::Create("BenchBot")->AddComponent<Bot>();
        bool won = false;
        double loadUs = 0;
        int loads = 0;
        auto load = [&] {
            const auto t0 = clock::now();
            levels->LoadLevel(index);
            loadUs += std::chrono::duration<double, std::micro>(clock::now() - t0).count();
            ++loads;
            auto* mission = dynamic_cast<Controller*>(levels->lv.get());
            if (!mission) return false;
            won = false;
            mission->OnFinishLevel = [&won](bool) { won = true; };  // kept from the game: no win screen
            if (withBot) player->Play(*mission);
            runtime.RunFrames(3);  // past the Starts
            return true;
        };
        if (!load()) return state.SkipWithError("the template did not load as its type");

        std::vector<double> frames;
        frames.reserve(1 << 16);
        long allocations = 0;
        long framesWithAllocations = 0;
        int wins = 0;
        for (auto _ : state) {
            const long before = ::bench::allocations.load();
            const auto t0 = clock::now();
            runtime.Tick();
            frames.push_back(std::chrono::duration<double, std::micro>(clock::now() - t0).count());
            const long made = ::bench::allocations.load() - before;
            allocations += made;
            framesWithAllocations += made > 0;
            if (won) {
                state.PauseTiming();
                ++wins;
                load();
                state.ResumeTiming();
            }
        }
        std::sort(frames.begin(), frames.end());
        if (!frames.empty()) {
            state.counters["p50 us"] = frames[frames.size() / 2];
            state.counters["p99 us"] = frames[frames.size() * 99 / 100];
            state.counters["max us"] = frames.back();
        }
        state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
        state.counters["frames allocating"] = static_cast<double>(framesWithAllocations);
        state.counters["wins"] = wins;
        state.counters["load us"] = loadUs / loads;
    }
    SettingsStore::Close();
    fs::remove_all(data);
}

}  // namespace bench
