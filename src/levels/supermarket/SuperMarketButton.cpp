#include "levels/supermarket/SuperMarketButton.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

void SuperMarketButton::Start() {
    originScale = transform().localScale();
    canClick = true;
}

void SuperMarketButton::OnPointerDown() {
    if (!canClick) return;
    canClick = false;
    if (OnClicked) OnClicked(btnValue);
    transform().SetLocalScale(originScale);
    dip_.Kill();
    // The tweens have this component as their target, so they never call back
    // once it is gone: a plain `this` does (and needs no allocation, a Ref does).
    dip_ = engine::Tween::To([this] { return transform().localScale().z; },
                             [this](float z) {
                                 engine::Vector3 s = transform().localScale();
                                 s.z = z;
                                 transform().SetLocalScale(s);
                             },
                             originScale.z * DIP_SCALE, DIP_TIME)
               .SetLoops(2, engine::LoopType::Yoyo)
               .SetTarget(engine::Ref<engine::Object>(this));
    unlock_.Kill();
    unlock_ =
        engine::Tween::DelayedCall(LOCK_TIME, [this] { EnableClick(); }).SetTarget(engine::Ref<engine::Object>(this));
}
