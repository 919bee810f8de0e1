#pragma once
// Plays the sorting levels the way a player does. It reads where the items
// and slots stand, plans which kind goes to which place (a row for Sort
// stuff, a named group for Sort group) so that the fewest items move, and
// then drags one item at a time through the input queue: press on the item,
// carry it over the chosen free slot while watching where it really goes,
// release. When every free slot is in a place that is not wanted, it first
// parks an item that is in the way. It waits for each move to settle before
// it plans the next, and re-plans after every move.
#include <vector>

#include "bot/LevelBot.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"

class SortStuffController;
class SortStuffDragable;
namespace engine {
class GameObject;
}

namespace bot {

class SortingBot : public LevelBot {
public:
    static constexpr int kCarryFrames = 12;     // finger moves from the item to the slot
    static constexpr int kMaxCorrections = 10;  // frames of aiming before it lets go
    static constexpr float kAim = 0.08f;        // world units off the drop point that will do

    engine::Ref<SortStuffController> level;

    void Play(LevelMission& mission) override;
    void Stop() override;
    void LateUpdate() override;

    int drags() const { return drags_; }
    int failedDrags() const { return failedDrags_; }

protected:
    // Whether two slots are one place (one row, one group).
    virtual bool SlotsSharePlace(const engine::GameObject& a, const engine::GameObject& b) const = 0;
    // Whether an item counts as being in the place of `slot` for the win.
    virtual bool ItemInPlaceOf(const SortStuffDragable& item, const engine::GameObject& slot) const = 0;

private:
    enum class Phase { Idle, Carry, Aim, Release };
    struct Move {
        int item = -1;
        int slot = -1;
        engine::Vector3 drop{0, 0, 0};
    };

    bool Settled() const;
    void Survey();
    bool PlanAssignment();
    bool NextMove(Move& move);
    bool DropPointFor(int item, int slot, engine::Vector3& drop) const;
    int SimulatedSlot(int item, const engine::Vector3& drop) const;
    bool Occupied(int slot, int ignoredItem) const;
    void Begin(const Move& move);
    void Step();
    bool Screen(const engine::Vector3& world, engine::Vector2& out) const;

    // What the last survey saw; reserved once per level, so a frame allocates nothing.
    std::vector<int> slotPlace_;  // place index of each slot
    std::vector<int> placeSize_;  // slots per place
    std::vector<int> itemPlace_;  // place of each item (-1: none)
    std::vector<int> itemSlot_;   // slot each item stands on (-1: none)
    std::vector<int> kinds_;      // distinct ItemIds
    std::vector<int> kindOf_;     // kind index of each item
    std::vector<int> kindCount_;
    std::vector<int> target_;  // place chosen for each kind
    std::vector<int> trial_, load_;
    int bestScore_ = -1;
    void Search(size_t kind, int score);

    Phase phase_ = Phase::Idle;
    Move move_;
    engine::Vector2 finger_{0, 0}, from_{0, 0}, to_{0, 0};
    int frame_ = 0;
    int settleFrames_ = 0;
    int movesSincePlan_ = 0;
    int drags_ = 0;
    int failedDrags_ = 0;
    bool planned_ = false;
};

class SortStuffBot : public SortingBot {
protected:
    bool SlotsSharePlace(const engine::GameObject& a, const engine::GameObject& b) const override;
    bool ItemInPlaceOf(const SortStuffDragable& item, const engine::GameObject& slot) const override;
};

}  // namespace bot
