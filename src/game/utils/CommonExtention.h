#pragma once
// Small checks on scene objects.
#include <string_view>

namespace engine {
class GameObject;
class Component;
}  // namespace engine

class CommonExtention {
public:
    // True when the object's layer is the one registered under `layerName`;
    // false for a name no layer has.
    static bool CompareLayer(const engine::GameObject& object, std::string_view layerName);
    static bool CompareLayer(const engine::Component& component, std::string_view layerName);
};
