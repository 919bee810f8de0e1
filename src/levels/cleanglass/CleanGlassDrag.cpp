/*
 * Lets a finger move one object by filtering the three drag signals of the gesture layer. Follows
 * passes a gesture only if it picked this object and the object is active and draggable; the start
 * stores the grab offset, and later events apply it and report through the callbacks. Listen may
 * run early, but Follows refuses everything until Start has set goToCompare and canDrag.
 */
#include "levels/cleanglass/CleanGlassDrag.h"

#include "platform/core/GameObject.h"
#include "platform/input/Gestures.h"

void CleanGlassDrag::Start() {
    goToCompare = &gameObject();
    canDrag = true;
    Listen();
}

void CleanGlassDrag::Listen() {
    // Start calls this again after an early Listen; a second set of connections would handle each
    // gesture twice.
    if (conns_[0].Connected()) return;
    engine::Gestures& gestures = engine::Gestures::Current();
    // OnDestroy (or, for a mop never shown, the connections' own destructors)
    // disconnects, so the bare pointer never outlives the connection; a plain
    // capture keeps the gesture layer's copies off the heap.
    conns_ = {gestures.onDragStart.Connect([this](const engine::Gesture& g) { On_DragStart(g); }),
              gestures.onDrag.Connect([this](const engine::Gesture& g) { On_Drag(g); }),
              gestures.onDragEnd.Connect([this](const engine::Gesture& g) { On_DragEnd(g); })};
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
    // Grabbed at x 5 while the object is at x 3, the offset is 2; a finger at x 7 then puts the
    // object at x 5, without a jump at the start.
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
