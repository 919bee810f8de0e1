/*
 * Runs a sorting level from setup to result. Awake gathers the active items, hooks their drop
 * callback and listens for drag starts; Start then checks the template data and marks the level
 * broken if it cannot be played. The first drag starts the countdown, a drop looks for a free slot
 * near the item, and an item that has landed triggers the win test. Winning and running out of
 * time both go through isCalledFinish, so only the first of them reports a result.
 */
#include "levels/sortstuff/SortStuffController.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <string>

#include "levels/shared/FloatText.h"
#include "levels/sortstuff/SortStuffDragable.h"
#include "levels/sortstuff/SortStuffTimer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Gestures.h"
#include "platform/tween/Tween.h"

namespace {
// Active in the template's own terms: during the root's Awake the children
// are not yet active in the hierarchy, so activeInHierarchy cannot tell.
bool ActiveBelow(const engine::GameObject& object, const engine::GameObject& root) {
    // The walk stops before root, so root's own state does not count, and an object that is root
    // itself passes.
    for (const engine::GameObject* o = &object; o && o != &root; o = o->parentObject())
        if (!o->activeSelf()) return false;
    return true;
}
}  // namespace

void SortStuffController::Awake() {
    CollectItems();
    ConnectDragStart();
    if (timer) timer->Setup(timerDuration);
}

void SortStuffController::CollectItems() {
    items.clear();
    engine::Ref<SortStuffController> self(this);
    for (SortStuffDragable* item : gameObject().GetComponentsInChildren<SortStuffDragable>(true)) {
        // Items switched off in the template, themselves or through a parent, get no drop callback
        // and count neither for the win nor for occupancy.
        if (!ActiveBelow(item->gameObject(), gameObject())) continue;
        items.emplace_back(item);
        item->OnEndDrag = [self](SortStuffDragable& dragged) {
            if (self) self->HandleOn_ItemEndDrag(dragged);
        };
    }
}

void SortStuffController::ConnectDragStart() {
    engine::Ref<SortStuffController> self(this);
    dragStartConn_ = engine::Gestures::Current().onDragStart.Connect([self](const engine::Gesture& g) {
        if (self) self->HandleOn_DragStart(g);
    });
}

void SortStuffController::Start() {
    if (!Validate()) {
        // broken_ makes CheckWin refuse, and without the listener a drag can no longer start the
        // level or its countdown.
        broken_ = true;
        dragStartConn_.Disconnect();
        for (auto& item : items)
            if (item) item->StopDrag();
    }
}

bool SortStuffController::Validate() const {
    const std::string where = TypeName() + " on " + gameObject().Path();
    bool ok = true;
    if (!timer) {
        engine::Log::Error(where + ": field 'timer' is empty");
        ok = false;
    }
    // Written as a negated test so that NaN is refused too, since NaN > 0 is false.
    if (!(timerDuration > 0)) {
        engine::Log::Error(where + ": field 'timerDuration' must be above 0");
        ok = false;
    }
    // A null slot makes the level unplayable, which lets the slot test further down dereference s
    // without checking it.
    if (slots.empty() || std::any_of(slots.begin(), slots.end(), [](const auto& s) { return !s; })) {
        engine::Log::Error(where + ": field 'slots' is empty or names a missing object");
        ok = false;
    }
    if (items.empty()) {
        engine::Log::Error(where + ": no active SortStuffDragable under the level");
        ok = false;
    } else if (!slots.empty() && items.size() > slots.size()) {
        engine::Log::Error(where + ": more items than slots in field 'slots'");
        ok = false;
    }
    if (!ok) return false;
    // From here on findings are only logged: the result stays true, so a kind that is too large or
    // an item off its slot does not stop the level.
    ReportKindsThatFitNoPlace();
    // Occupancy is an exact comparison: an item set down off its slot leaves
    // the slot looking free and the item placeless.
    for (const auto& item : items) {
        const engine::Vector3 p = item->transform().position();
        // Only x and y are compared, so an item may stand in front of its slot or behind it.
        const bool onSlot = std::any_of(slots.begin(), slots.end(), [&](const auto& s) {
            const engine::Vector3 q = s->transform().position();
            return q.x == p.x && q.y == p.y;
        });
        if (!onSlot)
            engine::Log::Error(where + ": item " + item->gameObject().Path() + " does not stand exactly on a slot");
    }
    return true;
}

std::string SortStuffController::PlaceOf(const engine::GameObject& slot) const {
    // The row is keyed by the text of y, so two slots share a row when ToFloatText gives the same
    // text for both heights.
    return std::string(ToFloatText(slot.transform().position().y).view());
}

void SortStuffController::ReportKindsThatFitNoPlace() const {
    // A kind with more items than the largest place has slots can never stand together.
    std::map<std::string, int> placeSize;
    for (const auto& slot : slots)
        if (slot) ++placeSize[PlaceOf(*slot)];
    // Six slots at heights 2, 2, 2, 0, 0 and 0 make two places of three, so largest is 3: a kind
    // with three items passes and one with four is reported.
    int largest = 0;
    for (const auto& [place, size] : placeSize) largest = std::max(largest, size);
    std::map<int, int> kindSize;
    for (const auto& item : items)
        if (item) ++kindSize[item->ItemId];
    for (const auto& [kind, size] : kindSize)
        if (size > largest)
            engine::Log::Error(TypeName() + " on " + gameObject().Path() + ": the " + std::to_string(size) +
                               " items of ItemId " + std::to_string(kind) + " fit in no place of field 'slots'");
}

