// The shape of src/: includes point down the layers and no unit reaches itself through
// includes. A failure names the include to remove; README.md draws the arrows.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "structure/IncludeGraph.h"

namespace {

const std::map<std::string, int> kLayers = {
    {"platform", 0}, {"services", 1}, {"game", 2}, {"screens", 2},
    {"rewards", 2},  {"levels", 3},   {"bot", 4},  {"devtools", 4},
};

// Engine units that are one object model split over files for reading: a game object owns
// its components and a component reaches back to its game object, a manager ticks the items
// that register with it. Each group counts as one unit; a cycle that leaves its group, or a
// group that no longer has one, fails.
const std::vector<std::set<std::string>> kOneUnit = {
    {"platform/core/ApplicationPause", "platform/core/Component", "platform/core/GameObject", "platform/core/Routine",
     "platform/core/RoutineScheduler", "platform/core/Runtime", "platform/core/Scene", "platform/core/Transform"},
    {"platform/tween/Tween", "platform/tween/TweenManager"},
    {"platform/render/Camera", "platform/render/MeshRenderer", "platform/render/RenderWorld",
     "platform/render/Renderer"},
    {"platform/input/Gestures", "platform/input/InputManager", "platform/input/InputQueue",
     "platform/input/InputRecording"},
    {"platform/ui/Canvas", "platform/ui/InputField", "platform/ui/Selectable", "platform/ui/UiSystem"},
    {"platform/resources/ComponentRegistry", "platform/resources/FieldCodec", "platform/resources/Resources",
     "platform/resources/Template"},
};

std::string Join(const std::set<std::string>& units) {
    std::string out;
    for (const auto& u : units) out += (out.empty() ? "" : ", ") + u;
    return out;
}

// Cycles that are not inside one of the groups above.
std::vector<std::string> UnexpectedCycles(const structure::IncludeGraph& graph,
                                          const std::vector<std::set<std::string>>& oneUnit) {
    std::vector<std::string> found;
    for (const auto& cycle : structure::IncludeCycles(graph)) {
        const bool inside = std::any_of(oneUnit.begin(), oneUnit.end(), [&](const auto& group) {
            return std::includes(group.begin(), group.end(), cycle.begin(), cycle.end());
        });
        if (!inside) found.push_back(Join(cycle));
    }
    return found;
}

TEST(SourceTree, IncludesPointDownTheLayers) {
    const auto graph = structure::ReadIncludeGraph(LC_SOURCE_DIR "/src");
    ASSERT_GT(graph.units.size(), 100u) << "the source tree was not found";
    for (const auto& up : structure::UpwardIncludes(graph, kLayers)) ADD_FAILURE() << up;
}

TEST(SourceTree, NoUnitReachesItselfThroughIncludes) {
    const auto graph = structure::ReadIncludeGraph(LC_SOURCE_DIR "/src");
    ASSERT_GT(graph.units.size(), 100u) << "the source tree was not found";
    for (const auto& cycle : UnexpectedCycles(graph, kOneUnit)) {
        ADD_FAILURE() << "these units include one another: " << cycle;
    }
    const auto cycles = structure::IncludeCycles(graph);
    for (const auto& group : kOneUnit) {
        const bool stillOne = std::any_of(cycles.begin(), cycles.end(), [&](const auto& c) {
            return std::includes(group.begin(), group.end(), c.begin(), c.end());
        });
        EXPECT_TRUE(stillOne) << "no longer a cycle, take it off the list: " << Join(group);
    }
}

// The checks above pass on a clean tree; this shows they see what they are for.
TEST(SourceTree, ChecksSeeAnUpwardIncludeAndACycleInASmallTree) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("lc-structure-" + std::to_string(::getpid()));
    fs::remove_all(root);
    const auto write = [&](const std::string& path, const std::string& text) {
        fs::create_directories((root / path).parent_path());
        std::ofstream(root / path) << text;
    };
    write("platform/a/Base.h", "#pragma once\n#include <vector>\n");
    write("platform/a/Base.cpp", "#include \"platform/a/Base.h\"\n#include \"game/Up.h\"\n");
    write("game/Up.h", "#pragma once\n#include \"platform/a/Base.h\"\n");
    write("game/Left.h", "#pragma once\n");
    write("game/Left.cpp", "#include \"game/Left.h\"\n#include \"Right.h\"\n");
    write("game/Right.h", "#pragma once\n");
    write("game/Right.cpp", "#include \"game/Right.h\"\n  #  include \"game/Left.h\"\n");

    const auto graph = structure::ReadIncludeGraph(root);
    EXPECT_EQ(structure::UpwardIncludes(graph, kLayers),
              std::vector<std::string>{"platform/a/Base.cpp:2 includes game/Up"});
    EXPECT_EQ(UnexpectedCycles(graph, {}),
              (std::vector<std::string>{"game/Left, game/Right", "game/Up, platform/a/Base"}));
    EXPECT_EQ(UnexpectedCycles(graph, {{"game/Left", "game/Right", "game/Up", "platform/a/Base"}}),
              std::vector<std::string>{});
    fs::remove_all(root);
}

}  // namespace
