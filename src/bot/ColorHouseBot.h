#pragma once
// Plays a Color house level the way a player does. When the roller is still
// and the wall faces front, it reads what a player sees (where the cells
// are, which are painted, where the roller stands), searches the swipes
// breadth first (a roll goes on until no cell is next, so each swipe has one
// outcome) for the shortest sequence that paints the whole wall, and swipes
// the first of it over an empty part of the screen. It keeps to that plan
// while the wall looks as each swipe predicts, and searches again if not.
// A swipe the roller ignores was taken in front (by the overlay): the next
// one starts somewhere else.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "bot/LevelBot.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"

class ColorHouseController;
class ColorHouseSide;

namespace bot {

class ColorHouseBot : public LevelBot {
public:
    // A wall as seen: its cells' grid places (painted or not) and the roller.
    struct Wall {
        std::vector<engine::Vector2> cells;
        uint64_t painted = 0;  // bit i: cell i
        engine::Vector2 roller{0, 0};
    };
    enum class Move : uint8_t { Left, Right, Up, Down };

    static constexpr int MAX_CELLS = 64;
    static constexpr int SWIPE_FRAMES = 4;
    static constexpr float SWIPE_LENGTH = 0.3f;  // of the screen's width
    static constexpr int FRAMES_TO_START_ROLL = 6;

    engine::Ref<ColorHouseController> level;

    void Play(LevelMission& mission) override;
    void Stop() override;
    void LateUpdate() override;

    int swipes() const { return swipes_; }

    // What a search keeps between runs.
    struct Search {
        static constexpr size_t SLOTS = size_t{1} << 18;
        struct Node {
            uint64_t painted;
            int rollerCell;  // index of the cell under the roller
            engine::Vector2 roller;
            int parent;
            Move move;
        };
        struct Slot {
            uint64_t painted = 0;
            int cell = 0;
            uint32_t generation = 0;
        };
        std::vector<Node> nodes;
        std::vector<Slot> slots;
        uint32_t generation = 0;
        Wall wall;  // the wall being rolled over, copied into kept lists
    };

    // Where a swipe leaves the roller and what it paints, by the level's rule.
    static void Roll(Wall& wall, Move move);
    // The shortest sequence of swipes that paints every cell, or none.
    static std::optional<std::vector<Move>> Plan(const Wall& wall);
    static std::optional<std::vector<Move>> Plan(const Wall& wall, Search& search);
    // The same into `moves` (cleared first, empty when there is no plan), for a kept list.
    static bool Plan(const Wall& wall, Search& search, std::vector<Move>& moves);

private:
    bool ReadyForSwipe() const;
    void StartSwipe(Move move);

    // Where swipes start, as shares of the screen: over the house, clear of the HUD's buttons and
    // of the start overlay's text, on any window size.
    static constexpr std::array<engine::Vector2, 3> kSwipeFrom{{{0.5f, 0.56f}, {0.5f, 0.36f}, {0.72f, 0.6f}}};
    engine::Vector2 SwipePoint(float along) const;
    size_t from_ = 0;
    int swipeFrame_ = -1;  // frame of the swipe in progress, -1 when none
    Move move_ = Move::Left;
    bool waitingForRoll_ = false;
    int framesSinceSwipe_ = 0;
    int swipes_ = 0;
    Wall wall_;
    Search search_;
    std::vector<Move> plan_;
    size_t next_ = 0;
    engine::Ref<ColorHouseSide> plannedFor_;
    engine::Vector2 expectedRoller_{0, 0};
    uint64_t expectedPainted_ = 0;
};

}  // namespace bot
