// Instantiating a cached 200-object template (target: at most 1 ms), the way a
// level or the game scene is put into the scene. Each object carries a
// component with a few plain fields and a reference, so setting values and
// resolving references are part of the figure; Awake/OnEnable run too.
// Run: cmake --preset release && cmake --build --preset release -j4 && build/release/bench/bench_templates
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/app/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/resources/ComponentRegistry.h"
#include "platform/resources/Resources.h"
#include "platform/resources/Template.h"

using namespace engine;

namespace {

class Piece : public Component {
public:
    int index = 0;
    float weight = 0;
    Vector3 target{};
    Color tint;
    std::string label;
    Ref<GameObject> next;
    void Awake() override { benchmark::DoNotOptimize(next.get()); }
};

// Root, 10 groups, 189 pieces spread over them: 200 objects.
std::filesystem::path WriteTemplate() {
    const auto dir = std::filesystem::temp_directory_path() / "lc-bench-templates";
    std::filesystem::create_directories(dir / "Bench");
    nlohmann::json root = {{"name", "Root"}, {"components", {{{"type", "Piece"}, {"label", "root"}}}}};
    int made = 1;
    for (int g = 0; g < 10; ++g) {
        nlohmann::json group = {{"name", "Group" + std::to_string(g)}, {"position", {g, 0, 0}}};
        ++made;
        const int pieces = g < 9 ? 19 : 189 - 9 * 19;
        for (int p = 0; p < pieces; ++p, ++made) {
            group["children"].push_back({{"name", "Piece" + std::to_string(p)},
                                         {"position", {0, p * 0.5, 0}},
                                         {"rotation", {0, p * 10, 0}},
                                         {"components",
                                          {{{"type", "Piece"},
                                            {"index", p},
                                            {"weight", p * 0.25},
                                            {"target", {1, 2, 3}},
                                            {"tint", "#80FF40FF"},
                                            {"label", "piece"},
                                            {"next", "@Group" + std::to_string(g)}}}}});
        }
        root["children"].push_back(group);
    }
    if (made != 200) std::abort();
    std::ofstream(dir / "Bench/Big.json") << root.dump();
    return dir;
}

void BM_InstantiateCached200(benchmark::State& state) {
    ComponentRegistry::Register<Piece>("Piece")
        .Field("index", &Piece::index)
        .Field("weight", &Piece::weight)
        .Field("target", &Piece::target)
        .Field("tint", &Piece::tint)
        .Field("label", &Piece::label)
        .Field("next", &Piece::next);
    Application::SetAssetsPath(WriteTemplate());
    Runtime runtime;
    if (!Resources::Load<Template>("Bench/Big")) {
        state.SkipWithError("the template did not compile");
        return;
    }
    for (auto _ : state) {
        GameObject* root = Instantiate("Bench/Big");  // a cache hit
        benchmark::DoNotOptimize(root);
        state.PauseTiming();
        GameObject::DestroyImmediate(root);
        runtime.Tick();  // lets the queued Starts go
        state.ResumeTiming();
    }
    state.counters["objects"] = 200;
}
BENCHMARK(BM_InstantiateCached200)->Unit(benchmark::kMicrosecond);

void BM_CompileTemplate200(benchmark::State& state) {
    Application::SetAssetsPath(WriteTemplate());
    Runtime runtime;
    const auto text = Resources::LoadText("Bench/Big");
    for (auto _ : state) benchmark::DoNotOptimize(Template::Parse(*text, "Bench/Big"));
}
BENCHMARK(BM_CompileTemplate200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
