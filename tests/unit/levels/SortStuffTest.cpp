/*
 * Exercises the shelf rule, in which a level is won when the items of each kind stand at one
 * height. Tests build slots and items under an inactive root, activate it, then move items either
 * by a queued finger drag or by calling the drop handler directly, and let time run before reading
 * positions and results. A direct drop skips the drag start, so tests that need the countdown
 * first drag a board. Tests that play several levels destroy the root and clear the slot list
 * between them.
 */
#include <gtest/gtest.h>

#include "SortingFixture.h"
#include "platform/core/Log.h"

using namespace engine;
using namespace levels_test;

namespace {

// Two shelves of three slots (rows y = 0 and y = 3), slots 3 apart in x.
struct SortStuffTest : SortingFixture {
    SortStuffController* level = nullptr;
    std::vector<GameObject*> slots;

    void Shelves(float timerDuration = 30) {
        level = Level<SortStuffController>(timerDuration);
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 3; ++col)
                slots.push_back(
                    Slot(*level, "Slot" + std::to_string(row * 3 + col), {-3.0f + 3.0f * col, 3.0f * row, 0}));
    }
    Vector3 At(int slot) const { return slots[static_cast<size_t>(slot)]->transform().position(); }
    // A kind on both rows that nothing moves: no placement wins the level.
    void SplitKind() {
        Item("Split1", 9, At(2));
        Item("Split2", 9, At(3));
    }
};

TEST_F(SortStuffTest, CountdownStartsAtTheFirstDragOnAnythingPickableAndOnlyOnce) {
    Shelves(30);
    Item("Apple", 1, At(0));
    Item("Pear", 2, At(4));
    Board({0, -3, 0});
    Activate();
    EXPECT_EQ(TimerText(*level), "30.00");

    // The swipe runs at y = 6 and above, clear of the items at y = 0 and y = 3, so it picks
    // nothing and the clock must stay at its full value.
    driver.Drag(ScreenOf({0, 6, 0}), ScreenOf({2, 6.5f, 0}), 6);  // a swipe over nothing
    runtime.RunFor(1);
    EXPECT_EQ(TimerText(*level), "30.00");
    EXPECT_FALSE(level->timer->isStarted);
    EXPECT_EQ(starts, 0);

    driver.Drag(ScreenOf({0, -3, 0}), ScreenOf({1, -3, 0}), 6);  // the board, not an item
    EXPECT_TRUE(level->timer->isStarted);
    EXPECT_EQ(starts, 1);
    runtime.RunFor(10);
    const float shown = level->timer->shownValue();
    EXPECT_NEAR(shown, 20, 0.3f);

    // A later drag calls StartLevel again but leaves the countdown running as it was.
    driver.Drag(ScreenOf({0, -3, 0}), ScreenOf({1, -3, 0}), 6);
    EXPECT_EQ(starts, 2);
    // A restarted countdown would show about 30 again, so a value below the earlier one proves
    // that it ran on.
    EXPECT_LT(level->timer->shownValue(), shown);

    // About 20 seconds are left here, and the limit of 25 leaves room for the countdown to end by
    // itself.
    runtime.RunUntil([&] { return !results.empty(); }, 25);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0]);
    EXPECT_EQ(TimerText(*level), "0.00");
    EXPECT_FALSE(level->timer->gameObject().activeSelf()) << "the timer hides at time-up";
}

