/*
 * Exercises the grouping rule, in which an item is known by the name of the slot it stands on and
 * a kind is complete when its items share a name, wherever those slots lie. Tests lay out the
 * slots, add items, activate the level so that standing items get their names, then release one
 * item or drag it and read names, callbacks and results. The level and its slot list are rebuilt
 * together, since tests address slots by index.
 */
#include <gtest/gtest.h>

#include "SortingFixture.h"
#include "platform/core/Log.h"

using namespace engine;
using namespace levels_test;

namespace {

// Three places: basket "Red" split in two (left and right), basket "Blue" in
// the middle, and a single spot "Floor" below; slots 3 apart.
struct SortGroupTest : SortingFixture {
    SortGroupController* level = nullptr;
    std::vector<GameObject*> slots;

    void Baskets(float timerDuration = 30) {
        level = Level<SortGroupController>(timerDuration);
        const struct {
            const char* name;
            Vector3 at;
        } layout[] = {{"Red", {-6, 3, 0}}, {"Red", {-3, 3, 0}}, {"Blue", {0, 3, 0}},   {"Blue", {3, 3, 0}},
                      {"Red", {6, 3, 0}},  {"Red", {9, 3, 0}},  {"Floor", {0, -3, 0}}, {"Floor2", {3, -3, 0}}};
        for (const auto& s : layout) slots.push_back(Slot(*level, s.name, s.at));
    }
    Vector3 At(int slot) const { return slots[static_cast<size_t>(slot)]->transform().position(); }
};

TEST_F(SortGroupTest, ItemsTakeTheNameOfTheSlotTheyStandOnComparedAsText) {
    Baskets();
    auto* exact = Item("A", 1, At(2));
    // In x the offset is lost in float (-6 stays -6), but 3 + 0.0000002 becomes the next float
    // above 3. The y values therefore differ as numbers and agree only as seven-digit text.
    auto* nearly = Item("B", 1, At(0) + Vector3(0.0000001f, 0.0000002f, 0));  // beyond the 7th digit
    auto* off = Item("Sock", 2, At(6) + Vector3(0.5f, 0, 0));
    Activate();
    EXPECT_EQ(exact->gameObject().name(), "Blue");
    EXPECT_EQ(nearly->gameObject().name(), "Red");
    EXPECT_EQ(off->gameObject().name(), "Sock") << "off every slot: keeps its own name";
    EXPECT_TRUE(level->HaveItemAtPosition(At(0))) << "occupancy is text equality";
    EXPECT_FALSE(level->HaveItemAtPosition(At(1)));
}

TEST_F(SortGroupTest, WinNeedsEachKindInOneGroup) {
    const struct {
        int pear1, pear2;  // slots of the pears; -1: off every slot
        int apple2;        // slot the second apple is put into (the last placement)
        bool won;
        const char* what;
    } cases[] = {
        {2, 3, 5, true, "one group split over two baskets is one group"},
        {4, 5, 1, true, "two kinds in one group"},
        {2, 3, 7, false, "a kind split over two groups"},
        {2, -1, 1, false, "an item off every slot keeps its name in the test"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        results.clear();
        // At() indexes from the front, so without this it would return slots destroyed with the
        // previous case's root.
        slots.clear();
        Baskets();
        Item("Apple1", 1, At(0));
        Item("Pear1", 2, At(c.pear1));
        Item("Pear2", 2, c.pear2 < 0 ? Vector3(-8, -3, 0) : At(c.pear2));
        auto* last = Item("Apple2", 1, At(6));
        Activate();
        // In the first case the apple goes from Floor to slot 5, "Red", joining Apple1 on slot 0
        // across the gap, while both pears are "Blue".
        ReleaseAt(*level, *last, Near(At(c.apple2)));
        EXPECT_EQ(last->gameObject().name(), slots[static_cast<size_t>(c.apple2)]->name())
            << "renamed as the move sets off";
        runtime.RunFor(2);
        EXPECT_EQ(results, c.won ? std::vector<bool>{true} : std::vector<bool>{});
        GameObject::DestroyImmediate(root);
    }
}

TEST_F(SortGroupTest, EndingADragStartsTheLevelAndAReturnKeepsTheName) {
    Baskets();
    auto* apple = Item("Apple", 1, At(2));
    Item("Pear", 2, At(3));
    Activate();
    driver.Drag(ScreenOf(apple->transform().position()), ScreenOf({0, 7, 0}), 6);  // nowhere near a free slot
    EXPECT_EQ(starts, 2) << "once at the drag start, once at its end";
    runtime.RunFor(0.4f);
    EXPECT_EQ(apple->transform().position(), At(2));
    EXPECT_EQ(apple->gameObject().name(), "Blue");
}

TEST_F(SortGroupTest, BadTemplateDataIsOneErrorPerField) {
    LogCapture log;
    // Level() supplies a timer and a hop duration, so the zero duration and the two empty lists
    // are what is left to report.
    level = Level<SortGroupController>(0);
    Activate();
    EXPECT_EQ(log.Count("SortGroupController"), 3) << "timerDuration, slots, items";
    EXPECT_TRUE(level->broken());
}

}  // namespace
