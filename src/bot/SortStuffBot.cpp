#include "bot/SortStuffBot.h"

#include <algorithm>
#include <cmath>

#include "levels/shared/FloatText.h"
#include "levels/sortstuff/SortStuffController.h"
#include "levels/sortstuff/SortStuffDragable.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/input/InputManager.h"
#include "platform/input/InputQueue.h"

namespace bot {

namespace {
engine::Vector3 At(const engine::GameObject& o) { return o.transform().position(); }
bool SameSpot(const engine::Vector3& a, const engine::Vector3& b) {
    return SameAsText(a.x, b.x) && SameAsText(a.y, b.y);
}
}  // namespace

void SortingBot::Play(LevelMission& mission) {
    Stop();
    kinds_.clear();
    kindCount_.clear();
    target_.clear();
    level = dynamic_cast<SortStuffController*>(&mission);
    if (!level) return;
    const size_t slots = level->slots.size(), items = level->items.size();
    for (auto* v : {&slotPlace_, &placeSize_}) v->reserve(slots);
    for (auto* v : {&itemPlace_, &itemSlot_, &kinds_, &kindOf_, &kindCount_, &target_, &trial_}) v->reserve(items);
    load_.reserve(slots);
}

void SortingBot::Stop() {
    if (phase_ != Phase::Idle) engine::InputQueue::Current().Release(finger_);
    level.reset();
    phase_ = Phase::Idle;
    planned_ = false;
    settleFrames_ = 0;
    movesSincePlan_ = 0;
}

bool SortingBot::Screen(const engine::Vector3& world, engine::Vector2& out) const {
    const auto p = engine::InputManager::Current().WorldToScreenPoint(world);
    if (!p) return false;
    out = *p;
    return true;
}

bool SortingBot::Settled() const {
    for (const auto& item : level->items)
        if (item && (item->tween.IsActive() || item->returning() || item->held())) return false;
    return true;
}

void SortingBot::LateUpdate() {
    SortStuffController* mission = level.get();
    if (!mission || !mission->isActiveAndEnabled() || mission->broken()) return;
    if (phase_ != Phase::Idle) {
        Step();
        return;
    }
    if (mission->isCalledFinish) return;
    if (!Settled()) {
        settleFrames_ = 0;
        return;
    }
    if (++settleFrames_ < 2) return;
    Survey();
    if (!planned_ || movesSincePlan_ > 2 * static_cast<int>(itemPlace_.size())) {
        planned_ = PlanAssignment();
        movesSincePlan_ = 0;
        if (!planned_) return;
    }
    Move move;
    if (NextMove(move)) Begin(move);
}

void SortingBot::Survey() {
    const auto& slots = level->slots;
    const auto& items = level->items;
    slotPlace_.clear();
    placeSize_.clear();
    for (size_t s = 0; s < slots.size(); ++s) {
        int place = -1;
        for (size_t t = 0; t < s && place < 0; ++t)
            if (slots[t] && slots[s] && SlotsSharePlace(*slots[t], *slots[s])) place = slotPlace_[t];
        if (place < 0) {
            place = static_cast<int>(placeSize_.size());
            placeSize_.push_back(0);
        }
        slotPlace_.push_back(place);
        ++placeSize_[static_cast<size_t>(place)];
    }
    itemPlace_.clear();
    itemSlot_.clear();
    kindOf_.clear();
    for (const auto& item : items) {
        int place = -1, slot = -1;
        for (size_t s = 0; s < slots.size() && item; ++s) {
            if (!slots[s]) continue;
            if (place < 0 && ItemInPlaceOf(*item, *slots[s])) place = slotPlace_[s];
            if (slot < 0 && SameSpot(At(item->gameObject()), At(*slots[s]))) slot = static_cast<int>(s);
        }
        itemPlace_.push_back(place);
        itemSlot_.push_back(slot);
        const int id = item ? item->ItemId : 0;
        auto k = std::find(kinds_.begin(), kinds_.end(), id);
        if (k == kinds_.end()) {
            kinds_.push_back(id);
            kindCount_.push_back(0);
            target_.push_back(-1);
            k = kinds_.end() - 1;
        }
        kindOf_.push_back(static_cast<int>(k - kinds_.begin()));
    }
    std::fill(kindCount_.begin(), kindCount_.end(), 0);
    for (int k : kindOf_) ++kindCount_[static_cast<size_t>(k)];
}

// Every kind gets one place with room for all of its items (kinds may share
// a place); of those choices, the one that leaves the most items where they are.
bool SortingBot::PlanAssignment() {
    bestScore_ = -1;
    trial_.assign(kinds_.size(), -1);
    load_.assign(placeSize_.size(), 0);
    Search(0, 0);
    return bestScore_ >= 0;
}

void SortingBot::Search(size_t kind, int score) {
    if (kind == kinds_.size()) {
        if (score > bestScore_) {
            bestScore_ = score;
            target_ = trial_;
        }
        return;
    }
    for (size_t place = 0; place < placeSize_.size(); ++place) {
        if (load_[place] + kindCount_[kind] > placeSize_[place]) continue;
        int staying = 0;
        for (size_t i = 0; i < kindOf_.size(); ++i)
            if (kindOf_[i] == static_cast<int>(kind) && itemPlace_[i] == static_cast<int>(place)) ++staying;
        load_[place] += kindCount_[kind];
        trial_[kind] = static_cast<int>(place);
        Search(kind + 1, score + staying);
        load_[place] -= kindCount_[kind];
    }
}

bool SortingBot::Occupied(int slot, int ignoredItem) const {
    const engine::Vector3 p = At(*level->slots[static_cast<size_t>(slot)]);
    for (size_t i = 0; i < level->items.size(); ++i) {
        if (static_cast<int>(i) == ignoredItem || !level->items[i]) continue;
        if (SameSpot(At(level->items[i]->gameObject()), p)) return true;
    }
    return false;
}

// The slot the level would give `item` dropped at `drop`: the first free one
// in reach, in the level's search order. The item itself has left its slot.
int SortingBot::SimulatedSlot(int item, const engine::Vector3& drop) const {
    const float reach = SortStuffController::SNAP_REACH;
    for (size_t s = 0; s < level->slots.size(); ++s) {
        if (!level->slots[s]) continue;
        const engine::Vector3 p = At(*level->slots[s]);
        if (drop.x < p.x - reach || drop.x > p.x + reach || drop.y < p.y - reach || drop.y > p.y + reach) continue;
        if (Occupied(static_cast<int>(s), item)) continue;
        return static_cast<int>(s);
    }
    return -1;
}

// A point over `slot` where a release lands the item in it and not in a free
// slot earlier in the search order: next to the centre if that works, else
// points pushed away from it towards the edges of its reach.
bool SortingBot::DropPointFor(int item, int slot, engine::Vector3& drop) const {
    const engine::Vector3 centre = At(*level->slots[static_cast<size_t>(slot)]);
    // Never the centre itself: an item let go exactly there stands on the slot, which then counts as taken.
    constexpr float kOffsets[] = {0.15f, -0.15f, 0.6f, -0.6f, 1.1f, -1.1f, 1.4f, -1.4f};
    for (float dy : kOffsets) {
        for (float dx : kOffsets) {
            const engine::Vector3 p{centre.x + dx, centre.y + dy, centre.z};
            if (SimulatedSlot(item, p) == slot) {
                drop = p;
                return true;
            }
        }
    }
    return false;
}

bool SortingBot::NextMove(Move& move) {
    const int items = static_cast<int>(itemPlace_.size());
    if (items == 0) return false;
    // Where the scan starts is left to chance: runs with other seeds take the
    // moves in another order (and so meet other drop points and parkings).
    const int first = engine::Random::Range(0, items);
    auto wanted = [&](int i) { return target_[static_cast<size_t>(kindOf_[static_cast<size_t>(i)])]; };
    auto misplaced = [&](int i) { return itemPlace_[static_cast<size_t>(i)] != wanted(i); };
    // A misplaced item straight into a free slot of its place.
    for (int n = 0; n < items; ++n) {
        const int i = (first + n) % items;
        if (!misplaced(i)) continue;
        for (size_t s = 0; s < slotPlace_.size(); ++s) {
            if (slotPlace_[s] != wanted(i) || Occupied(static_cast<int>(s), i)) continue;
            if (DropPointFor(i, static_cast<int>(s), move.drop)) {
                move.item = i;
                move.slot = static_cast<int>(s);
                return true;
            }
        }
    }
    // Stuck: every wanted place is full. Park a misplaced item that fills a
    // place someone else wants, in any free slot outside that place.
    for (int n = 0; n < items; ++n) {
        const int i = (first + n) % items;
        if (!misplaced(i)) continue;
        const int here = itemPlace_[static_cast<size_t>(i)];
        bool blocking = false;
        for (int j = 0; j < items && !blocking; ++j) blocking = j != i && misplaced(j) && wanted(j) == here;
        if (!blocking) continue;
        for (size_t s = 0; s < slotPlace_.size(); ++s) {
            if (slotPlace_[s] == here || Occupied(static_cast<int>(s), i)) continue;
            if (DropPointFor(i, static_cast<int>(s), move.drop)) {
                move.item = i;
                move.slot = static_cast<int>(s);
                return true;
            }
        }
    }
    // Everything already where it belongs but no win reported (a level that
    // starts sorted): the win test runs after a placement, so make one.
    for (int n = 0; n < items; ++n) {
        const int i = (first + n) % items;
        if (misplaced(i)) continue;
        for (size_t s = 0; s < slotPlace_.size(); ++s) {
            if (slotPlace_[s] != wanted(i) || static_cast<int>(s) == itemSlot_[static_cast<size_t>(i)] ||
                Occupied(static_cast<int>(s), i))
                continue;
            if (DropPointFor(i, static_cast<int>(s), move.drop)) {
                move.item = i;
                move.slot = static_cast<int>(s);
                return true;
            }
        }
    }
    return false;
}

void SortingBot::Begin(const Move& move) {
    SortStuffDragable* item = level->items[static_cast<size_t>(move.item)].get();
    if (!item || !Screen(At(item->gameObject()), from_)) return;
    engine::Vector3 aim = move.drop;
    aim.z = item->defaultZ - SortStuffDragable::LIFT;
    if (!Screen(aim, to_)) return;
    move_ = move;
    finger_ = from_;
    engine::InputQueue::Current().Press(finger_);
    phase_ = Phase::Carry;
    frame_ = 0;
    ++drags_;
    ++movesSincePlan_;
}

void SortingBot::Step() {
    engine::InputQueue& queue = engine::InputQueue::Current();
    SortStuffDragable* item = level->items[static_cast<size_t>(move_.item)].get();
    ++frame_;
    if (phase_ == Phase::Release || !item) {
        phase_ = Phase::Idle;
        settleFrames_ = 0;
        return;
    }
    if (phase_ == Phase::Carry) {
        const float t = static_cast<float>(frame_) / kCarryFrames;
        finger_ = from_ + (to_ - from_) * std::min(t, 1.0f);
        queue.Move(finger_);
        if (frame_ >= kCarryFrames) {
            phase_ = Phase::Aim;
            frame_ = 0;
        }
        return;
    }
    // Aim: watch where the item really is and nudge the finger by the gap.
    const engine::Vector3 at = At(item->gameObject());
    const bool close = std::abs(at.x - move_.drop.x) < kAim && std::abs(at.y - move_.drop.y) < kAim;
    if (!item->held() || close || frame_ > kMaxCorrections) {
        // Not held: the press never became a drag of this item (the UI took
        // it, say). Let go; the next plan tries again.
        if (!item->held()) ++failedDrags_;
        queue.Release(finger_);
        phase_ = Phase::Release;
        return;
    }
    engine::Vector2 now, want;
    if (Screen(at, now) && Screen({move_.drop.x, move_.drop.y, at.z}, want)) {
        finger_ += want - now;
        queue.Move(finger_);
    }
}

bool SortStuffBot::SlotsSharePlace(const engine::GameObject& a, const engine::GameObject& b) const {
    return SameAsText(At(a).y, At(b).y);
}

bool SortStuffBot::ItemInPlaceOf(const SortStuffDragable& item, const engine::GameObject& slot) const {
    return SameAsText(At(item.gameObject()).y, At(slot).y);
}

}  // namespace bot
