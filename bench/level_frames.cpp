// Every level type's frame, in one binary: the types are the template-name
// prefixes of the level lists (DropTheBottle_03 is a DropTheBottle level), so
// a new type's templates are picked up as soon as they are listed. For each
// type, in the real game scene headless (HUD, services, the null renderer, the
// fixed 1/60 s clock), each of its templates is loaded through the level
// controller as the game loads it, left waiting for a second, then played by
// the type's bot (the autoplay table) to its result, which is kept from the
// game (no win screen).
//
// Counters per type (targets: median <= 1 ms, p99 <= 2 ms of CPU per frame,
// no allocation in a steady frame, level load <= 5 ms):
//   p50 us, p99 us, max us   CPU per frame over every frame played or waited
//   steady allocs/frame      heap allocations per steady frame: a frame in
//                            which no object or component was made or
//                            destroyed (no spawn, no pop, no level change)
//   steady frames, steady frames allocating, frames
//   allocs/frame             over all frames, spawns included
//   load us                  LoadLevel from the cached template (median over
//                            the type's templates), load max us
//   wins, losses, templates
//
//   build/release/bench/bench_level_frames --benchmark_filter=Pipe
//   LC_BENCH_TRACE=1 build/release/bench/bench_level_frames   (also prints,
//       per type, the call stacks of the allocations in steady frames;
//       LC_BENCH_TRACE_STACKS=N prints the N most frequent, 12 unless set)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "GameProcess.h"
#include "bot/LevelBot.h"
#include "game/Boot.h"
#include "game/GameController.h"
#include "game/LevelController.h"
#include "game/LevelMission.h"
#include "game/utils/JsonUtils.h"
#include "platform/app/Application.h"
#include "platform/app/EngineServices.h"
#include "platform/app/ResetForTests.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Screen.h"
#include "platform/storage/SettingsStore.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

using clock_type = std::chrono::steady_clock;

constexpr int kWaitingFrames = 60;         // untouched after the load, before the bot's first move
constexpr int kMaxFramesPerLevel = 10800;  // three minutes of game time without a result: give up

struct LevelType {
    std::string name;  // the template-name prefix
    std::vector<std::string> templates;
};

// Every listed template, grouped by the prefix before its last '_'.
std::vector<LevelType> ListedLevelTypes() {
    std::vector<LevelType> types;
    for (int variant = 0;; ++variant) {
        std::ifstream file(Application::sourceAssetsPath() / "Levels" / "Jsons" /
                           ("levels_variant_" + std::to_string(variant) + ".json"));
        if (!file) break;
        std::stringstream text;
        text << file.rdbuf();
        const auto names = JsonUtils::DeserializeObject<std::vector<std::string>>(text.str());
        if (!names) continue;
        for (const std::string& name : *names) {
            const auto cut = name.rfind('_');
            if (cut == std::string::npos || cut == 0) continue;
            const std::string prefix = name.substr(0, cut);
            auto type = std::find_if(types.begin(), types.end(), [&](const LevelType& t) { return t.name == prefix; });
            if (type == types.end()) type = types.insert(types.end(), LevelType{prefix, {}});
            if (std::find(type->templates.begin(), type->templates.end(), name) == type->templates.end())
                type->templates.push_back(name);
        }
    }
    for (auto& type : types) std::sort(type.templates.begin(), type.templates.end());
    std::sort(types.begin(), types.end(), [](const LevelType& a, const LevelType& b) { return a.name < b.name; });
    return types;
}

double Percentile(std::vector<double> values, int percent) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, values.size() * size_t(percent) / 100)];
}

