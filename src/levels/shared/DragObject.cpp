/*
 * Follows drag gestures that picked this object. Start connects the handlers, On_DragStart stores
 * the grab offset and On_Drag applies it. The connections last until UnsubscribeEvent, which
 * OnDestroy calls and which others may call earlier to end dragging.
 */
#include "levels/shared/DragObject.h"

#include "platform/core/GameObject.h"
#include "platform/input/Gestures.h"

void DragObject::Start() {
    auto& gestures = engine::Gestures::Current();
    engine::Ref<DragObject> self(this);
    dragConn_ = gestures.onDrag.Connect([self](const engine::Gesture& g) {
        if (self) self->On_Drag(g);
    });
    dragStartConn_ = gestures.onDragStart.Connect([self](const engine::Gesture& g) {
        if (self) self->On_DragStart(g);
    });
    dragEndConn_ = gestures.onDragEnd.Connect([self](const engine::Gesture& g) {
        if (self) self->On_DragEnd(g);
    });
    goToCompare = &gameObject();
}

void DragObject::OnDestroy() { UnsubscribeEvent(); }

void DragObject::UnsubscribeEvent() {
    dragConn_.Disconnect();
    dragStartConn_.Disconnect();
    dragEndConn_.Disconnect();
}

// The null test comes first so that an empty goToCompare never matches a gesture that picked
// nothing.
bool DragObject::Picked(const engine::Gesture& gesture) const {
    return goToCompare && gesture.pickedObject.get() == goToCompare.get();
}

void DragObject::On_DragStart(const engine::Gesture& gesture) {
    if (!Picked(gesture)) return;
    const engine::Vector3 touch = gesture.GetTouchToWorldPoint(gesture.pickedObject->transform().position());
    // Keeps the grabbed point under the finger; On_Drag subtracts this from each new touch point.
    deltaPos = touch - transform().position();
}

void DragObject::On_Drag(const engine::Gesture& gesture) {
    if (!Picked(gesture)) return;
    const engine::Vector3 current = transform().position();
    const engine::Vector3 target =
        gesture.GetTouchToWorldPoint(gesture.pickedObject->transform().position()) - deltaPos;
    // Only x and y follow the finger; z is written back unchanged, so dragging cannot alter the
    // object's depth.
    transform().SetPosition({target.x, target.y, current.z});
}

void DragObject::On_DragEnd(const engine::Gesture&) {}
