#include "levels/sortstuff/SortStuffDragable.h"

#include "platform/core/GameObject.h"
#include "platform/input/Gestures.h"

void SortStuffDragable::Start() {
    engine::Gestures& gestures = engine::Gestures::Current();
    // The bare pointer is safe: OnDestroy disconnects before the item goes,
    // and the event skips listeners removed while it runs. It also keeps the
    // listener small enough that the event's per-call copy of it allocates
    // nothing (every drag frame calls every item).
    dragStartConn_ = gestures.onDragStart.Connect([this](const engine::Gesture& g) { HandleOn_DragStart(g); });
    dragConn_ = gestures.onDrag.Connect([this](const engine::Gesture& g) { HandleOn_Drag(g); });
    dragEndConn_ = gestures.onDragEnd.Connect([this](const engine::Gesture& g) { HandleOn_DragEnd(g); });
    goToCompare = engine::Ref<engine::GameObject>(&gameObject());
    defaultZ = transform().position().z;
    canDrag = true;
}

void SortStuffDragable::OnDestroy() {
    dragStartConn_.Disconnect();
    dragConn_.Disconnect();
    dragEndConn_.Disconnect();
}

bool SortStuffDragable::Picked(const engine::Gesture& gesture) const {
    return canDrag && goToCompare && gesture.pickedObject.get() == goToCompare.get();
}

void SortStuffDragable::HandleOn_DragStart(const engine::Gesture& gesture) {
    if (!Picked(gesture)) return;
    // A placement still running ends now, in its slot, and its win test runs
    // before this lift; that test may end the level and the dragging with it.
    if (tween) tween.Kill(true);
    tween = {};
    if (!canDrag) return;
    // Caught on its way back: it stays where the finger took it, and its
    // place is still the one it left (startPosition is kept).
    const bool wasReturning = returning();
    undoTween_.Kill(false);
    undoTween_ = {};
    const engine::Vector3 position = transform().position();
    deltaPos = gesture.GetTouchToWorldPoint(position) - position;
    if (!wasReturning) startPosition = position;
    held_ = true;
    tween = engine::Tween::MoveZ(transform(), defaultZ - LIFT, MOVE_TIME).SetTarget(engine::Ref<engine::Object>(this));
}

void SortStuffDragable::HandleOn_Drag(const engine::Gesture& gesture) {
    if (!Picked(gesture) || !held_) return;
    transform().SetPosition(gesture.GetTouchToWorldPoint(transform().position()) - deltaPos);
}

void SortStuffDragable::HandleOn_DragEnd(const engine::Gesture& gesture) {
    if (!Picked(gesture) || !held_) return;
    held_ = false;
    if (OnEndDrag) OnEndDrag(*this);
}

void SortStuffDragable::CorrectPosition(const engine::Vector3& position, engine::TweenCallback finishCallback) {
    if (tween) tween.Kill(true);  // lands the last correction, which calls its own callback
    const engine::Vector3 end{position.x, position.y, defaultZ};
    correctDone_ = std::move(finishCallback);
    engine::Ref<SortStuffDragable> self(this);
    tween = engine::Tween::Move(transform(), end, MOVE_TIME)
                .SetTarget(engine::Ref<engine::Object>(this))
                .OnComplete([self, end] {
                    if (!self) return;
                    // Exactly on the slot: occupancy is an exact comparison, and
                    // the last step of an interpolation can be off by a bit.
                    self->transform().SetPosition(end);
                    self->tween = {};
                    const engine::TweenCallback done = std::move(self->correctDone_);
                    done();
                });
}

void SortStuffDragable::UndoPosition() {
    if (tween) tween.Kill(true);
    tween = {};
    engine::Ref<SortStuffDragable> self(this);
    const engine::Vector3 home = startPosition;
    undoTween_ = engine::Tween::Move(transform(), home, MOVE_TIME)
                     .SetTarget(engine::Ref<engine::Object>(this))
                     .OnComplete([self, home] {
                         if (self) self->transform().SetPosition(home);
                     });
}