void BM_LevelFrame(benchmark::State& state, const LevelType& type) {
    const bool trace = std::getenv("LC_BENCH_TRACE") != nullptr;
    const fs::path data = bench::FreshDir("lc-bench-level-" + type.name);
    Application::SetPersistentDataPath(data);
    SettingsStore::Open(data / "settings.db");
    {
        ResetEngineForTests();
        ResetGameForTests();
        Application::SetHeadless(true);
        Random::InitState(1);
        Runtime runtime;
        RenderWorld::Get().SetBackend(std::make_unique<NullBackend>());
        InstallEngineServices();
        if (!LoadGameScene()) return state.SkipWithError("the game scene did not load");
        runtime.RunFor(6);  // past the start-up gate, the first level in
        auto* levels = runtime.scene().FindObjectOfType<LevelController>();
        if (!levels) return state.SkipWithError("no level controller");

        // Each template's place in the active list, loaded once cold and
        // once more timed, from the cache.
        std::vector<int> indices;
        std::vector<double> loads;
        for (const std::string& name : type.templates) {
            const auto& list = levels->currentLevelsData;
            const auto at = std::find(list.begin(), list.end(), name);
            if (at == list.end()) continue;  // listed in another variant only
            indices.push_back(static_cast<int>(at - list.begin()));
            levels->LoadLevel(indices.back());
            runtime.RunFrames(1);
            const auto t0 = clock_type::now();
            levels->LoadLevel(indices.back());
            loads.push_back(std::chrono::duration<double, std::micro>(clock_type::now() - t0).count());
            runtime.RunFrames(1);
        }
        if (indices.empty()) return state.SkipWithError("no template of this type in the active level list");

        GameObject* host = GameObject::Create("BenchBot");
        bot::LevelBot* player = nullptr;
        std::vector<double> frames;
        frames.reserve(size_t(kMaxFramesPerLevel) * indices.size());
        long allocations = 0, steadyAllocations = 0, steadyFrames = 0, steadyAllocating = 0;
        int wins = 0, losses = 0;
        double wall = 0;

        auto frame = [&] {
            const std::uint64_t churn = Object::LifetimeEvents();
            const long before = bench::allocations.load();
            if (trace) bench::BeginFrameTrace();
            const auto t0 = clock_type::now();
            runtime.Tick();
            const double us = std::chrono::duration<double, std::micro>(clock_type::now() - t0).count();
            const long made = bench::allocations.load() - before;
            const bool steady = Object::LifetimeEvents() == churn;
            if (trace) bench::EndFrameTrace(steady);
            frames.push_back(us);
            wall += us;
            allocations += made;
            if (steady) {
                ++steadyFrames;
                steadyAllocations += made;
                steadyAllocating += made > 0;
            }
        };

        for (auto _ : state) {
            for (const int index : indices) {
                levels->LoadLevel(index);
                auto* mission = levels->lv.get();
                if (!mission) return state.SkipWithError("a template did not load");
                if (!player) {
                    const bot::BotTableEntry* entry = bot::FindBot(*mission);
                    if (!entry) return state.SkipWithError("no bot plays this level type");
                    player = entry->add(*host);
                }
                bool finished = false, won = false;
                mission->OnFinishLevel = [&](bool isWin) {  // kept from the game: no win screen
                    finished = true;
                    won = isWin;
                };
                runtime.RunFrames(3);  // past the Starts
                for (int i = 0; i < kWaitingFrames && !finished; ++i) frame();
                player->Play(*mission);
                for (int i = 0; i < kMaxFramesPerLevel && !finished; ++i) frame();
                player->Stop();
                wins += finished && won;
                losses += !(finished && won);
            }
        }
        state.SetIterationTime(wall / 1e6);
        if (trace) {
            const char* stacks = std::getenv("LC_BENCH_TRACE_STACKS");
            bench::PrintTraces(type.name.c_str(), steadyFrames, stacks ? std::max(1, std::atoi(stacks)) : 12);
        }
        const double all = double(frames.size());
        state.counters["p50 us"] = Percentile(frames, 50);
        state.counters["p99 us"] = Percentile(frames, 99);
        state.counters["max us"] = frames.empty() ? 0 : *std::max_element(frames.begin(), frames.end());
        state.counters["frames"] = all;
        state.counters["allocs/frame"] = all > 0 ? double(allocations) / all : 0;
        state.counters["steady frames"] = double(steadyFrames);
        state.counters["steady frames allocating"] = double(steadyAllocating);
        state.counters["steady allocs/frame"] = steadyFrames ? double(steadyAllocations) / double(steadyFrames) : 0;
        state.counters["load us"] = Percentile(loads, 50);
        state.counters["load max us"] = *std::max_element(loads.begin(), loads.end());
        state.counters["wins"] = wins;
        state.counters["losses"] = losses;
        state.counters["templates"] = double(indices.size());
    }
    SettingsStore::Close();
    fs::remove_all(data);
}

}  // namespace

int main(int argc, char** argv) {
    // Registered before the flags are read, so --benchmark_filter and
    // --benchmark_list_tests see every type.
    static const std::vector<LevelType> types = ListedLevelTypes();
    for (const LevelType& type : types)
        benchmark::RegisterBenchmark(("BM_LevelFrame/" + type.name).c_str(), BM_LevelFrame, type)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
