/*
 * Keeps a number in range and maps it to and from a position along one axis. Dragging turns the
 * pointer into a fraction and then a value; layout turns the value back into anchors for the fill
 * and handle. Both notification paths compare against the last recorded value, so a change is
 * reported once.
 */
#include "platform/ui/Slider.h"

#include <cmath>

#include "platform/core/CatchAndLog.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UiSystem.h"

namespace engine {

float Slider::Clamped(float v) const {
    // Accepts swapped bounds; NaN and infinity become the lower one.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(std::isfinite(v) ? v : lo, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0;
    // A range from 10 down to 0 works too: value 7 gives -3 / -10 = 0.3.
    return math::Clamp01((Clamped(value) - minValue) / (maxValue - minValue));
}

void Slider::Set(float v, bool notify) {
    value = Clamped(v);
    const bool changed = !notifiedOnce_ || value != notified_;
    // Recorded even for a silent set, so the next layout does not report it as a change.
    notified_ = value;
    notifiedOnce_ = true;
    if (!notify || !changed) return;
    CallLogged([this] { onValueChanged.Invoke(value); },
               [this] { return "Slider " + gameObject().Path() + " onValueChanged threw"; });
}

void Slider::OnDrag(const PointerEventData& e) {
    if (!IsInteractable()) return;
    auto* rt = GetComponent<RectTransform>();
    Vector2 local;
    if (!rt || !UiSystem::Get().ScreenToLocal(*rt, e.position, local)) return;
    const Rect r = rt->rect();
    const bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    float t = horizontal ? (local.x - r.x) / std::max(r.width, 1e-3f) : (local.y - r.y) / std::max(r.height, 1e-3f);
    if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom) t = 1 - t;
    Set(minValue + (maxValue - minValue) * math::Clamp01(t));
}

void Slider::PreLayout() {
    if (!notifiedOnce_) {
        // The starting value is taken over without an event.
        SetValueWithoutNotify(value);
    } else if (Clamped(value) != notified_) {
        Set(value);
    }
    const float n = normalizedValue();
    const bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    const bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    const int axis = horizontal ? 0 : 1;
    if (RectTransform* fill = fillRect.get()) {
        // Only the slider's axis is written. At n = 0.3 a reversed fill spans 0.7 to 1, a normal
        // one 0 to 0.3.
        fill->anchorMin[axis] = reversed ? 1 - n : 0;
        fill->anchorMax[axis] = reversed ? 1 : n;
    }
    if (RectTransform* handle = handleRect.get()) {
        handle->anchorMin[axis] = handle->anchorMax[axis] = reversed ? 1 - n : n;
    }
}

}  // namespace engine
