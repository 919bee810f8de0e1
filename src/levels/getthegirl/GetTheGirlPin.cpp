#include "levels/getthegirl/GetTheGirlPin.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/tween/Tween.h"

void GetTheGirlPin::Awake() { CanMove(canMove); }

void GetTheGirlPin::CanMove(bool value) {
    canMove = value;
    if (arrowRed) arrowRed->SetActive(!value);
    if (arrowGreen) arrowGreen->SetActive(value);
}

void GetTheGirlPin::OnPointerDown() {
    if (isAnimation || !canMove) return;
    isAnimation = true;
    const engine::Vector3 to = transform().localPosition() + engine::Vector3(direction.x, direction.y, 0);
    // The tween has this component as its target, so it never call back
    // once it is gone: a plain `this` does (and needs no allocation, a Ref does).
    engine::Tween::LocalMove(transform(), to, moveDuration)
        .SetEase(engine::Ease::Linear)
        .SetTarget(engine::Ref<engine::Object>(this))
        .OnComplete([this] {
            if (arrowRed) arrowRed->SetActive(false);
            if (arrowGreen) arrowGreen->SetActive(false);
        });
    movedTrigger.Invoke();
}
