/*
 * Covers the DropTheBottle levels from template to full game. A parameterized test checks each
 * packaged level and has a bot win it without losing a bottle; data tests check that difficulty
 * rises and that the level lists mix their types. Two rule tests tap the screen through
 * InputDriver to pin down the delay between bottles and the moment of defeat. The last test runs
 * six levels with autoplay and rebuilds the expected coin totals from the chests it sees opened.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <sstream>

#include "LevelsFixture.h"
#include "bot/Autoplay.h"
#include "bot/DropTheBottleBot.h"
#include "game/utils/JsonUtils.h"
#include "levels/dropthebottle/BottleController.h"
#include "levels/dropthebottle/DropTheBottleController.h"
#include "levels/shared/Tags.h"
#include "platform/input/InputDriver.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "rewards/ChestTreasureController.h"
#include "rewards/ChestTreasureItem.h"

using namespace engine;
using namespace levels_test;

namespace {

struct PlacedLevel {
    GameObject* root = nullptr;
    DropTheBottleController* mission = nullptr;
    std::vector<bool> results;
};

// Builds a packaged template in the scene, failing the test when it does not load.
void Place(const std::string& name, PlacedLevel& out) {
    const auto level = Resources::Load<Template>("Levels/Prefabs/" + name);
    ASSERT_NE(level, nullptr) << name << " does not compile";
    out.root = Instantiate(*level);
    ASSERT_NE(out.root, nullptr);
    out.mission = out.root->GetComponent<DropTheBottleController>();
    ASSERT_NE(out.mission, nullptr) << name << " has no DropTheBottleController at its root";
    out.mission->OnFinishLevel = [&out](bool win) { out.results.push_back(win); };
}

class ShippedLevelTest : public LevelsFixture, public ::testing::WithParamInterface<std::string> {};

TEST_P(ShippedLevelTest, LoadsAndItsBotWinsIt) {
    PlacedLevel level;
    ASSERT_NO_FATAL_FAILURE(Place(GetParam(), level));
    DropTheBottleController& mission = *level.mission;
    EXPECT_FALSE(mission.LevelQuestion.empty());
    EXPECT_GT(mission.margin, 0.0f);
    EXPECT_GT(mission.moveSpeed, 0.0f);
    ASSERT_GE(mission.bottleCount(), 1);
    for (const auto& bottle : mission.bottles) {
        ASSERT_TRUE(bottle->rb) << bottle->gameObject().Path() << " has no body";
        EXPECT_TRUE(bottle->rb->isKinematic) << bottle->gameObject().Path() << " must start kinematic";
        // Bottles must start strictly inside the margin on both sides: with a margin of 2, a
        // bottle at x -1.9 passes and one at 2 fails.
        EXPECT_LT(std::abs(bottle->transform().position().x), mission.margin) << bottle->gameObject().Path();
    }
    // A trigger tagged Floor does not count, since bodies pass through triggers instead of landing
    // on them.
    bool floor = false;
    for (Collider* c : level.root->GetComponentsInChildren<Collider>(true))
        floor = floor || (c->gameObject().CompareTag(Tags::Floor) && !c->isTrigger);
    EXPECT_TRUE(floor) << "no solid collider tagged Floor";

    GameObject::DestroyImmediate(level.root);

    // The bottles after the first start left or right at random: the bot wins whichever way they go.
    for (uint64_t seed = 1; seed <= 5; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Random::InitState(seed);
        PlacedLevel run;
        ASSERT_NO_FATAL_FAILURE(Place(GetParam(), run));
        GameObject* botObject = GameObject::Create("Bot");
        auto* player = botObject->AddComponent<bot::DropTheBottleBot>();
        player->level = run.mission;
        runtime.RunUntil([&] { return !run.results.empty(); }, 180.0f);
        ASSERT_EQ(run.results.size(), 1u) << GetParam() << ": no result after 180 s";
        EXPECT_TRUE(run.results.front()) << GetParam() << " lost with " << player->taps() << " taps";
        // Together with the lives check below, this asks for a flawless run: a level won after a
        // dropped bottle or an extra tap still fails.
        EXPECT_EQ(player->taps(), run.mission->bottleCount()) << "one tap per bottle";
        EXPECT_EQ(run.mission->lives, DropTheBottleController::LIVES) << "no bottle reached the floor";
        GameObject::DestroyImmediate(run.root);
        GameObject::DestroyImmediate(botObject);
    }
}

INSTANTIATE_TEST_SUITE_P(DropTheBottle, ShippedLevelTest, ::testing::ValuesIn(LevelsFixture::DropTheBottleTemplates()),
                         [](const auto& info) { return info.param; });

using LevelDataTest = LevelsFixture;

// The two measures follow different rules. The number of bottles may stay the same from one
// template to the next, but the speed must grow each time: speeds of 2, 2.5 and 2.5 would fail at
// the third.
TEST_F(LevelDataTest, SixDropTheBottleTemplatesRiseInDifficulty) {
    const auto names = DropTheBottleTemplates();
    ASSERT_GE(names.size(), 6u);
    int lastBottles = 0;
    float lastSpeed = 0;
    for (const auto& name : names) {
        PlacedLevel level;
        ASSERT_NO_FATAL_FAILURE(Place(name, level));
        EXPECT_GE(level.mission->bottleCount(), lastBottles) << name;
        EXPECT_GT(level.mission->moveSpeed, lastSpeed) << name;
        lastBottles = level.mission->bottleCount();
        lastSpeed = level.mission->moveSpeed;
        GameObject::DestroyImmediate(level.root);
    }
}

TEST_F(LevelDataTest, LevelListsInterleaveTheTypesOverTheWholeCollection) {
    // The level type of a template name: "Pipe_03" -> "Pipe".
    const auto typeOf = [](const std::string& name) { return name.substr(0, name.rfind('_')); };
    for (int variant : {0, 1, 2}) {
        SCOPED_TRACE(variant);
        const auto text = Resources::LoadText("Levels/Jsons/levels_variant_" + std::to_string(variant));
        ASSERT_TRUE(text);
        const auto names = JsonUtils::DeserializeObject<std::vector<std::string>>(*text);
        ASSERT_TRUE(names);
        EXPECT_GE(names->size(), 100u);
        // Repeats are allowed: a list of 100 names passes with 60 different ones.
        EXPECT_GE(std::set<std::string>(names->begin(), names->end()).size(), 60u);
        for (const auto& name : *names) EXPECT_NE(Resources::Load<Template>("Levels/Prefabs/" + name), nullptr) << name;
        // The first levels each teach a different type.
        std::set<std::string> firstTypes;
        for (size_t i = 0; i < 5; ++i) firstTypes.insert(typeOf((*names)[i]));
        EXPECT_EQ(firstTypes.size(), 5u);
        if (variant == 1) continue;  // the gentle list repeats easy ones between hard ones
        // Starts at 1 because each entry is compared with the one before it. The message counts
        // from one, so i = 1, which compares the first two entries, prints "levels 1 and 2".
        for (size_t i = 1; i < names->size(); ++i)
            EXPECT_NE(typeOf((*names)[i]), typeOf((*names)[i - 1])) << "levels " << i << " and " << i + 1;
    }
}

using ShippedRulesTest = LevelsFixture;

// The second tap comes about 0.6 s after the first, while the first drop is still waiting, and
// must change nothing. By about 1.1 s the next bottle is in play. An index of 0 there would mean
// the second tap had restarted the wait, and an index of 2 that it had counted as another drop.
TEST_F(ShippedRulesTest, TwoTapsWithinOneSecondDropOneBottle) {
    PlacedLevel level;
    ASSERT_NO_FATAL_FAILURE(Place("DropTheBottle_01", level));
    InputDriver driver(runtime);
    runtime.Tick();
    driver.Tap({540, 760});
    runtime.RunFor(0.6f);
    driver.Tap({540, 760});
    EXPECT_EQ(level.mission->bottleIndex, 0);
    EXPECT_FALSE(level.mission->bottles[1]->gameObject().activeSelf());
    runtime.RunFor(0.5f);
    EXPECT_EQ(level.mission->bottleIndex, 1);
    EXPECT_TRUE(level.mission->bottles[1]->canMove);
    EXPECT_FALSE(level.mission->bottles[0]->canMove);
}

TEST_F(ShippedRulesTest, ThirdBottleOnTheFloorLosesAtOnce) {
    PlacedLevel level;
    ASSERT_NO_FATAL_FAILURE(Place("DropTheBottle_02", level));
    DropTheBottleController& mission = *level.mission;
    bool pendingAtLoss = false;
    int livesAtLoss = -1;
    // Replaces the callback set by Place, so it has to record the result itself. It copies the
    // state during the call because what matters is how things stood at the moment of defeat,
    // which later frames could change.
    mission.OnFinishLevel = [&](bool win) {
        level.results.push_back(win);
        pendingAtLoss = mission.waitingForNextBottle();
        livesAtLoss = mission.lives;
    };
    InputDriver driver(runtime);
    runtime.Tick();
    for (int i = 0; i < 3; ++i) {
        // Drop each bottle at the end of its lane, well clear of the table.
        runtime.RunUntil(
            [&] {
                // CurrentBottle is tested first because the condition also runs on frames where
                // there may be no bottle to read. The absolute value accepts either end of the
                // lane: with a margin of 2, the drop happens beyond 1.9 on the left or the right.
                return mission.CurrentBottle() &&
                       std::abs(mission.CurrentBottle()->transform().position().x) > mission.margin - 0.1f;
            },
            10.0f);
        ASSERT_NE(mission.CurrentBottle(), nullptr);
        EXPECT_FALSE(bot::DropTheBottleBot::OverLandingZone(*mission.CurrentBottle(),
                                                            mission.CurrentBottle()->transform().position().x));
        driver.Tap({540, 760});
        // The lives left after each fall are 2, 1 and 0. Waiting for the count keeps the next drop
        // from starting before this bottle has landed.
        runtime.RunUntil([&] { return mission.lives == 2 - i; }, 2.0f);
    }
    ASSERT_EQ(level.results, std::vector<bool>{false});
    EXPECT_EQ(livesAtLoss, 0);
    // The flag shows that defeat arrived while the wait for the next bottle was still running, so
    // it was reported by the landing and not at the end of that wait.
    EXPECT_TRUE(pendingAtLoss) << "the loss did not wait for the delayed call";
}

using AutoplayTest = LevelsFixture;

TEST_F(AutoplayTest, PlaysTheFirstLevelsOfTheGamePrintsOneLineEachAndQuits) {
    PlayOnly(DropTheBottleTemplates());
    GameController* game = StartGame();
    ASSERT_NE(game, nullptr);
    // Read before autoplay starts, so the expected totals below hold whatever balance the game
    // begins with.
    const int coinsBefore = GameController::Gem();
    testing::internal::CaptureStdout();
    bot::StartAutoplay(6, 5);
    // What the chests the bot opens pay, by the level whose win screen showed them.
    std::map<int, int> chestCoins;
    // The condition runs again and again while a chest stays open, so items already added are
    // remembered here and their money is counted once.
    std::set<const ChestTreasureItem*> counted;
    const ChestTreasureController* screen = nullptr;
    int chestScreens = 0;
    runtime.RunUntil(
        [&] {
            auto* chest = runtime.scene().FindObjectOfType<ChestTreasureController>();
            // A different controller means a new chest screen, or none. The set is cleared because
            // a later screen's items could reuse the addresses of destroyed ones.
            if (chest != screen) {
                screen = chest;
                counted.clear();
                if (chest) ++chestScreens;
            }
            if (chest)
                for (const auto& item : chest->chests)
                    if (item && item->isOpened && counted.insert(item.get()).second && item->Money() > 0)
                        chestCoins[GameController::Level()] += item->Money();
            // The condition does two jobs: it records the chests on the way and ends the run once
            // the game asks to quit.
            return Application::quitRequested();
        },
        900.0f);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(Application::quitRequested()) << out;
    EXPECT_EQ(Application::exitCode(), 0) << out;

    std::vector<std::string> lines;
    std::istringstream stream(out);
    for (std::string line; std::getline(stream, line);)
        if (line.rfind("autoplay:", 0) == 0) lines.push_back(line);
    ASSERT_EQ(lines.size(), 6u) << out;
    // Levels 3 to 5 carry a key: the fifth win opens the chest screen.
    EXPECT_EQ(chestScreens, 1);
    // Levels count from zero here, so index 4 is the fifth level.
    EXPECT_GT(chestCoins[4], 0);
    int coins = coinsBefore;
    for (int i = 0; i < 6; ++i) {
        // A win pays 200 plus whatever its chests gave, and a level without chests reads as 0 from
        // the map. Starting from 0 with 150 from the chests after the fifth win, the totals are
        // 200, 400, 600, 800, 1150 and 1350.
        coins += 200 + chestCoins[i];
        const std::string expected = "autoplay: level " + std::to_string(i + 1) + " DropTheBottle_0" +
                                     std::to_string(i + 1) + " win coins " + std::to_string(coins);
        EXPECT_EQ(lines[static_cast<size_t>(i)], expected);
    }
    // Six wins from level 0 leave the index at 6, one past the last level played.
    EXPECT_EQ(GameController::Level(), 6);
}

}  // namespace
