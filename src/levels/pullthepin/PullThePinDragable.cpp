/*
 * Moves a pin with the finger that grabbed it. Start records the resting position and connects the
 * three drag signals. A drag start on this object stores the finger's offset from the pin; each
 * later drag subtracts that offset and passes the point through Constrain before the pin is
 * placed.
 */
#include "levels/pullthepin/PullThePinDragable.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/input/Gestures.h"

// Limits x and y against the start and passes z through from p. With start x 2 and axis x 1, a
// drag to 1.5 gives 2 while a drag to 5 stays 5. The tests are exact, so an axis of 0.5 leaves its
// coordinate free.
engine::Vector3 PullThePinDragable::Constrain(const engine::Vector3& p, const engine::Vector3& start,
                                              const engine::Vector3& axis) {
    engine::Vector3 out = p;
    for (int i = 0; i < 2; ++i) {
        const float a = axis[i], s = start[i];
        if (a == 1 && p[i] < s)
            out[i] = s;
        else if (a == -1 && p[i] > s)
            out[i] = s;
        else if (a == 0)
            out[i] = s;
    }
    return out;
}

void PullThePinDragable::Start() {
    goToCompare = engine::Ref<engine::GameObject>(&gameObject());
    startPos = transform().position();
    engine::Ref<PullThePinDragable> self(this);
    auto& gestures = engine::Gestures::Current();
    dragStart_ = gestures.onDragStart.Connect([self](const engine::Gesture& g) {
        if (self) self->On_DragStart(g);
    });
    drag_ = gestures.onDrag.Connect([self](const engine::Gesture& g) {
        if (self) self->On_Drag(g);
    });
    dragEnd_ = gestures.onDragEnd.Connect([self](const engine::Gesture& g) {
        if (self) self->On_DragEnd(g);
    });
}

void PullThePinDragable::OnDestroy() {
    dragStart_.Disconnect();
    drag_.Disconnect();
    dragEnd_.Disconnect();
}

void PullThePinDragable::On_DragStart(const engine::Gesture& gesture) {
    if (!goToCompare || !(gesture.pickedObject == goToCompare)) return;
    // Without this offset the pin would jump to centre itself on the finger.
    deltaPos = gesture.GetTouchToWorldPoint(goToCompare->transform().position()) - transform().position();
}

void PullThePinDragable::On_Drag(const engine::Gesture& gesture) {
    if (!goToCompare || !(gesture.pickedObject == goToCompare)) return;
    const engine::Vector3 p = gesture.GetTouchToWorldPoint(goToCompare->transform().position()) - deltaPos;
    transform().SetPosition(Constrain(p, startPos, dragAxis));
}

void PullThePinDragable::On_DragEnd(const engine::Gesture&) {}
