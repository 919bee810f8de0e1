/*
 * Tests the Perfect_ room templates, first by themselves and then in the game. The parameterised
 * suite inspects an untouched room, counts its misplaced items and uses that count as the most
 * taps the bot may need under five seeds. Results come in through the OnFinishLevel callback that
 * Place attaches, and taps rely on a camera tagged MainCamera that the test creates. The remaining
 * tests compare the rooms by size and let autoplay win one level in the started game, judging it
 * by exit code and printed output.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "LevelsFixture.h"
#include "bot/Autoplay.h"
#include "bot/PerfectBot.h"
#include "game/utils/JsonUtils.h"
#include "levels/perfect/PerfectController.h"
#include "levels/perfect/PerfectItem.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"

using namespace engine;
using namespace levels_test;

namespace {

struct PlacedRoom {
    GameObject* root = nullptr;
    PerfectController* mission = nullptr;
    std::vector<bool> results;
};

// Callers must check for a fatal failure after this, because a failed ASSERT returns from here
// with mission still null.
void Place(const std::string& name, PlacedRoom& out) {
    const auto level = Resources::Load<Template>("Levels/Prefabs/" + name);
    ASSERT_NE(level, nullptr) << name << " does not compile";
    out.root = Instantiate(*level);
    ASSERT_NE(out.root, nullptr);
    out.mission = out.root->GetComponent<PerfectController>();
    ASSERT_NE(out.mission, nullptr) << name << " has no PerfectController at its root";
    out.mission->OnFinishLevel = [&out](bool win) { out.results.push_back(win); };
}

// The game scene's camera, so taps land where a player's would.
GameObject* GameCamera() {
    GameObject* o = GameObject::Create("GameCamera");
    o->SetTag("MainCamera");
    o->transform().SetLocalPosition({0, 4, -10});
    o->transform().SetLocalEulerAngles({15, 0, 0});
    o->AddComponent<Camera>()->fieldOfView = 60;
    // The caller has to destroy the camera; it belongs to no level and so outlives the rooms
    // placed in front of it.
    return o;
}

class ShippedPerfectTest : public LevelsFixture, public ::testing::WithParamInterface<std::string> {};

TEST_P(ShippedPerfectTest, StartsUntidyAndItsBotWinsItTappingEachMisplacedThingOnce) {
    PlacedRoom level;
    ASSERT_NO_FATAL_FAILURE(Place(GetParam(), level));
    const PerfectController& mission = *level.mission;
    EXPECT_FALSE(mission.LevelQuestion.empty());
    ASSERT_GE(mission.items.size(), 3u);
    // Counted on a room that nobody has touched, since playing changes IsCorrect. The number is
    // used again below as the bot's limit.
    int misplaced = 0;
    for (const auto& item : mission.items) {
        ASSERT_TRUE(item);
        EXPECT_NE(item->gameObject().GetComponent<Collider>(), nullptr) << item->gameObject().Path();
        EXPECT_TRUE(item->tapParticle) << item->gameObject().Path();
        // An item whose event has no calls attached would be corrected without anything else in
        // the room reacting.
        EXPECT_GT(item->OnCorrectingEvent.callCount(), 0u) << item->gameObject().Path() << " is wired to nothing";
        misplaced += !item->IsCorrect;
    }
    EXPECT_GE(misplaced, 2) << "hardly a puzzle";
    GameObject::DestroyImmediate(level.root);

    GameObject* camera = GameCamera();
    for (uint64_t seed = 1; seed <= 5; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Random::InitState(seed);
        PlacedRoom run;
        ASSERT_NO_FATAL_FAILURE(Place(GetParam(), run));
        GameObject* botObject = GameObject::Create("Bot");
        auto* player = botObject->AddComponent<bot::PerfectBot>();
        player->Play(*run.mission);
        runtime.RunUntil([&] { return !run.results.empty(); }, 60.0f);
        // One comparison rules out a loss, a timeout with no result and a second report.
        ASSERT_EQ(run.results, std::vector<bool>{true}) << GetParam() << " after " << player->taps() << " taps";
        // With four misplaced items a fifth tap fails, which catches taps on things already in
        // place and taps that had to be repeated. Fewer taps pass.
        EXPECT_LE(player->taps(), misplaced) << "a tap more than the misplaced things";
        runtime.RunFor(1);  // the last bounces land
        for (const auto& item : run.mission->items) {
            EXPECT_TRUE(item->IsCorrect) << item->gameObject().Path();
            // Both positions are local to the item's parent, so where the room stands does not
            // matter. The small tolerance allows for float error at the end of the movement.
            EXPECT_LT(glm::distance(item->transform().localPosition(), item->targetPosition), 1e-4f)
                << item->gameObject().Path();
        }
        GameObject::DestroyImmediate(run.root);
        GameObject::DestroyImmediate(botObject);
    }
    GameObject::DestroyImmediate(camera);
}

INSTANTIATE_TEST_SUITE_P(Perfect, ShippedPerfectTest, ::testing::ValuesIn(LevelsFixture::TemplatesNamed("Perfect_")),
                         [](const auto& info) { return info.param; });

using PerfectContentTest = LevelsFixture;

// The names are sorted, so last ends up as the size of the highest-numbered room. Sizes 3, 4, 4,
// 5, 6 give last = 6 and most = 6; a bigger room earlier on would make most larger. A tie passes,
// and items are counted whether misplaced or not.
TEST_F(PerfectContentTest, FiveRoomsTheLastWithTheMostToTidy) {
    const auto names = TemplatesNamed("Perfect_");
    ASSERT_GE(names.size(), 5u);
    size_t most = 0, last = 0;
    for (const auto& name : names) {
        PlacedRoom level;
        ASSERT_NO_FATAL_FAILURE(Place(name, level));
        last = level.mission->items.size();
        most = std::max(most, last);
        GameObject::DestroyImmediate(level.root);
    }
    EXPECT_EQ(last, most);
}

TEST_F(PerfectContentTest, HardestRoomIsWonInTheGameScene) {
    const auto text = Resources::LoadText("Levels/Jsons/levels_variant_0");
    ASSERT_TRUE(text);
    const auto names = JsonUtils::DeserializeObject<std::vector<std::string>>(*text);
    ASSERT_TRUE(names);
    const auto at = std::find(names->begin(), names->end(), "Perfect_05");
    ASSERT_NE(at, names->end()) << "Perfect_05 is not in the level list";
    // The position in the list is the level number the game stores, and it has to be set before
    // StartGame.
    SettingsStore::SetInt(GameController::KEY_LEVEL, static_cast<int>(at - names->begin()));
    ASSERT_NE(StartGame(), nullptr);
    testing::internal::CaptureStdout();
    bot::StartAutoplay(1, 3);
    runtime.RunUntil([] { return Application::quitRequested(); }, 120.0f);
    // Ends the capture before the checks, so their own failure messages reach the real output.
    const std::string out = testing::internal::GetCapturedStdout();
    // Tells a run that never finished within the time limit from one that finished badly, which
    // the exit code shows next.
    ASSERT_TRUE(Application::quitRequested()) << out;
    EXPECT_EQ(Application::exitCode(), 0) << out;
    EXPECT_NE(out.find(" Perfect_05 win "), std::string::npos) << out;
}

}  // namespace
