#pragma once
// An on/off switch: a knob that slides along a coloured track. Taps while
// the knob moves are ignored, so a double tap flips it once.
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"

namespace engine {
class RectTransform;
class Image;
class Button;
}  // namespace engine

namespace Vexa {

class Switch : public engine::Component {
public:
    static constexpr float SWITCH_DURATION = 0.4f;

    std::function<void(bool)> OnChangedValue;
    engine::Ref<engine::RectTransform> imgCheckmark;
    engine::Ref<engine::Image> imgBackground;
    engine::Color bgColorOn{0.30f, 0.82f, 0.42f, 1};
    engine::Color bgColorOff{0.72f, 0.74f, 0.78f, 1};
    float onPosX = 40;
    float offPosX = -40;

    void Awake() override;
    bool IsOn() const { return isOn; }
    void SetIsOn(bool value);
    bool IsAnimating() const { return _isAnimating; }

private:
    void HandleClick();
    engine::Ref<engine::Button> _btnSwitch;
    engine::Connection clickConn_;
    bool _isAnimating = false;
    bool isOn = false;
};

}  // namespace Vexa
