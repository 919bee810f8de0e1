#pragma once
// A key of the till's 3D keypad ("1" to "9" or "enter"). A press on its
// collider reports the value, dips the key and locks it for LOCK_TIME, so a
// key takes at most one press per LOCK_TIME.
#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "platform/tween/Tween.h"

class SuperMarketButton : public engine::Component {
public:
    static constexpr float LOCK_TIME = 0.15f;
    static constexpr float DIP_TIME = 0.1f;
    static constexpr float DIP_SCALE = 0.8f;

    std::function<void(const std::string&)> OnClicked;
    std::string btnValue;
    engine::Vector3 originScale{1, 1, 1};
    bool canClick = false;

    void Start() override;
    void OnPointerDown() override;
    void EnableClick() { canClick = true; }

private:
    engine::TweenHandle dip_, unlock_;
};
