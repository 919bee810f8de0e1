#pragma once
// The scene's directional light (the first enabled one is used) and ambient light.
#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace engine {

class Light : public Component {
public:
    Color color{1, 0.97f, 0.92f, 1};
    float intensity = 0.6f;
    // The light travels along the object's forward axis.
    void OnEnable() override;
    void OnDisable() override;
};

struct RenderSettings {
    static Color ambientLight;
};

}  // namespace engine
