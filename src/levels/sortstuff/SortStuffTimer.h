#pragma once
// The countdown of a sorting level: a text inside the level ("30.00" down to
// "0.00"). It starts once; later runs are ignored.
#include "platform/core/Component.h"
#include "platform/core/InlineFunction.h"
#include "platform/core/Object.h"
#include "platform/tween/Tween.h"

namespace engine {
class Text;
}

class SortStuffTimer : public engine::Component {
public:
    engine::Ref<engine::Text> txtTimer;
    bool isStarted = false;
    engine::TweenHandle timerTween;

    void Setup(float duration);
    void Run(float duration, engine::InlineFunction<void()> finishCallback);
    void Stop();

    // Seconds left as last shown.
    float shownValue() const { return shown_; }

private:
    void Show(float value);
    float shown_ = 0;
    // Kept here, so the tween's own callback captures no more than the timer.
    engine::InlineFunction<void()> finish_;
};
