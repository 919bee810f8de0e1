/*
 * Keeps one process-wide table of 32 layer names, which registration overwrites and lookups scan
 * or index, so a layer's number is simply its slot.
 */
#include "platform/core/Layers.h"

#include "platform/core/Log.h"

namespace engine {
namespace {
// Built on first call, so registration from another file's static initializer still finds the
// default names in place.
std::array<std::string, 32>& Names() {
    static std::array<std::string, 32> names = [] {
        std::array<std::string, 32> n{};
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}
const std::string kEmpty;
}  // namespace

bool Layers::Register(int layer, std::string name) {
    if (layer < 0 || layer > 31) {
        Log::Error("Layer index " + std::to_string(layer) + " for '" + name + "' is outside 0..31");
        return false;
    }
    Names()[static_cast<size_t>(layer)] = std::move(name);
    return true;
}

int Layers::NameToLayer(std::string_view name) {
    // Unnamed slots hold empty strings, so without this an empty name would match the first of
    // them, slot 3 at start.
    if (name.empty()) return -1;
    const auto& names = Names();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i);
    return -1;
}

// The reference is to the live slot, so a later Register of that layer changes what the caller
// sees.
const std::string& Layers::LayerToName(int layer) {
    if (layer < 0 || layer > 31) return kEmpty;
    return Names()[static_cast<size_t>(layer)];
}

unsigned Layers::GetMask(std::initializer_list<std::string_view> names) {
    unsigned mask = 0;
    for (auto n : names) {
        const int layer = NameToLayer(n);
        // With the starting names, "Water" and "UI" give 16 | 32 = 48.
        if (layer >= 0) mask |= 1u << layer;
    }
    return mask;
}

}  // namespace engine
