/*
 * Proves that the packaged ColorHouse_ puzzles can be solved and are laid out correctly. For each
 * wall the parameterized test compares cell positions with the roller's grid, then copies the wall
 * into the bot's own model and searches all the states that swipes can reach for one that cannot
 * be finished. Only after that does the bot play the real level under five seeds. Two further
 * tests check the range of wall counts and play one house through the full game scene, where the
 * result is read from the autoplay output.
 */
#include <gtest/gtest.h>

#include <set>

#include "LevelsFixture.h"
#include "bot/Autoplay.h"
#include "bot/ColorHouseBot.h"
#include "game/utils/JsonUtils.h"
#include "levels/colorhouse/ColorHouseController.h"
#include "levels/colorhouse/ColorHousePaintable.h"
#include "levels/colorhouse/ColorHouseSide.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"

using namespace engine;
using namespace levels_test;

namespace {

struct PlacedHouse {
    GameObject* root = nullptr;
    ColorHouseController* mission = nullptr;
    std::vector<bool> results;
};

void Place(const std::string& name, PlacedHouse& out) {
    const auto level = Resources::Load<Template>("Levels/Prefabs/" + name);
    ASSERT_NE(level, nullptr) << name << " does not compile";
    out.root = Instantiate(*level);
    ASSERT_NE(out.root, nullptr);
    out.mission = out.root->GetComponent<ColorHouseController>();
    ASSERT_NE(out.mission, nullptr) << name << " has no ColorHouseController at its root";
    out.mission->OnFinishLevel = [&out](bool win) { out.results.push_back(win); };
}

class ShippedHouseTest : public LevelsFixture, public ::testing::WithParamInterface<std::string> {};

TEST_P(ShippedHouseTest, EveryWallLinesUpWithTheRollerAndTheBotPaintsTheHouse) {
    PlacedHouse level;
    ASSERT_NO_FATAL_FAILURE(Place(GetParam(), level));
    ColorHouseController& mission = *level.mission;
    EXPECT_FALSE(mission.LevelQuestion.empty());
    ASSERT_TRUE(mission.paintBrush);
    ASSERT_TRUE(mission.rotateGo);
    ASSERT_GE(mission.sides.size(), 1u);
    ASSERT_LE(mission.sides.size(), 4u);
    // A swipe must begin over nothing: a collider anywhere in the level would make it a drag.
    EXPECT_TRUE(level.root->GetComponentsInChildren<Collider>(true).empty());
    // Turned to each wall, its cells stand right behind the roller's grid places, facing the camera.
    const Transform& grid = *mission.paintBrush->transform().parent();
    for (const auto& side : mission.sides) {
        SCOPED_TRACE(side->gameObject().name());
        // The house is turned first because the cell positions read below are world positions and
        // depend on that rotation.
        mission.rotateGo->transform().SetEulerAngles(side->Rotation);
        ASSERT_FALSE(side->PaintablePositions.empty());
        bool startCell = false;
        for (const auto& cell : side->PaintablePositions) {
            const Vector3 expected = grid.TransformPoint({cell->X, cell->Y, 0});
            const Vector3 actual = cell->transform().position();
            EXPECT_NEAR(actual.x, expected.x, 1e-3f) << cell->gameObject().name();
            EXPECT_NEAR(actual.y, expected.y, 1e-3f) << cell->gameObject().name();
            // Depth is only bounded, unlike x and y: a larger z lies farther from the camera, so
            // the wall may be at any distance behind the roller.
            EXPECT_GT(actual.z, expected.z) << cell->gameObject().name() << " is in front of the roller";
            // The comparison is exact, so the starting position must hold the very same
            // coordinates as one of the cells.
            startCell = startCell || (cell->X == side->PaintBrushPosition.x && cell->Y == side->PaintBrushPosition.y);
        }
        EXPECT_TRUE(startCell) << "the roller starts off the wall";
        bot::ColorHouseBot::Wall wall;
        for (const auto& cell : side->PaintablePositions) wall.cells.push_back({cell->X, cell->Y});
        wall.roller = {side->PaintBrushPosition.x, side->PaintBrushPosition.y};
        // Bit i stands for cells[i], and the cell under the roller counts as painted from the
        // start: a roller on cells[2] gives a mask of 4. The mask has 64 bits, so a wall may hold
        // at most 64 cells.
        wall.painted = 0;
        for (size_t i = 0; i < wall.cells.size(); ++i)
            if (wall.cells[i] == wall.roller) wall.painted |= uint64_t{1} << i;
        const auto plan = bot::ColorHouseBot::Plan(wall);
        ASSERT_TRUE(plan) << "no swipes paint this wall";
        EXPECT_GE(plan->size(), 3u) << "hardly a puzzle";
        // No swipe may lead where the wall can no longer be finished: the level has no loss and no undo.
        std::vector<bot::ColorHouseBot::Wall> open{wall};
        // A state is the painted mask together with the roller's place, since the same painted
        // cells can leave different moves open from different places. Remembering the states
        // already met is what ends the search, because swipes can lead back to them.
        std::set<std::pair<uint64_t, std::pair<float, float>>> seen{{wall.painted, {wall.roller.x, wall.roller.y}}};
        bot::ColorHouseBot::Search search;
        int deadEnds = 0;
        while (!open.empty()) {
            const bot::ColorHouseBot::Wall at = open.back();
            open.pop_back();
            // Adds one when no plan exists from this state. The count goes on instead of stopping
            // at the first, so a failure shows how many such states there are.
            deadEnds += !bot::ColorHouseBot::Plan(at, search);
            for (auto move : {bot::ColorHouseBot::Move::Left, bot::ColorHouseBot::Move::Right,
                              bot::ColorHouseBot::Move::Up, bot::ColorHouseBot::Move::Down}) {
                // Each direction rolls its own copy, so all four start from the same state. A
                // swipe that changes nothing gives a state already in seen and is dropped.
                bot::ColorHouseBot::Wall next = at;
                bot::ColorHouseBot::Roll(next, move);
                if (seen.insert({next.painted, {next.roller.x, next.roller.y}}).second) open.push_back(next);
            }
        }
        EXPECT_EQ(deadEnds, 0) << "states from which the wall cannot be finished";
    }
    GameObject::DestroyImmediate(level.root);

    for (uint64_t seed = 1; seed <= 5; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Random::InitState(seed);
        PlacedHouse run;
        ASSERT_NO_FATAL_FAILURE(Place(GetParam(), run));
        GameObject* botObject = GameObject::Create("Bot");
        auto* player = botObject->AddComponent<bot::ColorHouseBot>();
        player->Play(*run.mission);
        runtime.RunUntil([&] { return !run.results.empty(); }, 180.0f);
        // Needs exactly one result and that a win; an empty list means the 180 s ran out.
        ASSERT_EQ(run.results, std::vector<bool>{true}) << GetParam() << " after " << player->swipes() << " swipes";
        for (const auto& side : run.mission->sides) EXPECT_TRUE(side->AllPainted()) << side->gameObject().name();
        GameObject::DestroyImmediate(run.root);
        GameObject::DestroyImmediate(botObject);
    }
}

INSTANTIATE_TEST_SUITE_P(ColorHouse, ShippedHouseTest,
                         ::testing::ValuesIn(LevelsFixture::TemplatesNamed("ColorHouse_")),
                         [](const auto& info) { return info.param; });

using ColorHouseContentTest = LevelsFixture;

// Wall counts may repeat but not fall along the order of the names: 1, 1, 2, 3, 4, 4 passes, while
// 1, 2, 1 fails. The set at the end also requires that no size from one to four is skipped.
TEST_F(ColorHouseContentTest, SixHousesFromOneWallToFour) {
    const auto names = TemplatesNamed("ColorHouse_");
    ASSERT_GE(names.size(), 6u);
    std::set<size_t> wallCounts;
    size_t lastWalls = 0;
    for (const auto& name : names) {
        PlacedHouse level;
        ASSERT_NO_FATAL_FAILURE(Place(name, level));
        EXPECT_GE(level.mission->sides.size(), lastWalls) << name;
        lastWalls = level.mission->sides.size();
        wallCounts.insert(lastWalls);
        GameObject::DestroyImmediate(level.root);
    }
    EXPECT_EQ(wallCounts, (std::set<size_t>{1, 2, 3, 4}));
}

TEST_F(ColorHouseContentTest, FourWalledHouseIsWonInTheGameScene) {
    const auto text = Resources::LoadText("Levels/Jsons/levels_variant_0");
    ASSERT_TRUE(text);
    const auto names = JsonUtils::DeserializeObject<std::vector<std::string>>(*text);
    ASSERT_TRUE(names);
    const auto at = std::find(names->begin(), names->end(), "ColorHouse_06");
    ASSERT_NE(at, names->end()) << "ColorHouse_06 is not in the level list";
    // The saved level is a zero-based index into the list, so the name's offset is stored as it
    // is. It has to be written before StartGame for the game to open on this house.
    SettingsStore::SetInt(GameController::KEY_LEVEL, static_cast<int>(at - names->begin()));
    ASSERT_NE(StartGame(), nullptr);
    // Capture starts before autoplay so that its result line is caught, and the text is then
    // attached to the checks below.
    testing::internal::CaptureStdout();
    bot::StartAutoplay(1, 3);
    runtime.RunUntil([] { return Application::quitRequested(); }, 240.0f);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(Application::quitRequested()) << out;
    EXPECT_EQ(Application::exitCode(), 0) << out;
    // The spaces on both sides make the whole name match, followed directly by the word win.
    EXPECT_NE(out.find(" ColorHouse_06 win "), std::string::npos) << out;
}

}  // namespace
