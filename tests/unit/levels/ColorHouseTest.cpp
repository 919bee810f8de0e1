/*
 * Drives the house-painting level with simulated swipes over walls written as rows of text, and
 * checks where the roller stops and which cells it paints. Begin makes an inactive root with a
 * house and a roller, Wall hangs a side with its cells under the house, and Activate fills in the
 * controller before switching the root on. SwipeAndRoll then drags a finger and runs the clock
 * until the roller rests. The callbacks set in Activate gather wins in results and count swipes in
 * starts.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "LevelFixture.h"
#include "levels/colorhouse/ColorHouseController.h"
#include "levels/colorhouse/ColorHousePaintable.h"
#include "levels/colorhouse/ColorHouseSide.h"
#include "platform/core/Log.h"
#include "platform/render/MeshRenderer.h"

using namespace engine;
using namespace levels_test;

namespace {

// Walls drawn as text, top row first: '#' a cell, 'S' the start cell, anything else a gap.
struct ColorHouseTest : LevelFixture {
    GameObject* root = nullptr;
    GameObject* house = nullptr;
    GameObject* roller = nullptr;
    ColorHouseController* level = nullptr;

    // The root is created inactive so that walls and controller fields can be filled in before
    // anything under it wakes. Begin overwrites the three pointers without destroying what they
    // held, so a loop that calls it again has to destroy the old root first.
    void Begin() {
        root = GameObject::Create("ColorHouse_Test", nullptr, false);
        house = GameObject::Create("House", &root->transform());
        roller = GameObject::Create("Roller", &root->transform());
    }

    // Rows read downwards while y grows upwards, so row r lands at y = height - 1 - r. In {"###",
    // "S##"} the S is at r = 1, x = 0 and becomes the start cell (0, 0). Cells are created in
    // reading order, which tests rely on when they index them.
    ColorHouseSide* Wall(const std::string& name, const std::vector<std::string>& rows, Vector3 rotation = {0, 0, 0}) {
        GameObject* o = GameObject::Create(name, &house->transform());
        auto* side = o->AddComponent<ColorHouseSide>();
        side->Rotation = rotation;
        const int height = static_cast<int>(rows.size());
        for (int r = 0; r < height; ++r)
            for (int x = 0; x < static_cast<int>(rows[static_cast<size_t>(r)].size()); ++x) {
                const char c = rows[static_cast<size_t>(r)][static_cast<size_t>(x)];
                if (c != '#' && c != 'S') continue;
                const float y = static_cast<float>(height - 1 - r);
                if (c == 'S') side->PaintBrushPosition = {static_cast<float>(x), y, 0};
                Cell(*o, static_cast<float>(x), y);
            }
        return side;
    }
    // The same pair goes into the local position and into X and Y, so the place where a cell is
    // drawn and its grid coordinates agree.
    static ColorHousePaintable* Cell(GameObject& wall, float x, float y) {
        GameObject* cell = GameObject::Create("Cell", &wall.transform());
        cell->transform().SetLocalPosition({x, y, 0});
        cell->AddComponent<MeshRenderer>();
        auto* paintable = cell->AddComponent<ColorHousePaintable>();
        paintable->X = x;
        paintable->Y = y;
        return paintable;
    }

    // The order of sides is the order in which the walls get painted, and sideIndex counts along
    // it. SetActive comes last because the controller checks its fields once it is switched on.
    ColorHouseController* Activate(std::vector<ColorHouseSide*> sides, int rounds = 2) {
        level = root->AddComponent<ColorHouseController>();
        for (ColorHouseSide* s : sides) level->sides.emplace_back(s);
        level->paintBrush = roller;
        level->rotateGo = house;
        level->rotateRoundsWhenWin = rounds;
        level->paintColor = {1, 0, 0, 1};
        level->OnFinishLevel = [this](bool win) { results.push_back(win); };
        level->OnStartLevel = [this] { ++starts; };
        root->SetActive(true);
        runtime.RunFor(0.4f);  // the roller shows up and paints its start cell
        return level;
    }

    // A unit direction becomes a drag of 200 pixels; the diagonal {0.7, 0.7} gives 140 pixels on
    // both axes, so neither axis leads.
    void Swipe(Vector2 direction) {
        const Vector2 from{540, 960};
        driver.Drag(from, from + direction * 200.0f, 4);
    }
    // The five seconds are only a cap: a roll that outlasts them does not fail here, but in the
    // expectations that follow.
    void SwipeAndRoll(Vector2 direction) {
        Swipe(direction);
        runtime.RunUntil([&] { return !level->isRolling(); }, 5.0f);
    }
    Vector2 RollerAt() const { return {roller->transform().localPosition().x, roller->transform().localPosition().y}; }
    static int Painted(const ColorHouseSide& side) {
        int n = 0;
        for (const auto& cell : side.PaintablePositions) n += cell->IsPainted();
        return n;
    }
};

// Sets the controller up by hand, because Activate runs 0.4 s ahead and would skip the moment when
// the roller is still at scale zero. The two steps of 0.2 s bracket the time at which the start
// cell is painted.
TEST_F(ColorHouseTest, RollerAppearsAtTheStartCellAndPaintsItWhenFullSize) {
    Begin();
    ColorHouseSide* side = Wall("Front", {"###", "S##"});
    level = root->AddComponent<ColorHouseController>();
    level->sides.emplace_back(side);
    level->paintBrush = roller;
    level->rotateGo = house;
    root->SetActive(true);
    EXPECT_EQ(roller->transform().localScale(), Vector3(0, 0, 0));
    EXPECT_EQ(RollerAt(), Vector2(0, 0));
    runtime.RunFor(0.2f);
    EXPECT_EQ(Painted(*side), 0);
    runtime.RunFor(0.2f);
    EXPECT_EQ(Painted(*side), 1);
    // Cells are listed top row first: indices 0 to 2 are the row at y = 1, so index 3 is (0, 0).
    EXPECT_TRUE(side->PaintablePositions[3]->IsPainted()) << "the cell at (0, 0)";
    EXPECT_EQ(roller->transform().localScale(), Vector3(1, 1, 1));
}

TEST_F(ColorHouseTest, SwipeDirectionsMoveTheRollerOnlyAlongTheAxes) {
    struct Case {
        const char* name;
        Vector2 swipe;
        Vector2 end;  // from the middle of a 3x3 wall
    };
    for (const Case& c : {Case{"left", {-1, 0}, {0, 1}}, Case{"right", {1, 0}, {2, 1}}, Case{"up", {0, 1}, {1, 2}},
                          Case{"down", {0, -1}, {1, 0}}, Case{"up-right", {0.7f, 0.7f}, {1, 1}},
                          Case{"down-left", {-0.7f, -0.7f}, {1, 1}}}) {
        SCOPED_TRACE(c.name);
        Begin();
        Activate({Wall("Front", {"###", "#S#", "###"})});
        // The fixture is shared by all the cases, so the count from the previous one must be
        // cleared.
        starts = 0;
        SwipeAndRoll(c.swipe);
        EXPECT_EQ(RollerAt(), c.end);
        EXPECT_EQ(starts, 1) << "every swipe counts as a start, diagonals too";
        // Removes the old controller before the next case, so that it does not react to the next
        // swipe as well.
        GameObject::DestroyImmediate(root);
    }
}

TEST_F(ColorHouseTest, RollGoesOverPaintedCellsAndStopsOnlyWhereNoCellIsNext) {
    Begin();
    // A gap at (3, 0): the bottom row is two stretches.
    ColorHouseSide* side = Wall("Front", {"######", "S##.##"});
    Activate({side, Wall("Back", {"S#"})});
    // From (0, 0) the roller passes (1, 0) and stops at (2, 0), since (3, 0) is missing; with the
    // start cell that makes three painted.
    SwipeAndRoll({1, 0});
    EXPECT_EQ(RollerAt(), Vector2(2, 0)) << "stopped at the gap";
    EXPECT_EQ(Painted(*side), 3);
    // Up to (2, 1) and left to (0, 1) paints three more cells, six in all. The next swipe right
    // crosses those and adds (3, 1), (4, 1) and (5, 1), which gives nine.
    SwipeAndRoll({0, 1});
    SwipeAndRoll({-1, 0});
    EXPECT_EQ(RollerAt(), Vector2(0, 1));
    SwipeAndRoll({1, 0});
    EXPECT_EQ(RollerAt(), Vector2(5, 1)) << "over the painted cells to the edge";
    runtime.RunFor(0.1f);
    EXPECT_NEAR(roller->transform().localEulerAngles().z, 0, 1e-3f) << "upright again after a sideways roll";
    // Cells (4, 0) and (5, 0) lie beyond the gap and are still bare, so the wall is unfinished and
    // the level must not move on to the back wall.
    EXPECT_EQ(level->sideIndex, 0);
    EXPECT_EQ(Painted(*side), 9);
}

TEST_F(ColorHouseTest, StepsTakePaintCellDurationEachAndSwipesDuringARollAreDropped) {
    Begin();
    ColorHouseSide* side = Wall("Front", {"S#####", "######"});
    Activate({side});
    level->paintCellDuration = 0.1f;
    Swipe({1, 0});
    const float rolledAt = Time::time();
    // Had this swipe been kept, the roller would have gone down to y = 0 and painted a seventh
    // cell. It still counts in starts, which is why at least two are expected below.
    Swipe({0, -1});  // while rolling
    runtime.RunUntil([&] { return !level->isRolling(); }, 5.0f);
    EXPECT_NEAR(Time::time() - rolledAt, 5 * 0.1f, 0.04f) << "five steps";
    EXPECT_EQ(RollerAt(), Vector2(5, 1));
    EXPECT_EQ(Painted(*side), 6) << "the dropped swipe painted nothing";
    EXPECT_GE(starts, 2);
}

TEST_F(ColorHouseTest, OffGridCellIsNeverReached) {
    Begin();
    ColorHouseSide* side = Wall("Front", {"S#"});
    // The nearest float to 2.0000002 is one step above 2, so this cell does not sit exactly one
    // unit after (1, 0). Being unpainted, it also keeps the wall from finishing, hence no result.
    ColorHousePaintable* near = Cell(side->gameObject(), 2.0000002f, 0);
    side->CollectCells();
    Activate({side});
    SwipeAndRoll({1, 0});
    EXPECT_EQ(RollerAt(), Vector2(1, 0));
    EXPECT_FALSE(near->IsPainted());
    EXPECT_TRUE(results.empty());
}

TEST_F(ColorHouseTest, FinishedWallTurnsTheHouseToTheNextAndSwipesWaitForIt) {
    Begin();
    ColorHouseSide* front = Wall("Front", {"S##"});
    ColorHouseSide* left = Wall("Left", {"###", "#S#"}, {0, 90, 0});
    Activate({front, left});
    Swipe({1, 0});
    runtime.RunUntil([&] { return level->sideIndex == 1; }, 2.0f);
    // The index moves on before the new wall's start cell is painted, so this is the moment to try
    // a swipe during the change.
    EXPECT_EQ(Painted(*left), 0);
    Swipe({0, 1});  // during the change: dropped
    // isRolling stays true through the turn of the house as well, so waiting for it to clear also
    // waits for the new wall to face front.
    runtime.RunUntil([&] { return !level->isRolling(); }, 3.0f);
    EXPECT_NEAR(house->transform().eulerAngles().y, 90, 1e-3f);
    EXPECT_EQ(RollerAt(), Vector2(1, 0));
    EXPECT_EQ(Painted(*left), 1) << "the new start cell, painted as the roller shows up";
    runtime.RunFor(0.35f);
    EXPECT_EQ(roller->transform().localScale(), Vector3(1, 1, 1));
    SwipeAndRoll({0, 1});
    EXPECT_EQ(RollerAt(), Vector2(1, 1));
}

// The start cell is already painted on arrival, yet completion is checked only in answer to a
// swipe. Swiping left finds no neighbour, but still lets the level go on.
TEST_F(ColorHouseTest, SwipeThatMovesNothingStillCompletesAOneCellWall) {
    Begin();
    ColorHouseSide* single = Wall("Front", {"S"});
    Activate({single, Wall("Back", {"S#"}, {0, 180, 0})});
    EXPECT_EQ(level->sideIndex, 0) << "nothing advances before a swipe";
    SwipeAndRoll({-1, 0});
    EXPECT_EQ(level->sideIndex, 1);
}

TEST_F(ColorHouseTest, LastCellWinsOnceThenQuickTurnsAndAnEndlessSlowSpin) {
    Begin();
    Activate({Wall("Front", {"S#"})}, 3);
    const float startY = house->transform().eulerAngles().y;
    SwipeAndRoll({1, 0});
    ASSERT_EQ(results, std::vector<bool>{true});
    const float wonAt = Time::time();
    // Quick turns: 90 degrees each 0.3 s, three of them.
    runtime.RunUntil([&] { return Time::time() - wonAt >= 0.45f; }, 1.0f);
    // At 0.45 s one and a half quick turns are done, 135 degrees. The remainder folds the
    // difference into -180 to 180, so an angle reported as -45 or 315 compares equal. The
    // tolerance of 8 covers a frame or so at 300 degrees per second.
    EXPECT_NEAR(std::remainder(house->transform().eulerAngles().y - startY - 135, 360.0f), 0, 8.0f);
    runtime.RunUntil([&] { return Time::time() - wonAt >= 0.9f + 5.0f; }, 7.0f);
    // Then 90 degrees per 10 s: 270 + 45 after five more seconds.
    EXPECT_NEAR(std::remainder(house->transform().eulerAngles().y - startY - 315, 360.0f), 0, 3.0f);
    runtime.RunFor(30);
    EXPECT_TRUE(Tween::IsTweening(house->transform())) << "the slow spin never ends";
    EXPECT_EQ(roller->transform().localScale(), Vector3(0, 0, 0));
    SwipeAndRoll({-1, 0});
    EXPECT_EQ(RollerAt(), Vector2(1, 0)) << "no swipes after the win";
    EXPECT_EQ(results.size(), 1u);
}

// Leaves sides and rotateGo unset and gives two numbers out of range. Each must be named once in
// the log, and a swipe afterwards must start no roll.
TEST_F(ColorHouseTest, BadTemplateFieldsAreReportedAndTheLevelStaysSafe) {
    LogCapture log;
    Begin();
    level = root->AddComponent<ColorHouseController>();
    level->paintBrush = roller;
    level->rotateRoundsWhenWin = -2;
    level->paintCellDuration = 0;
    root->SetActive(true);
    EXPECT_EQ(log.Count("ColorHouse_Test, field 'sides'"), 1);
    EXPECT_EQ(log.Count("field 'rotateRoundsWhenWin'"), 1);
    EXPECT_EQ(log.Count("field 'paintCellDuration'"), 1);
    EXPECT_EQ(log.Count("field 'rotateGo'"), 1);
    Swipe({1, 0});
    runtime.RunFor(1);
    EXPECT_FALSE(level->isRolling());
    EXPECT_TRUE(results.empty());
}

TEST_F(ColorHouseTest, StartOffTheWallIsReported) {
    LogCapture log;
    Begin();
    ColorHouseSide* side = Wall("Front", {"##"});
    // The wall has cells at x = 0 and x = 1 only, so a start at x = 5 matches none. The log names
    // the side by its full path in the hierarchy.
    side->PaintBrushPosition = {5, 0, 0};
    Activate({side});
    EXPECT_EQ(log.Count("ColorHouse_Test/House/Front, field 'PaintBrushPosition'"), 1);
}

}  // namespace
