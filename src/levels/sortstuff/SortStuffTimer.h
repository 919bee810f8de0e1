#pragma once
// The countdown of a sorting level: a text inside the level ("30.00" down to
// "0.00"). It starts once; later runs are ignored.
#include <functional>

#include "platform/core/Component.h"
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
    void Run(float duration, std::function<void()> finishCallback);
    void Stop();

    // Seconds left as last shown.
    float shownValue() const { return shown_; }

private:
    void Show(float value);
    float shown_ = 0;
};
