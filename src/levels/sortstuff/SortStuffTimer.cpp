/*
 * Counts a level's time down on a text. Setup shows the full duration before play, Run starts a
 * linear tween to zero that passes its value to Show, and Stop ends that tween without calling the
 * finish callback. isStarted is not cleared here, so a stopped countdown cannot be run again.
 */
#include "levels/sortstuff/SortStuffTimer.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"

void SortStuffTimer::Setup(float duration) {
    Show(duration);
    // Only the direct parent is searched for a canvas; without one the camera is left alone.
    if (engine::Transform* parent = transform().parent())
        if (auto* canvas = parent->gameObject().GetComponent<engine::Canvas>())
            canvas->worldCamera = engine::Ref<engine::Camera>(engine::Camera::main());
}

void SortStuffTimer::Run(float duration, engine::InlineFunction<void()> finishCallback) {
    if (isStarted) return;
    isStarted = true;
    finish_ = std::move(finishCallback);
    engine::Ref<SortStuffTimer> self(this);
    float value = duration;
    timerTween = engine::Tween::To([value] { return value; },
                                   [self](float v) {
                                       if (self) self->Show(v);
                                   },
                                   0.0f, duration)
                     .SetEase(engine::Ease::Linear)
                     .SetTarget(engine::Ref<engine::Object>(this))
                     .OnComplete([self] {
                         if (!self) return;
                         self->timerTween = {};
                         // Moved into a local first, so the callback outlives the timer if running
                         // it destroys the timer.
                         const engine::InlineFunction<void()> done = std::move(self->finish_);
                         done();
                     });
}

void SortStuffTimer::Stop() {
    timerTween.Kill(false);
    timerTween = {};
}

void SortStuffTimer::Show(float value) {
    shown_ = std::max(value, 0.0f);  // never "-0.00"
    if (!txtTimer) return;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(shown_));
    txtTimer->text.assign(buffer);
}
