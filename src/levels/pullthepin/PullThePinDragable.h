#pragma once
// A pin of a Pull the pin level, dragged by the finger that grabbed it. Per
// axis, dragAxis says where it may go from where it started: +1 only towards
// larger values, -1 only towards smaller, 0 nowhere, anything else freely. So
// a pin slides out along its axis and can be pushed back no further than its
// start.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"

namespace engine {
struct Gesture;
}

class PullThePinDragable : public engine::Component {
public:
    engine::Vector3 dragAxis{1, 0, 0};
    engine::Vector3 deltaPos{0, 0, 0};
    engine::Ref<engine::GameObject> goToCompare;
    engine::Vector3 startPos{0, 0, 0};

    // Where a drag to world point p puts the pin, given its start and axes.
    static engine::Vector3 Constrain(const engine::Vector3& p, const engine::Vector3& start,
                                     const engine::Vector3& axis);

    void Start() override;
    void OnDestroy() override;

    void On_DragStart(const engine::Gesture& gesture);
    void On_Drag(const engine::Gesture& gesture);
    void On_DragEnd(const engine::Gesture& gesture);

private:
    engine::Connection dragStart_, drag_, dragEnd_;
};
