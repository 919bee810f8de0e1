/*
 * Checks the packaged Cleaner_ templates, first as they load and then in play. The parameterized
 * test inspects one copy of a level, destroys it, and has a bot win fresh copies under five seeds,
 * with the finish callback set by Place filling the list that ends each run. The content test then
 * counts how many templates in the set use booms and keys.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LevelsFixture.h"
#include "bot/CleanerBot.h"
#include "game/utils/CommonExtention.h"
#include "levels/cleaner/CleanerController.h"
#include "levels/cleaner/CleanerKey.h"
#include "levels/cleaner/CleanerObstacle.h"
#include "levels/shared/BoomObstacle.h"
#include "levels/shared/Tags.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"

using namespace engine;
using namespace levels_test;

namespace {

struct PlacedCleaner {
    GameObject* root = nullptr;
    CleanerController* mission = nullptr;
    std::vector<bool> results;
};

void Place(const std::string& name, PlacedCleaner& out) {
    const auto level = Resources::Load<Template>("Levels/Prefabs/" + name);
    ASSERT_NE(level, nullptr) << name << " does not compile";
    out.root = Instantiate(*level);
    ASSERT_NE(out.root, nullptr);
    out.mission = out.root->GetComponent<CleanerController>();
    ASSERT_NE(out.mission, nullptr) << name << " has no CleanerController at its root";
    out.mission->OnFinishLevel = [&out](bool win) { out.results.push_back(win); };
}

// The game's camera, where the game scene puts it.
void AddCamera() {
    GameObject* cam = GameObject::Create("GameCamera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition({0, 4, -10});
    cam->transform().SetEulerAngles({15, 0, 0});
    cam->AddComponent<Camera>()->fieldOfView = 60;
}

class ShippedCleanerTest : public LevelsFixture, public ::testing::WithParamInterface<std::string> {};

// The camera is created once and serves the inspection and all five runs, while the level and the
// bot are built anew for each seed so that nothing collected in one run carries over to the next.
TEST_P(ShippedCleanerTest, LoadsAndItsBotWinsIt) {
    AddCamera();
    PlacedCleaner level;
    ASSERT_NO_FATAL_FAILURE(Place(GetParam(), level));
    CleanerController& mission = *level.mission;
    EXPECT_FALSE(mission.LevelQuestion.empty());
    ASSERT_TRUE(mission.cleaner) << "no cleaner body";
    ASSERT_TRUE(mission.cleanerChild) << "no cleaner model";
    // The leading :: looks Layers up from the global namespace, whatever the using directives
    // above bring in.
    EXPECT_TRUE(CommonExtention::CompareLayer(mission.cleaner->gameObject(), ::Layers::Player));
    EXPECT_FALSE(mission.cleaner->useGravity);
    EXPECT_GE(mission.obstacleCount(), 10);
    EXPECT_LE(mission.obstacleCount(), 40);
    GameObject::DestroyImmediate(level.root);

    for (uint64_t seed = 1; seed <= 5; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Random::InitState(seed);
        PlacedCleaner run;
        ASSERT_NO_FATAL_FAILURE(Place(GetParam(), run));
        runtime.Tick();
        GameObject* botObject = GameObject::Create("Bot");
        auto* player = botObject->AddComponent<bot::CleanerBot>();
        player->Play(*run.mission);
        runtime.RunUntil([&] { return !run.results.empty(); }, 120.0f);
        // The count is checked before the value, so a run that times out reports its progress and
        // a run that ends in defeat reports "lost". It also makes front() valid on the next check.
        ASSERT_EQ(run.results.size(), 1u)
            << GetParam() << ": no result after 120 s, " << run.mission->collectedObstacles << " of "
            << run.mission->obstacleCount() << " collected";
        EXPECT_TRUE(run.results.front()) << GetParam() << " lost";
        // Winning is not enough: a boom that has been destroyed or switched off by the end of the
        // run fails the level too.
        for (const auto& boom : run.mission->booms)
            EXPECT_TRUE(boom && boom->gameObject().activeSelf()) << "a boom went off";
        GameObject::DestroyImmediate(run.root);
        GameObject::DestroyImmediate(botObject);
    }
}

INSTANTIATE_TEST_SUITE_P(Cleaner, ShippedCleanerTest, ::testing::ValuesIn(LevelsFixture::TemplatesNamed("Cleaner_")),
                         [](const auto& info) { return info.param; });

using CleanerContentTest = LevelsFixture;

TEST_F(CleanerContentTest, SixTemplatesSomeWithBoomsAndKeys) {
    const auto names = TemplatesNamed("Cleaner_");
    EXPECT_GE(names.size(), 6u);
    int withBooms = 0, withKeys = 0;
    for (const auto& name : names) {
        PlacedCleaner level;
        ASSERT_NO_FATAL_FAILURE(Place(name, level));
        // The bool adds 0 or 1, so a template with three booms still counts once. The totals are
        // numbers of templates, not of booms or keys.
        withBooms += !level.mission->booms.empty();
        withKeys += level.root->GetComponentInChildren<CleanerKey>() != nullptr;
        GameObject::DestroyImmediate(level.root);
    }
    EXPECT_GE(withBooms, 4);
    EXPECT_GE(withKeys, 2);
}

}  // namespace
