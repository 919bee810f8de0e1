#pragma once
// A value between minValue and maxValue, shown by a fill rect and a handle
// and dragged with the pointer. Setting `value` from code notifies
// onValueChanged at the next layout (or at once through Set()).
#include "platform/ui/Layout.h"
#include "platform/ui/Selectable.h"

namespace engine {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable, public LayoutController {
public:
    float minValue = 0;
    float maxValue = 1;
    float value = 0;
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<RectTransform> fillRect;    // stretched from the start to the value
    Ref<RectTransform> handleRect;  // placed at the value
    Event<float> onValueChanged;

    float normalizedValue() const;
    void Set(float v, bool notify = true);
    void SetValueWithoutNotify(float v) { Set(v, false); }

    void OnPress(const PointerEventData& e) override { OnDrag(e); }
    void OnDrag(const PointerEventData& e) override;
    void PreLayout() override;

private:
    float Clamped(float v) const;
    float notified_ = 0;
    bool notifiedOnce_ = false;
};

}  // namespace engine
