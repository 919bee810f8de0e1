#pragma once
// The 32 layers and their names, shared by objects, cameras and physics.
#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

class Layers {
public:
    static constexpr int kDefault = 0;
    static constexpr int kIgnoreRaycast = 2;
    static constexpr int kUI = 5;

    // Names a layer; returns false (and logs) when the index is out of range.
    static bool Register(int layer, std::string name);
    // -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    static const std::string& LayerToName(int layer);
    // Bit mask of the named layers; unknown names are skipped.
    static unsigned GetMask(std::initializer_list<std::string_view> names);
    static constexpr unsigned kEverything = 0xffffffffu;
};

}  // namespace engine