TEST_F(SortStuffTest, ReleaseSnapsToTheFirstFreeSlotInReachElseGoesBack) {
    Shelves();
    auto* mover = Item("Mover", 1, At(1));
    Item("Blocker", 2, At(0));
    Item("Other", 3, At(5));
    // Without a split kind a successful drop could win the level and end the play before the later
    // cases have run.
    SplitKind();
    Activate();
    const struct {
        Vector3 release;
        int slot;  // -1: back to where it was taken
        const char* what;
    } cases[] = {
        {At(4) + Vector3(1.5f, 1.5f, 0), 4, "exactly 1.5 off in x and in y snaps"},
        {At(4) + Vector3(1.51f, 0, 0), -1, "beyond the free slot's reach, near an occupied one: back"},
        {{-1.5f, 1.5f, 0}, 1, "occupied slot 0 skipped; of the free slots in reach, the first listed"},
        {At(0) + Vector3(-0.5f, 0.5f, 0), -1, "only an occupied slot in reach: back"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Cases build on each other: the mover starts where the previous case left it, so home has
        // to be read anew on each pass.
        const Vector3 home = mover->transform().position();
        ReleaseAt(*level, *mover, c.release);
        runtime.RunFor(0.4f);
        const Vector3 now = mover->transform().position();
        const Vector3 want = c.slot < 0 ? home : Vector3(At(c.slot).x, At(c.slot).y, 0);
        EXPECT_EQ(now.x, want.x);
        EXPECT_EQ(now.y, want.y);
        EXPECT_EQ(now.z, mover->defaultZ);
    }
}

TEST_F(SortStuffTest, WinNeedsEachKindOnOneRow) {
    // Each case places items and then one more placement runs the win test.
    const struct {
        // The first row is at y = 1. The value 1.0000001f is a different float from 1, yet both
        // read the same at seven digits, so the split apples of that case count as standing on one
        // row.
        float rowB;  // height of the second row
        bool mixKinds;
        bool splitKind;
        bool won;
        const char* what;
    } cases[] = {
        {3.0f, false, false, true, "each kind on its own row"},
        {1.0000001f, false, true, true, "rows apart only in the 8th digit are one row"},
        {3.0f, true, false, true, "kinds sharing a row"},
        {3.0f, false, true, false, "one kind on two rows"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        results.clear();
        slots.clear();
        level = Level<SortStuffController>();
        for (int col = 0; col < 4; ++col) slots.push_back(Slot(*level, "A" + std::to_string(col), {3.0f * col, 1, 0}));
        // Row B starts at x = 20, 11 beyond the last slot of row A, so a drop near one row can't
        // reach the other even when their heights agree.
        for (int col = 0; col < 4; ++col)
            slots.push_back(Slot(*level, "B" + std::to_string(col), {20.0f + 3.0f * col, c.rowB, 0}));
        slots.push_back(Slot(*level, "Spare", {0, -4, 0}));
        Item("Apple1", 1, At(0));
        Item("Pear1", 2, At(c.mixKinds ? 1 : 4));
        Item("Pear2", 2, At(c.mixKinds ? 3 : 5));
        auto* last = Item("Apple2", 1, At(8));  // starts on the spare slot
        Activate();
        // Index 2 is the third slot of row A, beside Apple1, and index 6 is the third slot of row
        // B. The drop is the placement that triggers the win test.
        ReleaseAt(*level, *last, Near(At(c.splitKind ? 6 : 2)));
        runtime.RunFor(2);
        EXPECT_EQ(level->isCalledFinish, c.won);
        EXPECT_EQ(results, c.won ? std::vector<bool>{true} : std::vector<bool>{});
        GameObject::DestroyImmediate(root);
    }
}

TEST_F(SortStuffTest, ResultComesHalfAHopPerItemAfterTheWinningPlacementAndTimeUpStaysSilent) {
    Shelves(3);
    Item("Apple1", 1, At(0));
    Item("Apple2", 1, At(1));
    Item("Pear1", 2, At(3));
    auto* last = Item("Pear2", 2, At(2));
    Activate();
    // Set after activation and before the win, this replaces the fixture's 0.2. With four items
    // the wait becomes 4 * 0.4 * 0.5 = 0.8 seconds, far larger than the tolerance of 0.05.
    level->winAnimMoveDuration = 0.4f;
    driver.Drag(ScreenOf({3, -3, 0}), ScreenOf({3, -2, 0}), 2);  // a swipe: the countdown does not start
    Board({0, -3, 0});
    runtime.RunFrames(2);
    driver.Drag(ScreenOf({0, -3, 0}), ScreenOf({1, -3, 0}), 2);
    ASSERT_TRUE(level->timer->isStarted);
    // Pear2 leaves the apples' row for slot 4, next to Pear1, which puts both kinds on one row
    // each.
    ReleaseAt(*level, *last, Near(At(4)));
    runtime.RunUntil([&] { return level->isCalledFinish; }, 1);
    ASSERT_TRUE(level->isCalledFinish);
    const double won = Time::time();
    runtime.RunUntil([&] { return !results.empty(); }, 3);
    ASSERT_EQ(results, std::vector<bool>{true});
    EXPECT_NEAR(Time::time() - won, 4 * 0.4 * 0.5, 0.05);
    EXPECT_FALSE(level->timer->gameObject().activeSelf());
    runtime.RunFor(4);  // well past the countdown's end
    EXPECT_EQ(results, std::vector<bool>{true});
    // Dragging stays off after the win, so a finished arrangement can't be pulled apart again.
    for (const auto& item : level->items) EXPECT_FALSE(item->canDrag);
}

TEST_F(SortStuffTest, GrabbingAnItemMidPlacementCompletesItAndRunsTheWinTestFirst) {
    Shelves();
    Item("Apple1", 1, At(0));
    Item("Pear1", 2, At(3));
    auto* moving = Item("Apple2", 1, At(5));
    auto* other = Item("Stray", 3, At(4));
    Activate();
    // Not winning: it lands in its slot at once and then lifts with the new drag.
    ReleaseAt(*level, *other, Near(At(2)));
    // The placement is still under way after 0.1 seconds, so the press has to aim at where the
    // item is now and not at its slot.
    runtime.RunFor(0.1f);
    input.queue().Press(ScreenOf(other->transform().position()));
    input.queue().Move(ScreenOf(other->transform().position() + Vector3(0.5f, 0, 0)));
    runtime.RunFrames(1);
    ASSERT_TRUE(other->held());
    EXPECT_EQ(other->startPosition.x, At(2).x) << "the move was completed before the grab";
    EXPECT_EQ(other->startPosition.y, At(2).y);
    input.queue().Release(ScreenOf(other->transform().position()));
    runtime.RunFor(0.5f);

    // Winning: the grab ends the move, the win is found, and the item stays down.
    ReleaseAt(*level, *moving, Near(At(1)));
    runtime.RunFor(0.1f);
    driver.Drag(ScreenOf(moving->transform().position()), ScreenOf({3, 3, 0}), 4);
    EXPECT_TRUE(level->isCalledFinish);
    EXPECT_FALSE(moving->held());
    runtime.RunFor(1);
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_EQ(moving->transform().position().x, At(1).x);
    EXPECT_EQ(moving->transform().position().y, At(1).y);
}

TEST_F(SortStuffTest, AFingerDragCarriesTheItemLiftedAndSetsItDownInTheSlot) {
    Shelves();
    auto* apple = Item("Apple", 1, At(0));
    SplitKind();
    Activate();
    const Vector2 from = ScreenOf(apple->transform().position());
    input.queue().Press(from);
    runtime.RunFrames(1);
    // Thirty small steps, one per frame, give the item time to follow the finger and rise before
    // its position is read.
    for (int i = 1; i <= 30; ++i) {
        input.queue().Move(from + (ScreenOf(Near(At(4))) - from) * (i / 30.0f));
        runtime.RunFrames(1);
    }
    EXPECT_NEAR(apple->transform().position().z, -SortStuffDragable::LIFT, 1e-4f) << "lifted towards the viewer";
    EXPECT_NEAR(apple->transform().position().x, Near(At(4)).x, 0.05f);
    input.queue().Release(ScreenOf(Near(At(4))));
    runtime.RunFor(0.4f);
    EXPECT_EQ(apple->transform().position(), Vector3(At(4).x, At(4).y, 0));
    EXPECT_TRUE(level->HaveItemAtPosition(At(4)));
    EXPECT_FALSE(level->HaveItemAtPosition(At(0)));
}

TEST_F(SortStuffTest, ASlotAnItemIsReturningToCountsAsTaken) {
    Shelves();
    auto* apple = Item("Apple", 1, At(0));
    auto* pear = Item("Pear", 2, At(3));
    Activate();
    ReleaseAt(*level, *apple, {9, 9, 0});  // away from every slot: back home over 0.3 s
    runtime.RunFor(0.1f);
    // The apple is somewhere between (9, 9) and slot 0 at this moment, so a test of current
    // positions alone would find slot 0 free and let the pear in.
    ReleaseAt(*level, *pear, Near(At(0)));
    runtime.RunFor(0.5f);
    EXPECT_EQ(apple->transform().position(), At(0));
    EXPECT_EQ(pear->transform().position(), At(3)) << "the returning apple keeps its slot";
}

TEST_F(SortStuffTest, AfterALossItemsStillMoveButNothingMoreIsReported) {
    Shelves(1);
    Item("Apple1", 1, At(0));
    auto* apple = Item("Apple2", 1, At(3));
    Board({0, -3, 0});
    Activate();
    driver.Drag(ScreenOf({0, -3, 0}), ScreenOf({1, -3, 0}), 2);
    runtime.RunFor(1.5f);
    ASSERT_EQ(results, std::vector<bool>{false});
    // This puts both apples on the row y = 0, an arrangement that would have won before time ran
    // out.
    ReleaseAt(*level, *apple, Near(At(1)));
    runtime.RunFor(2);
    EXPECT_EQ(apple->transform().position(), At(1));
    EXPECT_EQ(results, std::vector<bool>{false});
}

TEST_F(SortStuffTest, ALevelPutAwayWithItsCountdownRunningStaysSilent) {
    for (bool placing : {false, true}) {
        SCOPED_TRACE(placing ? "with the winning placement under way" : "countdown only");
        LogCapture log;
        results.clear();
        slots.clear();
        Shelves(1);
        Item("Apple1", 1, At(0));
        auto* apple = Item("Apple2", 1, At(3));
        Board({0, -3, 0});
        Activate();
        driver.Drag(ScreenOf({0, -3, 0}), ScreenOf({1, -3, 0}), 2);
        if (placing) ReleaseAt(*level, *apple, Near(At(1)));
        // Two seconds of running follow, longer than both the one-second countdown and the
        // placement, so a late callback from either would show up in the results or the log.
        root->SetActive(false);  // skipped: the level controller puts a level away at once
        runtime.RunFor(2);
        EXPECT_TRUE(results.empty());
        // The streamed message is evaluated only when the expectation fails, so front() is not
        // called on an empty list.
        EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
        GameObject::DestroyImmediate(root);
    }
}

TEST_F(SortStuffTest, BadTemplateDataIsOneErrorAndTheLevelStaysQuiet) {
    LogCapture log;
    level = Level<SortStuffController>();
    // Level() always attaches a timer, so it has to be taken away here to produce the first of the
    // two errors.
    level->timer.reset();
    Item("Apple", 1, {0, 0, 0});
    Activate();
    EXPECT_EQ(log.Count("SortStuffController"), 2) << "no timer, no slots";
    EXPECT_TRUE(level->broken());
    driver.Drag(ScreenOf({0, 0, 0}), ScreenOf({2, 0, 0}), 4);
    runtime.RunFor(1);
    EXPECT_EQ(starts, 0);
    EXPECT_TRUE(results.empty());
    GameObject::DestroyImmediate(root);

    log.Clear();
    Shelves();
    // An offset of 0.25 is well within the drop reach of 1.5, but a starting position must match a
    // slot and is not snapped to one.
    Item("Off", 1, At(0) + Vector3(0.25f, 0, 0));
    Activate();
    EXPECT_EQ(log.Count("does not stand exactly on a slot"), 1);
    GameObject::DestroyImmediate(root);

    // Four of a kind and rows of three: it can never be won.
    log.Clear();
    slots.clear();
    Shelves();
    // The apples fill slots 0 to 2 on the lower row and slot 3 on the upper one. All stand exactly
    // on slots, so the count of four against three places is the single complaint.
    for (int i = 0; i < 4; ++i) Item("Apple" + std::to_string(i), 1, At(i));
    Activate();
    EXPECT_EQ(log.Count("fit in no place"), 1);
    EXPECT_EQ(log.Lines().size(), 1u);
}

}  // namespace
