#pragma once
// The include graph of a source tree, read from its quoted #include lines, and the two
// rules the tree's shape keeps: includes point down the layers, and no unit (a header and
// its source file) reaches itself through includes.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace structure {

// A unit is a path under the source root without its extension: "game/GameController"
// stands for GameController.h and GameController.cpp.
struct IncludeEdge {
    std::string file;  // including file, relative to the root
    int line = 0;
    std::string unit;  // the included unit
};

struct IncludeGraph {
    std::set<std::string> units;
    std::map<std::string, std::vector<IncludeEdge>> edges;  // from unit
};

inline std::string UnitOf(const std::filesystem::path& relative) {
    return (relative.parent_path() / relative.stem()).generic_string();
}

inline IncludeGraph ReadIncludeGraph(const std::filesystem::path& root) {
    namespace fs = std::filesystem;
    IncludeGraph graph;
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const auto ext = entry.path().extension();
        if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp")) {
            files.push_back(fs::relative(entry.path(), root));
        }
    }
    std::sort(files.begin(), files.end());
    std::set<std::string> existing;
    for (const auto& f : files) {
        existing.insert(f.generic_string());
        graph.units.insert(UnitOf(f));
    }
    static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    for (const auto& f : files) {
        std::ifstream in(root / f);
        std::string text;
        int lineNo = 0;
        while (std::getline(in, text)) {
            ++lineNo;
            std::smatch m;
            if (!std::regex_search(text, m, include)) continue;
            // Includes are written from the source root; a bare name next to the file also works.
            std::string target = fs::path(m[1].str()).lexically_normal().generic_string();
            if (!existing.count(target)) {
                target = (f.parent_path() / m[1].str()).lexically_normal().generic_string();
                if (!existing.count(target)) continue;  // a third-party or generated header
            }
            const std::string from = UnitOf(f);
            const std::string to = UnitOf(target);
            if (from != to) graph.edges[from].push_back({f.generic_string(), lineNo, to});
        }
    }
    return graph;
}

// The layer of a unit by its top folder; a higher layer may include a lower or an equal one.
// Units in no listed folder (main.cpp) sit on top.
inline int LayerOf(const std::string& unit, const std::map<std::string, int>& layers) {
    const auto top = unit.substr(0, unit.find('/'));
    const auto it = layers.find(top);
    return it == layers.end() ? 1000 : it->second;
}

inline std::vector<std::string> UpwardIncludes(const IncludeGraph& graph, const std::map<std::string, int>& layers) {
    std::vector<std::string> found;
    for (const auto& [from, list] : graph.edges) {
        for (const auto& e : list) {
            if (LayerOf(e.unit, layers) > LayerOf(from, layers)) {
                found.push_back(e.file + ":" + std::to_string(e.line) + " includes " + e.unit);
            }
        }
    }
    return found;
}

// Strongly connected components with more than one unit: each is a set of units that reach
// one another through includes.
inline std::vector<std::set<std::string>> IncludeCycles(const IncludeGraph& graph) {
    std::map<std::string, int> index, low;
    std::set<std::string> onStack;
    std::vector<std::string> stack;
    std::vector<std::set<std::string>> cycles;
    int next = 0;
    std::function<void(const std::string&)> visit = [&](const std::string& v) {
        index[v] = low[v] = next++;
        stack.push_back(v);
        onStack.insert(v);
        if (auto it = graph.edges.find(v); it != graph.edges.end()) {
            for (const auto& e : it->second) {
                if (!index.count(e.unit)) {
                    visit(e.unit);
                    low[v] = std::min(low[v], low[e.unit]);
                } else if (onStack.count(e.unit)) {
                    low[v] = std::min(low[v], index[e.unit]);
                }
            }
        }
        if (low[v] != index[v]) return;
        std::set<std::string> component;
        std::string w;
        do {
            w = stack.back();
            stack.pop_back();
            onStack.erase(w);
            component.insert(w);
        } while (w != v);
        if (component.size() > 1) cycles.push_back(std::move(component));
    };
    for (const auto& u : graph.units) {
        if (!index.count(u)) visit(u);
    }
    return cycles;
}

}  // namespace structure
