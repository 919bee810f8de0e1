/*
 * Shows the particle on key A and schedules the pop-in of install one second later.
 */
#include "levels/shared/Effect.h"

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/tween/Tween.h"

void Effect::Update() {
    if (!engine::Input::GetKeyDown(engine::KeyCode::A)) return;
    if (particle) particle->SetActive(true);
    // Captured by value, so the delayed call does not depend on this component and can tell
    // whether the target still exists.
    engine::Ref<engine::GameObject> target = install;
    engine::Tween::DelayedCall(
        INSTALL_DELAY,
        [target] {
            if (!target) return;
            target->SetActive(true);
            target->transform().SetLocalScale(engine::Vector3(0.0f));
            engine::Tween::Scale(target->transform(), 1.0f, INSTALL_TIME).SetEase(engine::Ease::OutBack);
        },
        true);
}
