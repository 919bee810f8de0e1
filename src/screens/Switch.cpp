/*
 * Flips isOn on a tap and slides the knob to match. HandleClick reports the new value through
 * OnChangedValue, while SetIsOn called from outside changes it silently.
 */
#include "screens/Switch.h"

#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "screens/SoundController.h"
#include "screens/UiTweens.h"

namespace Vexa {

void Switch::Awake() {
    _btnSwitch = GetComponent<engine::Button>();
    if (!_btnSwitch) return;
    engine::Ref<Switch> self(this);
    clickConn_ = _btnSwitch->onClick.Connect([self] {
        if (self) self->HandleClick();
    });
}

void Switch::HandleClick() {
    if (_isAnimating) return;
    SoundController::Play("button");
    SetIsOn(!isOn);
    if (OnChangedValue) OnChangedValue(isOn);
}

void Switch::SetIsOn(bool value) {
    // Blocks taps until done runs; isOn itself changes at once, before the knob arrives.
    _isAnimating = true;
    isOn = value;
    engine::Ref<Switch> self(this);
    auto done = [self] {
        if (self) self->_isAnimating = false;
    };
    if (imgCheckmark) {
        UiTweens::AnchorPosX(*imgCheckmark, isOn ? onPosX : offPosX, SWITCH_DURATION)
            .SetEase(engine::Ease::OutQuart)
            .OnComplete(done);
    } else {
        // Without a knob a plain timer clears the flag after the same 0.4 seconds; otherwise
        // HandleClick would ignore taps from then on.
        engine::Tween::DelayedCall(SWITCH_DURATION, done);
    }
    if (imgBackground)
        UiTweens::Color(*imgBackground, isOn ? bgColorOn : bgColorOff, SWITCH_DURATION).SetEase(engine::Ease::OutQuart);
}

}  // namespace Vexa
