#pragma once
// Sort stuff: items stand in slots on shelves; the player drags them from
// slot to slot against a countdown that starts with the first drag. Won when
// the items of each kind stand on one row (one height), lost when the time is
// up. The items hop one after another before a win is reported.
// Sort group (SortGroupController) reuses all of this and only changes what
// a place is and how a win is recognised.
#include <string>
#include <vector>

#include "game/LevelMission.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/math/Math.h"

namespace engine {
class GameObject;
struct Gesture;
}  // namespace engine

class SortStuffDragable;
class SortStuffTimer;

class SortStuffController : public LevelMission {
public:
    static constexpr float SNAP_REACH = 1.5f;  // in x and in y from a slot's centre, bounds included

    engine::Vector3 winAnimMoveAmount{0, 0.6f, 0};
    float winAnimMoveDuration = 0.2f;
    float timerDuration = 30;
    engine::Ref<SortStuffTimer> timer;
    std::vector<engine::Ref<engine::GameObject>> slots;
    std::vector<engine::Ref<SortStuffDragable>> items;
    bool isCalledFinish = false;

    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

    void HandleOn_DragStart(const engine::Gesture& gesture);
    virtual void HandleOn_ItemEndDrag(SortStuffDragable& item);
    virtual bool HaveItemAtPosition(const engine::Vector3& position) const;
    void CheckWin();

    // The first slot, in search order, that takes an item released at `at`;
    // null when none does.
    engine::GameObject* SlotFor(const engine::Vector3& at) const;
    // Bad template data found at the start (logged once); the level then stays unplayable but the game goes on.
    bool broken() const { return broken_; }

protected:
    // Whether two items of one kind stand where the win wants them together.
    virtual bool SamePlace(const SortStuffDragable& a, const SortStuffDragable& b) const;
    // Template checks of the type; each problem is one logged error. False: unplayable.
    virtual bool Validate() const;
    // The place a slot belongs to for the win (its row here, its name in Sort group).
    virtual std::string PlaceOf(const engine::GameObject& slot) const;
    void ReportKindsThatFitNoPlace() const;
    void ConnectDragStart();
    void HandleOn_TimeUp();

private:
    void CollectItems();
    engine::Routine WinAnimation();
    engine::Connection dragStartConn_;
    bool broken_ = false;
};
