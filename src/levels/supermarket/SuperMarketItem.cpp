/*
 * Lets the player drag a good and glides it to resting places. Start hooks three gesture events
 * whose handlers act only on what Picked accepts: drag start stores the grab offset and the way
 * back, drags apply the offset, and drag end hands the good to OnDrop. The moves share one tween
 * handle, so each kills the previous one first.
 */
#include "levels/supermarket/SuperMarketItem.h"

#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/input/Gestures.h"

using engine::Tween;
using engine::Vector3;

void SuperMarketItem::Start() {
    auto& gestures = engine::Gestures::Current();
    engine::Ref<SuperMarketItem> self(this);
    dragStartConn_ = gestures.onDragStart.Connect([self](const engine::Gesture& g) {
        if (self) self->On_DragStart(g);
    });
    dragConn_ = gestures.onDrag.Connect([self](const engine::Gesture& g) {
        if (self) self->On_Drag(g);
    });
    dragEndConn_ = gestures.onDragEnd.Connect([self](const engine::Gesture& g) {
        if (self) self->On_DragEnd(g);
    });
}

void SuperMarketItem::OnDestroy() {
    dragStartConn_.Disconnect();
    dragConn_.Disconnect();
    dragEndConn_.Disconnect();
}

void SuperMarketItem::Init(std::function<void(SuperMarketItem&)> onDropEvent) {
    // The resting depth is read once, so the good must already stand at it.
    defaultZ = transform().position().z;
    canDrag = false;
    OnDrop = std::move(onDropEvent);
}

// Clearing canDrag in mid-drag also mutes the drag's end, so OnDrop isn't called.
bool SuperMarketItem::Picked(const engine::Gesture& gesture) const {
    return canDrag && goToCompare && gesture.pickedObject.get() == goToCompare.get();
}

void SuperMarketItem::On_DragStart(const engine::Gesture& gesture) {
    if (!Picked(gesture)) return;
    // Keeps the grabbed spot under the finger: touching x 2.3 on a good at 2.0 stores 0.3, so a
    // touch at 5.3 puts it at 5.0.
    deltaPos = gesture.GetTouchToWorldPoint(gesture.pickedObject->transform().position()) - transform().position();
    startPosition = transform().localPosition();
}

void SuperMarketItem::On_Drag(const engine::Gesture& gesture) {
    if (!Picked(gesture)) return;
    const Vector3 current = transform().position();
    const Vector3 target = gesture.GetTouchToWorldPoint(gesture.pickedObject->transform().position()) - deltaPos;
    transform().SetPosition({target.x, target.y, current.z});
    tween.Kill();
    // The target is absolute, so restarting on each drag event can't add up lifts.
    tween = Tween::MoveZ(transform(), defaultZ - LIFT, LIFT_TIME);
}

void SuperMarketItem::On_DragEnd(const engine::Gesture& gesture) {
    if (!Picked(gesture)) return;
    if (OnDrop) OnDrop(*this);
}

void SuperMarketItem::CorrectPosition(const Vector3& position, const std::function<void()>& finishCallback) {
    tween.Kill();
    // Takes only x and y from the target; defaultZ undoes the lift.
    tween = Tween::Move(transform(), {position.x, position.y, defaultZ}, CORRECT_TIME);
    if (finishCallback) finishCallback();
}

void SuperMarketItem::UndoPosition() {
    tween.Kill();
    tween = Tween::LocalMove(transform(), startPosition, UNDO_TIME);
}

Vector3 SuperMarketItem::CartSpot(const Vector3& carPosition, int itemIndex) {
    // Even places lean to +x, odd to -x, each one unit higher: base (4, 1) gives (4.4, 1) for
    // place 0 and (3.6, 2) for place 1.
    const float side = itemIndex % 2 == 0 ? CART_SIDE_OFFSET : -CART_SIDE_OFFSET;
    return {carPosition.x + side, carPosition.y + static_cast<float>(itemIndex), carPosition.z};
}

void SuperMarketItem::DropToCart(const Vector3& carPosition, int itemIndex) {
    tween.Kill();
    tween = Tween::Move(transform(), CartSpot(carPosition, itemIndex), TO_CART_TIME);
}
