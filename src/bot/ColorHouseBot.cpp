#include "bot/ColorHouseBot.h"

#include <unordered_map>

#include "levels/colorhouse/ColorHouseController.h"
#include "levels/colorhouse/ColorHousePaintable.h"
#include "levels/colorhouse/ColorHouseSide.h"
#include "platform/core/GameObject.h"
#include "platform/input/InputQueue.h"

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

int FirstCellAt(const ColorHouseBot::Wall& wall, engine::Vector2 at) {
    for (size_t i = 0; i < wall.cells.size(); ++i)
        if (wall.cells[i].x == at.x && wall.cells[i].y == at.y) return static_cast<int>(i);
    return -1;
}

}  // namespace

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
    const size_t n = wall.cells.size();
    if (n > MAX_CELLS) return std::nullopt;
    const uint64_t all = n == 64 ? ~uint64_t{0} : (uint64_t{1} << n) - 1;
    struct Node {
        uint64_t painted;
        int rollerCell;  // index of a cell at the roller's place, -1 off the grid
        engine::Vector2 roller;
        int parent;
        Move move;
    };
    std::vector<Node> nodes;
    nodes.push_back({wall.painted, FirstCellAt(wall, wall.roller), wall.roller, -1, Move::Left});
    // Seen states by (painted, roller cell); the roller only ever stands on a cell after a move.
    std::unordered_map<uint64_t, std::vector<int>> seen;
    auto visited = [&](uint64_t painted, int cell) {
        auto& list = seen[painted];
        for (int c : list)
            if (c == cell) return true;
        list.push_back(cell);
        return false;
    };
    visited(nodes[0].painted, nodes[0].rollerCell);
    for (size_t head = 0; head < nodes.size(); ++head) {
        if ((nodes[head].painted & all) == all) {
            std::vector<Move> moves;
            for (int i = static_cast<int>(head); nodes[static_cast<size_t>(i)].parent >= 0;
                 i = nodes[static_cast<size_t>(i)].parent)
                moves.insert(moves.begin(), nodes[static_cast<size_t>(i)].move);
            return moves;
        }
        if (nodes.size() > 200000) break;  // not a wall anyone can paint by hand
        for (Move move : {Move::Left, Move::Right, Move::Up, Move::Down}) {
            Wall w{wall.cells, nodes[head].painted, nodes[head].roller};
            Roll(w, move);
            if (w.roller == nodes[head].roller) continue;  // it does not move: nothing changes
            const int cell = FirstCellAt(w, w.roller);
            if (visited(w.painted, cell)) continue;
            nodes.push_back({w.painted, cell, w.roller, static_cast<int>(head), move});
        }
    }
    return std::nullopt;
}

void ColorHouseBot::Play(LevelMission& mission) {
    Stop();
    level = dynamic_cast<ColorHouseController*>(&mission);
}

void ColorHouseBot::Stop() {
    level.reset();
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

void ColorHouseBot::StartSwipe(Move move) {
    move_ = move;
    swipeFrame_ = 0;
    engine::InputQueue::Current().Press(kSwipeFrom[from_]);
}

void ColorHouseBot::LateUpdate() {
    if (swipeFrame_ >= 0) {
        const engine::Vector2 d = Step(move_);
        const float along = SWIPE_LENGTH * static_cast<float>(++swipeFrame_) / SWIPE_FRAMES;
        const engine::Vector2 at = kSwipeFrom[from_] + d * along;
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
    const ColorHouseSide* side = mission->CurrentSide();
    if (!side) return;
    Wall wall;
    wall.cells.reserve(side->PaintablePositions.size());
    for (size_t i = 0; i < side->PaintablePositions.size(); ++i) {
        const ColorHousePaintable* cell = side->PaintablePositions[i].get();
        wall.cells.push_back(cell ? engine::Vector2{cell->X, cell->Y} : engine::Vector2{1e9f, 1e9f});
        if (cell && cell->IsPainted() && i < MAX_CELLS) wall.painted |= uint64_t{1} << i;
    }
    const engine::Vector3 at = mission->paintBrush->transform().localPosition();
    wall.roller = {at.x, at.y};
    const auto plan = Plan(wall);
    if (!plan || plan->empty()) return;  // nothing left here, or a wall no swipe can finish
    StartSwipe(plan->front());
}

}  // namespace bot
