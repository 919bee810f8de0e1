#pragma once
// Fades a popup's whole body (the canvas group's object) in and out.
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace engine {
class CanvasGroup;
}

class PopupContainer : public engine::Component {
public:
    static constexpr float ANIM_TIME = 0.3f;
    engine::Ref<engine::CanvasGroup> cvGroup;

    void Show(std::function<void()> finishCallback = nullptr);
    void Hide(std::function<void()> finishCallback = nullptr);
    bool IsShown() const;
};
