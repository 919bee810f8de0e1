// CPU time to submit one frame of a level-sized scene: 300 mesh objects
// (cubes, spheres, cylinders and capsules in eight colours, lit) under one
// camera, and a full HUD (top bar with coins, level and hearts, a progress
// slider, a radial timer, reward icons, three labelled buttons, a hint
// text). Target: <= 1 ms per frame, for the null backend (headless: culling,
// sorting, batching, UI layout and meshing) and for OpenGL (the same plus
// the GL calls), with no allocations in a steady frame.
//   cmake --preset release && cmake --build build/release -j2 --target bench_render_frame
//   build/release/bench/bench_render_frame
// The GL cases run on SDL's offscreen driver (no display needed).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "AllocationCounter.h"
#include "platform/app/EngineServices.h"
#include "platform/app/GameWindow.h"
#include "platform/app/ResetForTests.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/render/Camera.h"
#include "platform/render/GlFunctions.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Screen.h"
#include "platform/ui/UiFactory.h"

using namespace engine;

namespace {

// `cubesOnly`: the same 300 objects as 12-triangle cubes, which shows what is
// the renderer's own cost and what is the software rasteriser's vertex work.
void BuildLevel(bool cubesOnly = false) {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>()->fieldOfView = 55;
    cam->transform().SetPosition({0, 8, -22});
    cam->transform().SetEulerAngles({20, 0, 0});
    GameObject* sun = GameObject::Create("Sun");
    sun->AddComponent<Light>();
    sun->transform().SetEulerAngles({50, -30, 0});

    const PrimitiveType types[] = {PrimitiveType::Cube, PrimitiveType::Sphere, PrimitiveType::Cylinder,
                                   PrimitiveType::Capsule};
    for (int i = 0; i < 300; ++i) {
        const float hue = float(i % 8) / 8;
        GameObject* o = CreatePrimitive(cubesOnly ? PrimitiveType::Cube : types[i % 4], "Item" + std::to_string(i),
                                        nullptr, {0.5f + 0.5f * hue, 0.9f - 0.6f * hue, 0.4f + 0.3f * hue, 1});
        o->transform().SetPosition({float(i % 20) - 9.5f, 0.5f + float(i / 100), float((i / 20) % 5) * 2.0f});
        o->transform().SetLocalScale(Vector3(0.6f));
    }
}

void BuildHud() {
    const Color white{1, 1, 1, 0.9f}, coral{1, 0.45f, 0.4f, 1}, teal{0.2f, 0.78f, 0.72f, 1}, sun{1, 0.82f, 0.25f, 1};
    Transform& root = ui::CreateCanvas("Canvas")->transform();
    Image* bar = ui::CreateImage(root, "TopBar", {0.5f, 1}, {0, -90}, {1000, 140}, white, Shape::RoundedRectangle);
    ui::CreateImage(bar->transform(), "Coin", {0, 0.5f}, {80, 0}, {96, 96}, sun, Shape::Coin);
    ui::CreateText(bar->transform(), "Coins", "12,450", {0, 0.5f}, {230, 0}, {200, 100}, 56, Color::Black());
    ui::CreateText(bar->transform(), "Level", "LEVEL <color=#FF7A59>27</color>", {0.5f, 0.5f}, {0, 0}, {400, 100}, 60,
                   Color::Black());
    for (int i = 0; i < 3; ++i)
        ui::CreateImage(bar->transform(), "Heart" + std::to_string(i), {1, 0.5f}, {-70.0f - 85 * i, 0}, {76, 76}, coral,
                        Shape::Heart);
    ui::CreateSlider(root, "Progress", {0.5f, 1}, {0, -210}, {700, 36}, white, teal)->value = 0.6f;
    Image* timer = ui::CreateImage(root, "Timer", {1, 1}, {-110, -330}, {150, 150}, teal, Shape::Ring);
    timer->type = ImageType::Filled;
    timer->fillMethod = FillMethod::Radial360;
    timer->fillAmount = 0.7f;
    ui::CreateImage(root, "Key", {0, 1}, {110, -330}, {120, 120}, sun, Shape::Key);
    ui::CreateText(root, "Question", "Which bottle will not break?", {0.5f, 1}, {0, -480}, {950, 120}, 64,
                   Color::White())
        ->outlineWidth = 3;
    ui::CreateButton(root, "BtnSkip", "SKIP", {0, 0}, {200, 160}, {300, 140}, coral);
    ui::CreateButton(root, "BtnRestart", "RESTART", {0.5f, 0}, {0, 160}, {300, 140}, teal);
    ui::CreateButton(root, "BtnShop", "SHOP", {1, 0}, {-200, 160}, {300, 140}, sun);
}

void Report(benchmark::State& state, long allocationsBefore) {
    const FrameStats s = RenderWorld::Get().frame().Stats();
    state.counters["allocs/frame"] =
        benchmark::Counter(double(bench::allocations.load() - allocationsBefore) / double(state.iterations()));
    state.counters["draws"] = s.drawCalls;
    state.counters["instances"] = s.instances;
    state.counters["triangles"] = s.triangles;
}

// Headless: what every frame of a test, a bot run or --headless pays.
void BM_SubmitFrame_Null(benchmark::State& state) {
    ResetEngineForTests();
    Runtime runtime;
    InstallEngineServices();
    BuildLevel();
    BuildHud();
    runtime.RunFrames(3);  // past the Starts, caches built
    RenderWorld& world = RenderWorld::Get();
    const long before = bench::allocations.load();
    for (auto _ : state) world.Render();
    Report(state, before);
}
BENCHMARK(BM_SubmitFrame_Null)->Unit(benchmark::kMicrosecond);

// OpenGL on Mesa's llvmpipe through SDL's offscreen driver. `finish` 0
// times the submission only (the GPU, here the CPU's rasteriser threads,
// catches up outside the timed part); 1 also waits for the pixels.
// `cubes` 1 draws every object as a cube (see BuildLevel).
void BM_SubmitFrame_Gl(benchmark::State& state) {
    const bool finish = state.range(0) != 0;
    const bool cubesOnly = state.range(1) != 0;
    Runtime runtime;
    GameWindow window;
    WindowOptions options;
    options.preferOffscreen = true;
    options.vsync = false;
    if (!window.Open(options)) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    InstallEngineServices();
    BuildLevel(cubesOnly);
    BuildHud();
    runtime.RunFrames(3);
    RenderWorld& world = RenderWorld::Get();
    const long before = bench::allocations.load();
    for (auto _ : state) {
        world.Render();
        if (finish) {
            glFinish();
        } else {
            state.PauseTiming();
            glFinish();
            state.ResumeTiming();
        }
    }
    Report(state, before);
    state.SetLabel(std::to_string(Screen::width()) + "x" + std::to_string(Screen::height()));
}
BENCHMARK(BM_SubmitFrame_Gl)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"finish", "cubes"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    Log::SetConsoleLevel(LogLevel::Warning);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
