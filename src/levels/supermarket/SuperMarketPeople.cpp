/*
 * Plays the customer's nod or head shake as tweens on the neck, then runs the caller's callback.
 * Both share one tween handle, so a new gesture stops the one still running.
 */
#include "levels/supermarket/SuperMarketPeople.h"

#include <utility>

#include "platform/core/Transform.h"

using engine::Ease;
using engine::LoopType;
using engine::Tween;
using engine::Vector3;

void SuperMarketPeople::YesAnimation(engine::TweenCallback finishCallback) {
    // Without a neck the callback still runs, at once, so a caller waiting on it goes on.
    if (!neckTF) {
        if (finishCallback) finishCallback();
        return;
    }
    tween_.Kill();
    // Four yoyo loops: two nods that end where they began.
    tween_ = Tween::LocalRotate(*neckTF, Vector3(0, 0, -SWING_ANGLE), SWING_TIME)
                 .SetEase(Ease::Linear)
                 .SetLoops(4, LoopType::Yoyo)
                 .OnComplete(std::move(finishCallback));
}

void SuperMarketPeople::NoAnimation(engine::TweenCallback finishCallback) {
    if (!neckTF) {
        if (finishCallback) finishCallback();
        return;
    }
    tween_.Kill();
    engine::Ref<SuperMarketPeople> self(this);
    // Swings to -40 first; four yoyo loops between -40 and 40 then end back at -40, so a last turn
    // to 0 is needed. The callback runs after about 0.3 + 4 x 0.3 = 1.5 seconds.
    tween_ = Tween::LocalRotate(*neckTF, Vector3(-SWING_ANGLE, 0, 0), SWING_TIME)
                 .OnComplete([self, finishCallback = std::move(finishCallback)]() mutable {
                     // The neck may have gone while the swing ran, so each stage checks again.
                     if (!self || !self->neckTF) return;
                     self->tween_ = Tween::LocalRotate(*self->neckTF, Vector3(SWING_ANGLE, 0, 0), SWING_TIME)
                                        .SetEase(Ease::Linear)
                                        .SetLoops(4, LoopType::Yoyo)
                                        .OnComplete([self, finishCallback = std::move(finishCallback)] {
                                            if (!self || !self->neckTF) return;
                                            // The head turns back on its own; the caller goes on at once.
                                            self->tween_ = Tween::LocalRotate(*self->neckTF, Vector3(0), SWING_TIME);
                                            if (finishCallback) finishCallback();
                                        });
                 });
}
