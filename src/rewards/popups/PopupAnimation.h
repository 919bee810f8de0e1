#pragma once
// A dimmed full-screen mask plus a panel that pops in with an overshoot and
// shrinks away. Calls made while an opening or closing runs are ignored.
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"

namespace engine {
class CanvasGroup;
class RectTransform;
}  // namespace engine

class PopupAnimation : public engine::Component {
public:
    static constexpr float FADE_ALPHA_TIME = 0.2f;
    static constexpr float SCALE_TIME = 0.3f;
    static constexpr engine::Vector3 SMALL_SIZE{0.3f, 0.3f, 0.3f};

    engine::Ref<engine::CanvasGroup> maskPanel;
    engine::Ref<engine::RectTransform> popupPanel;
    bool isAnimating = false;

    void Awake() override;
    void ShowAnimation(std::function<void()> callback = nullptr);
    void HideAnimation(std::function<void()> callback = nullptr);
};
