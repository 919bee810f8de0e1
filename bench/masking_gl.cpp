// What the level-frame benchmark cannot show of a Masked views level
// ("Masking_04", the glass box with the smallest brush, the most stamps):
//   - Instantiate / FirstFrames: building the level from its cached template,
//     and that plus the two frames in which the mask camera sets up (the
//     screen-sized mask texture is made there). Level load target <= 5 ms.
//   - GlWithMaskCamera / GlWithoutMaskCamera: its bot wiping on the GL
//     backend (SDL offscreen, Mesa), each frame followed by a one-pixel read
//     of the screen so the GPU work is inside the time; without the mask
//     camera (switched off once set up) the difference is what the mask
//     camera's pass and stamps cost.
//   cmake --build --preset release --target bench_masking_gl && build/release/bench/bench_masking_gl
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "AllocationCounter.h"
#include "bot/Autoplay.h"
#include "bot/MaskingBot.h"
#include "game/Boot.h"
#include "levels/masking/CameraMasking.h"
#include "levels/masking/MaskingLevelController.h"
#include "platform/app/Application.h"
#include "platform/app/EngineServices.h"
#include "platform/app/GameWindow.h"
#include "platform/app/ResetForTests.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/input/InputManager.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Screen.h"
#include "platform/resources/Resources.h"
#include "platform/resources/Template.h"
#include "platform/storage/SettingsStore.h"

using namespace engine;

namespace {

constexpr const char* kLevel = "Levels/Prefabs/Masking_04";

struct LevelRun {
    Runtime runtime;
    std::shared_ptr<const Template> level;
    GameObject* root = nullptr;
    GameObject* player = nullptr;
    MaskingLevelController* mission = nullptr;
    bool won = false;

    LevelRun() {
        SettingsStore::OpenInMemory();
        Random::InitState(3);
        ResetEngineForTests();
    }
    // After the window (if any): services, components, the game's camera.
    void Prepare() {
        runtime.Service<PhysicsWorld>();
        InputManager::Current();
        RegisterAllComponents();
        GameObject* cam = GameObject::Create("GameCamera");
        cam->SetTag("MainCamera");
        cam->transform().SetPosition({0, 4, -10});
        cam->AddComponent<Camera>();
        level = Resources::Load<Template>(kLevel);
    }
    ~LevelRun() { SettingsStore::Close(); }

    bool Build(float winAt = MaskingLevelController::WIN_COVERAGE) {
        if (root) GameObject::DestroyImmediate(root);
        if (player) GameObject::DestroyImmediate(player);
        root = level ? Instantiate(*level) : nullptr;
        mission = root ? root->GetComponent<MaskingLevelController>() : nullptr;
        if (!mission) return false;
        mission->winCoverage = winAt;
        won = false;
        mission->OnFinishLevel = [this](bool) { won = true; };
        player = GameObject::Create("Bot");
        runtime.Tick();
        player->AddComponent<bot::MaskingBot>()->Play(*mission);
        runtime.RunFrames(3);
        return true;
    }
};

void Report(benchmark::State& state, std::vector<double>& frames, long allocations, long allocating) {
    std::sort(frames.begin(), frames.end());
    if (frames.empty()) return;
    state.counters["p50 us"] = frames[frames.size() / 2];
    state.counters["p99 us"] = frames[frames.size() * 99 / 100];
    state.counters["allocs/frame"] = double(allocations) / double(state.iterations());
    state.counters["allocating frames %"] = 100.0 * double(allocating) / double(state.iterations());
}

void BM_MaskingInstantiate(benchmark::State& state, bool firstFrames) {
    LevelRun run;
    run.Prepare();
    if (!run.level) return state.SkipWithError("Masking_04 did not compile");
    for (auto _ : state) {
        GameObject* root = Instantiate(*run.level);
        if (firstFrames) run.runtime.RunFrames(2);
        benchmark::DoNotOptimize(root);
        state.PauseTiming();
        GameObject::DestroyImmediate(root);
        state.ResumeTiming();
    }
}

void Gl(benchmark::State& state, bool maskCamera) {
    using clock = std::chrono::steady_clock;
    LevelRun run;
    GameWindow window;
    if (!window.Open({.preferOffscreen = true})) return state.SkipWithError("no GL context");
    InstallEngineServices();
    run.Prepare();
    // Past the win, so one level keeps wiping for the whole run.
    if (!run.Build(1.0f)) return state.SkipWithError("Masking_04 did not build");
    if (!maskCamera) run.mission->masking->gameObject().SetActive(false);
    std::vector<uint8_t> pixel;
    std::vector<double> frames;
    frames.reserve(1 << 14);
    long allocations = 0, allocating = 0;
    for (auto _ : state) {
        const long before = bench::allocations.load();
        const auto t0 = clock::now();
        run.runtime.Tick();
        RenderWorld::Get().backend().ReadPixels(nullptr, 0, 0, 1, 1, pixel);
        frames.push_back(std::chrono::duration<double, std::micro>(clock::now() - t0).count());
        const long made = bench::allocations.load() - before;
        allocations += made;
        allocating += made > 0;
    }
    Report(state, frames, allocations, allocating);
    state.counters["coverage %"] = 100.0 * run.mission->coverage().coverage();
}

void BM_MaskingGlWithMaskCamera(benchmark::State& state) { Gl(state, true); }
void BM_MaskingGlWithoutMaskCamera(benchmark::State& state) { Gl(state, false); }

BENCHMARK_CAPTURE(BM_MaskingInstantiate, Instantiate, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MaskingInstantiate, FirstFrames, true)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_MaskingGlWithMaskCamera)->Iterations(1'200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MaskingGlWithoutMaskCamera)->Iterations(1'200)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
