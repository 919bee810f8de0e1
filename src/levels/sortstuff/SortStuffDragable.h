#pragma once
// One item of a sorting level. A drag that began on the item lifts it towards
// the viewer and carries it under the finger; the level controller decides at
// the release whether it snaps into a slot or goes back to where it was taken.
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"
#include "platform/tween/Tween.h"

namespace engine {
struct Gesture;
}

class SortStuffDragable : public engine::Component {
public:
    static constexpr float LIFT = 1.5f;       // towards the viewer while held
    static constexpr float MOVE_TIME = 0.3f;  // lift, placement and return moves

    std::function<void(SortStuffDragable&)> OnEndDrag;
    int ItemId = 0;
    engine::Vector3 deltaPos{0, 0, 0};
    engine::Ref<engine::GameObject> goToCompare;
    float defaultZ = 0;
    engine::Vector3 startPosition{0, 0, 0};
    engine::TweenHandle tween;
    bool canDrag = false;

    void Start() override;
    void OnDestroy() override;

    void CorrectPosition(const engine::Vector3& position, engine::TweenCallback finishCallback);
    void UndoPosition();
    void StopDrag() { canDrag = false; }

    // On its way back to startPosition after a drop away from every free slot.
    bool returning() const { return undoTween_.IsActive(); }
    // A finger holds it now.
    bool held() const { return held_; }

    void HandleOn_DragStart(const engine::Gesture& gesture);
    void HandleOn_Drag(const engine::Gesture& gesture);
    void HandleOn_DragEnd(const engine::Gesture& gesture);

private:
    // What the running correction calls when it lands; kept here so the
    // tween's own callback captures no more than fits inline.
    engine::TweenCallback correctDone_;
    bool Picked(const engine::Gesture& gesture) const;
    engine::TweenHandle undoTween_;
    bool held_ = false;
    engine::Connection dragStartConn_, dragConn_, dragEndConn_;
};