void SortStuffController::OnDisable() { dragStartConn_.Disconnect(); }
void SortStuffController::OnDestroy() { dragStartConn_.Disconnect(); }

void SortStuffController::HandleOn_DragStart(const engine::Gesture&) {
    // Runs for each reported drag start, whether or not it picked an item. Later calls leave the
    // countdown alone, because Run returns once isStarted is set.
    StartLevel();
    if (!timer) return;
    engine::Ref<SortStuffController> self(this);
    timer->Run(timerDuration, [self] {
        if (self) self->HandleOn_TimeUp();
    });
}

void SortStuffController::HandleOn_TimeUp() {
    // A level put away with its countdown running (a skip, a replay) stays
    // silent: its result would land on the level that replaced it.
    if (isCalledFinish || !isActiveAndEnabled()) return;
    // Set before FinishLevel, so an item still landing cannot turn the lost level into a win
    // through CheckWin.
    isCalledFinish = true;
    if (timer) timer->gameObject().SetActive(false);
    FinishLevel(false);
}

engine::GameObject* SortStuffController::SlotFor(const engine::Vector3& at) const {
    for (const auto& slot : slots) {
        if (!slot) continue;
        const engine::Vector3 p = slot->transform().position();
        // With a reach of 1.5, a slot centred on x 4 takes releases from x 2.5 to 5.5. The first
        // fitting slot in list order is taken, even if a later one is nearer.
        if (at.x < p.x - SNAP_REACH || at.x > p.x + SNAP_REACH) continue;
        if (at.y < p.y - SNAP_REACH || at.y > p.y + SNAP_REACH) continue;
        if (HaveItemAtPosition(p)) continue;
        return slot.get();
    }
    return nullptr;
}

void SortStuffController::HandleOn_ItemEndDrag(SortStuffDragable& item) {
    if (engine::GameObject* slot = SlotFor(item.transform().position())) {
        engine::Ref<SortStuffController> self(this);
        // The win test waits for the landing, when the item is exactly on the slot; at the release
        // it would read the height under the finger.
        item.CorrectPosition(slot->transform().position(), [self] {
            if (self) self->CheckWin();
        });
        return;
    }
    item.UndoPosition();
}

bool SortStuffController::HaveItemAtPosition(const engine::Vector3& p) const {
    for (const auto& item : items) {
        if (!item) continue;
        const engine::Vector3 q = item->transform().position();
        if (q.x == p.x && q.y == p.y) return true;
        // On its way home: the place it left is still its own.
        if (item->returning() && item->startPosition.x == p.x && item->startPosition.y == p.y) return true;
    }
    return false;
}

bool SortStuffController::SamePlace(const SortStuffDragable& a, const SortStuffDragable& b) const {
    return SameAsText(a.transform().position().y, b.transform().position().y);
}

void SortStuffController::CheckWin() {
    if (isCalledFinish || broken_ || !isActiveAndEnabled()) return;
    // The items are kept in kind order from here on (the hops follow it too).
    // A stable insertion sort in place: a handful of items, and stable_sort's
    // buffer would be a heap block on every drop.
    const auto byKind = [](const auto& a, const auto& b) { return (a ? a->ItemId : 0) < (b ? b->ItemId : 0); };
    // Each step rotates one item to the end of the equal or smaller kinds in the sorted front.
    // Kinds 2, 1, 2, 1 become 1, 2, 2, 1 and then 1, 1, 2, 2. An empty reference sorts as kind 0.
    for (auto it = items.begin(); it != items.end(); ++it)
        std::rotate(std::upper_bound(items.begin(), it, *it, byKind), it, std::next(it));
    // Sorting has made items of one kind neighbours, so comparing each item with the one before it
    // is enough to find a kind spread over several rows.
    for (size_t i = 1; i < items.size(); ++i) {
        const SortStuffDragable* a = items[i - 1].get();
        const SortStuffDragable* b = items[i].get();
        if (a && b && a->ItemId == b->ItemId && !SamePlace(*a, *b)) return;
    }
    // Flag and timer are settled before the animation starts, so time running out during the hops
    // cannot report a loss.
    isCalledFinish = true;
    if (timer) timer->Stop();
    for (const auto& item : items)
        if (item) item->StopDrag();
    StartRoutine(WinAnimation());
}

engine::Routine SortStuffController::WinAnimation() {
    for (size_t i = 0; i < items.size(); ++i) {
        if (SortStuffDragable* item = items[i].get()) {
            engine::Tween::Move(item->transform(), item->transform().position() + winAnimMoveAmount,
                                winAnimMoveDuration)
                .SetLoops(2, engine::LoopType::Yoyo)
                .SetTarget(engine::Ref<engine::Object>(item));
        }
        // Waiting half a move makes the hops overlap: at 0.2 seconds a hop takes 0.4 out and back,
        // while the next item starts after 0.1.
        co_await engine::Wait::Seconds(winAnimMoveDuration * 0.5f);
    }
    if (timer) timer->gameObject().SetActive(false);
    FinishLevel(true);
}
