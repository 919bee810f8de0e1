#pragma once
// A ripple on the overlay under the finger: while the primary pointer is
// held, a new ripple starts at the pointer each time the previous one ends.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace engine {
class Camera;
class Image;
class RectTransform;
}  // namespace engine

class ClickBubble : public engine::Component {
public:
    static constexpr float GROW_TIME = 0.4f;
    static constexpr float FADE_TIME = 0.2f;
    static constexpr float FADE_ALPHA = 0.1f;

    engine::Ref<engine::RectTransform> parent;
    engine::Ref<engine::Image> bubble;
    engine::Ref<engine::Camera> uiCamera;
    bool canClick = true;

    void Awake() override;
    void Update() override;

private:
    void HideBubble();
    engine::Vector3 PointerInParentPlane() const;
};
