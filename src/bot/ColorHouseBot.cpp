/*
 * Plays in a cycle that LateUpdate advances frame by frame: finish the swipe in progress, wait for
 * the roller to answer, then read the wall, plan and swipe again. The search and the forecast of a
 * swipe's result both use Roll, so they follow one rule. That forecast, a roller place and a
 * painted mask, decides at the next look whether the kept plan still holds. A cell's index in the
 * wall's list is also its bit in the mask, so both must keep the same order.
 */
#include "bot/ColorHouseBot.h"

#include <algorithm>

#include "levels/colorhouse/ColorHouseController.h"
#include "levels/colorhouse/ColorHousePaintable.h"
#include "levels/colorhouse/ColorHouseSide.h"
#include "platform/core/GameObject.h"
#include "platform/input/InputQueue.h"
#include "platform/render/Screen.h"
#include "platform/ui/UiSystem.h"

namespace bot {

namespace {

engine::Vector2 Step(ColorHouseBot::Move move) {
    switch (move) {
        case ColorHouseBot::Move::Left:
            return {-1, 0};
        case ColorHouseBot::Move::Right:
            return {1, 0};
        case ColorHouseBot::Move::Up:
            return {0, 1};
        default:
            return {0, -1};
    }
}

// Floats are compared exactly, so the roller must stand on the very values the cells hold; a
// slight offset gives -1. If two cells share a place, the lower index wins.
int FirstCellAt(const ColorHouseBot::Wall& wall, engine::Vector2 at) {
    for (size_t i = 0; i < wall.cells.size(); ++i)
        if (wall.cells[i].x == at.x && wall.cells[i].y == at.y) return static_cast<int>(i);
    return -1;
}

}  // namespace

// Paints the cells it enters but not the one it starts on. With cells (0,0), (1,0), (2,0), the
// roller on the first and painted = 1, Right sets bits 1 and 2, giving 7, and stops at (2,0)
// because (3,0) is no cell. Indices must stay below 64 for the shift to be defined.
void ColorHouseBot::Roll(Wall& wall, Move move) {
    const engine::Vector2 d = Step(move);
    while (true) {
        const engine::Vector2 next{wall.roller.x + d.x, wall.roller.y + d.y};
        const int cell = FirstCellAt(wall, next);
        if (cell < 0) return;
        wall.painted |= uint64_t{1} << cell;
        wall.roller = next;
    }
}

std::optional<std::vector<ColorHouseBot::Move>> ColorHouseBot::Plan(const Wall& wall) {
    Search search;
    return Plan(wall, search);
}

std::optional<std::vector<ColorHouseBot::Move>> ColorHouseBot::Plan(const Wall& wall, Search& search) {
    std::vector<Move> moves;
    if (!Plan(wall, search, moves)) return std::nullopt;
    return moves;
}

bool ColorHouseBot::Plan(const Wall& wall, Search& search, std::vector<Move>& moves) {
    moves.clear();
    const size_t n = wall.cells.size();
    if (n > MAX_CELLS) return false;
    // Shifting a 64-bit value by 64 is undefined, hence the separate case. Three cells give 0b111;
    // no cells give 0, so the start node already counts as done and the plan is empty.
    const uint64_t all = n == 64 ? ~uint64_t{0} : (uint64_t{1} << n) - 1;
    // Breadth first over (painted cells, roller cell); the seen set is an open-addressing table
    // kept between searches, so only the first search of a run allocates.
    auto& nodes = search.nodes;
    auto& slots = search.slots;
    nodes.clear();
    if (slots.size() != Search::SLOTS) slots.assign(Search::SLOTS, Search::Slot{});
    // A new generation makes older slots count as free, which saves clearing 262144 of them before
    // a search.
    ++search.generation;
    auto visit = [&](uint64_t painted, int cell) {
        uint64_t h = (painted ^ (static_cast<uint64_t>(cell + 1) * 0x9E3779B97F4A7C15ull)) * 0xBF58476D1CE4E5B9ull;
        // Linear probing: step on from the hashed slot until the state itself or a free slot turns
        // up. It ends only because the node limit below keeps about half the table free.
        for (size_t i = (h >> 40) & (Search::SLOTS - 1);; i = (i + 1) & (Search::SLOTS - 1)) {
            Search::Slot& slot = slots[i];
            if (slot.generation != search.generation) {
                slot = {painted, cell, search.generation};
                return true;
            }
            if (slot.painted == painted && slot.cell == cell) return false;
        }
    };
    nodes.push_back({wall.painted, FirstCellAt(wall, wall.roller), wall.roller, -1, Move::Left});
    visit(nodes[0].painted, nodes[0].rollerCell);
    Wall& w = search.wall;
    w.cells.assign(wall.cells.begin(), wall.cells.end());
    for (size_t head = 0; head < nodes.size(); ++head) {
        if ((nodes[head].painted & all) == all) {
            // Nodes come off the list in order of depth, so the first finished one has the fewest
            // swipes. Walking the parents yields the moves last to first, hence the reverse. The
            // start node has parent -1 and its Left is only a filler.
            for (int i = static_cast<int>(head); nodes[static_cast<size_t>(i)].parent >= 0;
                 i = nodes[static_cast<size_t>(i)].parent)
                moves.push_back(nodes[static_cast<size_t>(i)].move);
            std::reverse(moves.begin(), moves.end());
            return true;
        }
        if (nodes.size() > Search::SLOTS / 2) break;  // not a wall anyone can paint by hand
        for (Move move : {Move::Left, Move::Right, Move::Up, Move::Down}) {
            // The roll changes only the mask and the roller, so these two are restored for each
            // direction while the cells are copied once. Nodes are read by index because push_back
            // may move the array.
            w.painted = nodes[head].painted;
            w.roller = nodes[head].roller;
            Roll(w, move);
            if (w.roller == nodes[head].roller) continue;  // it does not move: nothing changes
            const int cell = FirstCellAt(w, w.roller);
            if (!visit(w.painted, cell)) continue;
            nodes.push_back({w.painted, cell, w.roller, static_cast<int>(head), move});
        }
    }
    return false;
}

void ColorHouseBot::Play(LevelMission& mission) {
    Stop();
    // A mission of another type leaves this null, and LateUpdate then does nothing.
    level = dynamic_cast<ColorHouseController*>(&mission);
    // The plan's lists, grown here rather than by doubling in the frame that plans.
    if (search_.slots.size() != Search::SLOTS) search_.slots.assign(Search::SLOTS, Search::Slot{});
    if (search_.nodes.capacity() == 0) search_.nodes.reserve(4096);
    wall_.cells.reserve(MAX_CELLS);
    search_.wall.cells.reserve(MAX_CELLS);
    plan_.reserve(256);
}

void ColorHouseBot::Stop() {
    level.reset();
    // Forgetting the side forces a fresh search at the next look, even if the same side comes
    // back.
    plannedFor_.reset();
    plan_.clear();
    swipeFrame_ = -1;
    waitingForRoll_ = false;
}

bool ColorHouseBot::ReadyForSwipe() const {
    const ColorHouseController* mission = level.get();
    if (!mission || !mission->isActiveAndEnabled() || mission->isWon() || mission->isRolling()) return false;
    const engine::GameObject* brush = mission->paintBrush.get();
    // The roller shows up at full size (and paints its start cell) before the wall can be played.
    return brush && brush->transform().localScale().x == 1.0f;
}

// The distance is a share of the width for vertical swipes too, so a swipe covers the same number
// of pixels in each direction. On a 1080 wide screen, 0.3 is 324 pixels.
engine::Vector2 ColorHouseBot::SwipePoint(float along) const {
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    return engine::Vector2{kSwipeFrom[from_].x * w, kSwipeFrom[from_].y * h} + Step(move_) * (along * w);
}

void ColorHouseBot::StartSwipe(Move move) {
    move_ = move;
    // Not from under a button: the press would go to it.
    engine::UiSystem* ui = engine::UiSystem::Find();
    // Only the starting point is tested. If all three are covered, the index has gone full circle
    // and the press goes out at the original point.
    for (size_t tries = 0; ui && ui->IsPointerOverUi(SwipePoint(0)) && tries < kSwipeFrom.size(); ++tries)
        from_ = (from_ + 1) % kSwipeFrom.size();
    swipeFrame_ = 0;
    engine::InputQueue::Current().Press(SwipePoint(0));
}

void ColorHouseBot::LateUpdate() {
    if (swipeFrame_ >= 0) {
        // The press was frame 0; frames 1 to 3 move to 0.075, 0.15 and 0.225 of the width, and
        // frame 4 releases at 0.3.
        const engine::Vector2 at = SwipePoint(SWIPE_LENGTH * static_cast<float>(++swipeFrame_) / SWIPE_FRAMES);
        if (swipeFrame_ < SWIPE_FRAMES) {
            engine::InputQueue::Current().Move(at);
            return;
        }
        engine::InputQueue::Current().Release(at);
        swipeFrame_ = -1;
        waitingForRoll_ = true;
        framesSinceSwipe_ = 0;
        ++swipes_;
        return;
    }
    ColorHouseController* mission = level.get();
    if (!mission) return;
    if (waitingForRoll_) {
        if (mission->isRolling() || mission->isWon()) {
            waitingForRoll_ = false;
        } else if (++framesSinceSwipe_ > FRAMES_TO_START_ROLL) {
            // The roller never heard of it: start the next swipe elsewhere.
            waitingForRoll_ = false;
            from_ = (from_ + 1) % kSwipeFrom.size();
        }
        return;
    }
    if (!ReadyForSwipe()) return;
    ColorHouseSide* side = mission->CurrentSide();
    if (!side) return;
    // What a player sees now; the buffer keeps its size, so a steady look allocates nothing.
    wall_.cells.clear();
    wall_.painted = 0;
    for (size_t i = 0; i < side->PaintablePositions.size(); ++i) {
        const ColorHousePaintable* cell = side->PaintablePositions[i].get();
        // A missing cell gets a far-off place instead of being skipped, so that later cells keep
        // their index and bit.
        wall_.cells.push_back(cell ? engine::Vector2{cell->X, cell->Y} : engine::Vector2{1e9f, 1e9f});
        if (cell && cell->IsPainted() && i < MAX_CELLS) wall_.painted |= uint64_t{1} << i;
    }
    const engine::Vector3 at = mission->paintBrush->transform().localPosition();
    wall_.roller = {at.x, at.y};
    // The plan holds while the wall looks as the last swipe predicted; otherwise search again.
    const bool onPlan = plannedFor_.get() == side && next_ < plan_.size() && wall_.roller == expectedRoller_ &&
                        wall_.painted == expectedPainted_;
    if (!onPlan) {
        plannedFor_ = side;
        next_ = 0;
        Plan(wall_, search_, plan_);
        if (plan_.empty()) return;  // nothing left here, or a wall no swipe can finish
    }
    const Move move = plan_[next_++];
    // Rolling the copy just read turns it into the forecast. Planned swipes move the roller, so an
    // ignored one leaves it off the expected place and the next look plans afresh.
    Roll(wall_, move);
    expectedRoller_ = wall_.roller;
    expectedPainted_ = wall_.painted;
    StartSwipe(move);
}

}  // namespace bot
