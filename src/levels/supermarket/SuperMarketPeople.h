#pragma once
// The customer at the till. Nods (rotation about the neck's local z) say a
// code was right; shakes (about its local x) say it was wrong. The neck's
// parent turns those axes into a nod toward the camera and a turn of the head.
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/tween/Tween.h"

namespace engine {
class Transform;
}

class SuperMarketPeople : public engine::Component {
public:
    static constexpr float SWING_TIME = 0.3f;
    static constexpr float SWING_ANGLE = 40.0f;

    engine::Ref<engine::Transform> neckTF;

    void YesAnimation(engine::TweenCallback finishCallback);
    void NoAnimation(engine::TweenCallback finishCallback);

private:
    engine::TweenHandle tween_;
};
