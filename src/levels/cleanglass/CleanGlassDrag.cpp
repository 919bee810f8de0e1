#include "levels/cleanglass/CleanGlassDrag.h"

#include "platform/core/GameObject.h"
#include "platform/input/Gestures.h"

void CleanGlassDrag::Start() {
    goToCompare = &gameObject();
    canDrag = true;
    engine::Gestures& gestures = engine::Gestures::Current();
    engine::Ref<CleanGlassDrag> self(this);
    conns_ = {gestures.onDragStart.Connect([self](const engine::Gesture& g) {
                  if (self) self->On_DragStart(g);
              }),
              gestures.onDrag.Connect([self](const engine::Gesture& g) {
                  if (self) self->On_Drag(g);
              }),
              gestures.onDragEnd.Connect([self](const engine::Gesture& g) {
                  if (self) self->On_DragEnd(g);
              })};
}

void CleanGlassDrag::OnDestroy() {
    for (auto& c : conns_) c.Disconnect();
}

bool CleanGlassDrag::Follows(const engine::Gesture& gesture) const {
    return canDrag && isActiveAndEnabled() && goToCompare && gesture.pickedObject == goToCompare;
}

void CleanGlassDrag::On_DragStart(const engine::Gesture& gesture) {
    if (!Follows(gesture)) return;
    const engine::Vector3 position = transform().position();
    deltaPos = gesture.GetTouchToWorldPoint(gesture.pickedObject->transform().position()) - position;
    startPosition = position;
    if (OnDragStart) OnDragStart(transform());
}

void CleanGlassDrag::On_Drag(const engine::Gesture& gesture) {
    if (!Follows(gesture)) return;
    transform().SetPosition(gesture.GetTouchToWorldPoint(transform().position()) - deltaPos);
    if (OnDragging) OnDragging();
}

void CleanGlassDrag::On_DragEnd(const engine::Gesture& gesture) {
    if (!Follows(gesture)) return;
    if (OnDragEnd) OnDragEnd();
}
