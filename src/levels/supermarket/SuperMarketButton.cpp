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
    engine::Ref<SuperMarketButton> self(this);
    dip_ = engine::Tween::To([self] { return self ? self->transform().localScale().z : 0.0f; },
                             [self](float z) {
                                 if (!self) return;
                                 engine::Vector3 s = self->transform().localScale();
                                 s.z = z;
                                 self->transform().SetLocalScale(s);
                             },
                             originScale.z * DIP_SCALE, DIP_TIME)
               .SetLoops(2, engine::LoopType::Yoyo)
               .SetTarget(engine::Ref<engine::Object>(this));
    unlock_.Kill();
    unlock_ = engine::Tween::DelayedCall(LOCK_TIME, [self] {
                  if (self) self->EnableClick();
              }).SetTarget(engine::Ref<engine::Object>(this));
}
