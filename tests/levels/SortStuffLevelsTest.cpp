/*
 * Checks the shipped row sorting templates as data and then plays them in the real game. Here a
 * row is the set of items with the same y, and a level counts as sorted when every kind keeps to
 * one row. The parameterized test has autoplay play each template with several seeds and expects a
 * win line. The last test makes one harmless drag in SortStuff_01 and then lets time run out,
 * checking the state on both sides of the deadline.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "SortStuffLevels.h"
#include "game/LevelController.h"
#include "levels/sortstuff/SortStuffController.h"
#include "levels/sortstuff/SortStuffDragable.h"
#include "levels/sortstuff/SortStuffTimer.h"
#include "platform/input/InputDriver.h"
#include "platform/input/InputManager.h"
#include "platform/resources/Template.h"
#include "platform/ui/Text.h"

using namespace engine;
using namespace levels_test;

namespace {

std::vector<std::string> SortStuffTemplates() { return LevelsFixture::TemplatesNamed("SortStuff_"); }

using SortStuffDataTest = LevelsFixture;

// What the level and its bot rely on: items exactly on distinct slots, 2 to
// 5 kinds that fit the rows, not sorted at the start; countdowns get tighter.
TEST_F(SortStuffDataTest, TemplatesArePlayableAndGetTighter) {
    const auto names = SortStuffTemplates();
    ASSERT_GE(names.size(), 6u);
    // A start value above any countdown in use lets the first template through; after that each
    // must be strictly shorter than the one before.
    float lastTimer = 1e9f;
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        const auto level = Resources::Load<Template>("Levels/Prefabs/" + name);
        ASSERT_NE(level, nullptr);
        GameObject* root = Instantiate(*level);
        auto* mission = root->GetComponent<SortStuffController>();
        ASSERT_NE(mission, nullptr);
        runtime.RunFrames(2);
        EXPECT_FALSE(mission->broken());
        EXPECT_FALSE(mission->LevelQuestion.empty());
        // The cast drops any fraction, so a duration of 30 is expected to read 30.00 before play
        // starts.
        EXPECT_EQ(mission->timer->txtTimer->text, std::to_string(static_cast<int>(mission->timerDuration)) + ".00");
        EXPECT_LT(mission->timerDuration, lastTimer);
        lastTimer = mission->timerDuration;
        std::set<int> kinds;
        std::set<std::pair<float, float>> taken;
        std::map<int, std::set<float>> rowsOfKind;
        for (const auto& item : mission->items) {
            const Vector3 p = item->transform().position();
            kinds.insert(item->ItemId);
            // Rows are told apart by the exact float y, so items meant for one row need identical
            // heights.
            rowsOfKind[item->ItemId].insert(p.y);
            EXPECT_TRUE(taken.insert({p.x, p.y}).second) << item->gameObject().Path() << " shares a slot";
            EXPECT_TRUE(mission->HaveItemAtPosition(p));
        }
        EXPECT_GE(kinds.size(), 2u);
        EXPECT_LE(kinds.size(), 5u);
        // Items sit on distinct slots, so having fewer items than slots guarantees at least one
        // empty slot.
        EXPECT_LT(mission->items.size(), mission->slots.size()) << "a free slot to move through";
        bool sorted = true;
        // A kind at two heights clears the flag for the whole level: rows {1} and {1, 2} for two
        // kinds count as unsorted.
        for (const auto& [kind, rows] : rowsOfKind) sorted = sorted && rows.size() == 1;
        EXPECT_FALSE(sorted) << "already sorted at the start";
        GameObject::DestroyImmediate(root);
    }
}

class SortStuffShipped : public SortingRun, public ::testing::WithParamInterface<std::tuple<std::string, uint32_t>> {};

TEST_P(SortStuffShipped, ItsBotWinsItInTheGame) {
    const auto& [name, seed] = GetParam();
    const std::string line = PlayThroughTheGame(name, seed);
    // When no autoplay line was printed, line holds the whole captured output, so the failure
    // message still shows what happened.
    EXPECT_NE(line.find(" " + name + " win"), std::string::npos) << line;
}

// The suffix joins template and seed, as in SortStuff_01_seed5, because the template name alone
// would repeat five times.
INSTANTIATE_TEST_SUITE_P(SortStuff, SortStuffShipped, ::testing::ValuesIn(SortingRun::WithSeeds(SortStuffTemplates())),
                         [](const auto& info) {
                             return std::get<0>(info.param) + "_seed" + std::to_string(std::get<1>(info.param));
                         });

using SortStuffGameTest = SortingRun;

// Nobody sorts: one drag starts the countdown, and at its end the game loses the level.
TEST_F(SortStuffGameTest, CountdownRunsOutIntoALoss) {
    SettingsStore::SetInt(GameController::KEY_LEVEL, ListIndex("SortStuff_01"));
    GameController* game = StartGame();
    ASSERT_NE(game, nullptr);
    runtime.RunUntil([] { return GameController::gameState == GameState::READY; }, 10);
    // A null result means that the stored index led to a level of a different type.
    auto* mission = dynamic_cast<SortStuffController*>(game->levelController->lv.get());
    ASSERT_NE(mission, nullptr);
    runtime.RunFor(4);  // the question banner
    SortStuffDragable& item = *mission->items.front();
    const auto from = InputManager::Current().WorldToScreenPoint(item.transform().position());
    // The conversion can yield no point, so it is checked before being dereferenced for the drag.
    ASSERT_TRUE(from);
    InputDriver driver(runtime);
    driver.Drag(*from, *from + Vector2(0, 40), 6);  // a nudge: back to its slot
    EXPECT_EQ(GameController::gameState, GameState::PLAY);
    // One second short of the full time the level must still be in play. The next 1.5 seconds
    // carry it half a second past the end, so a countdown that is too short or too long shows up.
    runtime.RunFor(mission->timerDuration - 1);
    EXPECT_EQ(GameController::gameState, GameState::PLAY);
    runtime.RunFor(1.5f);
    EXPECT_EQ(GameController::gameState, GameState::LOSE);
    // The text must stop at zero and not run below it during the extra half second.
    EXPECT_EQ(mission->timer->txtTimer->text, "0.00");
    EXPECT_FALSE(mission->timer->gameObject().activeSelf());
}

}  // namespace
