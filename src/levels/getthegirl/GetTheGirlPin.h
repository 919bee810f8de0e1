#pragma once
// A pin of a Get the girl level: a tap on it slides it once by `direction`
// (local units) over `moveDuration`, unless it is locked. The red arrow shows
// a locked pin, the green one a pin that can be tapped; both go when the pin
// has slid. `movedTrigger` fires as the slide starts (it may unlock others).
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"
#include "platform/resources/WiredEvent.h"

class GetTheGirlPin : public engine::Component {
public:
    engine::Ref<engine::GameObject> arrowRed;
    engine::Ref<engine::GameObject> arrowGreen;
    bool canMove = true;
    float moveDuration = 0.5f;
    engine::Vector2 direction{0, 0};
    engine::WiredEvent movedTrigger;
    bool isAnimation = false;

    void CanMove(bool value);

    void Awake() override;
    void OnPointerDown() override;
};
