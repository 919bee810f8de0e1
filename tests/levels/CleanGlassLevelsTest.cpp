/*
 * Checks the packaged CleanGlass_ templates in two ways. A parameterized test loads one template
 * at a time, inspects its parts and then has a bot play fresh copies of it under five random
 * seeds, while a content test compares the splashes of the whole set. Both go through Place, which
 * turns a name into a scene object and records finish calls in the caller's struct. Place stops at
 * a fatal assertion without stopping its caller, so calls to it are wrapped in
 * ASSERT_NO_FATAL_FAILURE before the mission pointer is used.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "LevelsFixture.h"
#include "bot/CleanGlassBot.h"
#include "levels/cleanglass/CleanGlassController.h"
#include "levels/cleanglass/CleanGlassDrag.h"
#include "levels/cleanglass/CleanGlassMop.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"

using namespace engine;
using namespace levels_test;

namespace {

struct PlacedWindow {
    GameObject* root = nullptr;
    CleanGlassController* mission = nullptr;
    // A list rather than a flag, so that a level finishing twice shows up as two entries.
    std::vector<bool> results;
};

void Place(const std::string& name, PlacedWindow& out) {
    const auto level = Resources::Load<Template>("Levels/Prefabs/" + name);
    ASSERT_NE(level, nullptr) << name << " does not compile";
    out.root = Instantiate(*level);
    ASSERT_NE(out.root, nullptr);
    out.mission = out.root->GetComponent<CleanGlassController>();
    ASSERT_NE(out.mission, nullptr) << name << " has no CleanGlassController at its root";
    // The callback holds a reference to out, so the caller's struct has to stay alive for as long
    // as the level can still finish.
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

class ShippedCleanGlassTest : public LevelsFixture, public ::testing::WithParamInterface<std::string> {};

TEST_P(ShippedCleanGlassTest, LoadsAndItsBotWinsIt) {
    AddCamera();
    PlacedWindow level;
    ASSERT_NO_FATAL_FAILURE(Place(GetParam(), level));
    CleanGlassController& mission = *level.mission;
    EXPECT_FALSE(mission.LevelQuestion.empty());
    ASSERT_TRUE(mission.sprayer && mission.mop && mission.fireRaycastPos && mission.hitCells && mission.spriteDust);
    ASSERT_TRUE(mission.soapBubbleTemplate);
    EXPECT_GE(mission.hitCells->childCount(), 25);
    EXPECT_LE(mission.hitCells->childCount(), 80);
    EXPECT_FALSE(mission.mop->gameObject().activeSelf()) << "the mop shows only once the glass is sprayed";
    EXPECT_TRUE(mission.mop->GetComponent<CleanGlassMop>());
    GameObject::DestroyImmediate(level.root);

    for (uint64_t seed = 1; seed <= 5; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // Seeded before the level is built, so random draws made while it is built repeat along
        // with those made in play.
        Random::InitState(seed);
        PlacedWindow run;
        ASSERT_NO_FATAL_FAILURE(Place(GetParam(), run));
        runtime.Tick();
        GameObject* botObject = GameObject::Create("Bot");
        auto* player = botObject->AddComponent<bot::CleanGlassBot>();
        player->Play(*run.mission);
        runtime.RunUntil([&] { return !run.results.empty(); }, 240.0f);
        // Comparing the whole list covers three failures at once: no result within 240 s leaves it
        // empty, a loss gives {false}, and a second finish call gives two entries.
        ASSERT_EQ(run.results, std::vector<bool>{true})
            << GetParam() << ": " << run.mission->soapBubbles.size() << " splashes, mop stage "
            << run.mission->inMopStage() << ", " << player->grabs() << " grabs";
        GameObject::DestroyImmediate(run.root);
        GameObject::DestroyImmediate(botObject);
    }
}

INSTANTIATE_TEST_SUITE_P(CleanGlass, ShippedCleanGlassTest,
                         ::testing::ValuesIn(LevelsFixture::TemplatesNamed("CleanGlass_")),
                         [](const auto& info) { return info.param; });

using CleanGlassContentTest = LevelsFixture;

TEST_F(CleanGlassContentTest, FiveWindowsWithSplashesOfDifferentSizes) {
    const auto names = TemplatesNamed("CleanGlass_");
    EXPECT_GE(names.size(), 5u);
    std::vector<int> bubbleCounts;
    for (const auto& name : names) {
        PlacedWindow level;
        ASSERT_NO_FATAL_FAILURE(Place(name, level));
        // The splash is a separate object built from the template, not a child of the level, so it
        // is destroyed on its own below.
        GameObject* splash = Instantiate(*level.mission->soapBubbleTemplate);
        ASSERT_NE(splash, nullptr);
        const int bubbles = splash->transform().childCount();
        EXPECT_GT(bubbles, CleanGlassController::WIPED_BUBBLES) << name << ": its splashes would be wiped untouched";
        for (int i = 0; i < bubbles; ++i) {
            const GameObject& bubble = splash->transform().GetChild(i)->gameObject();
            EXPECT_EQ(bubble.name(), CleanGlassMop::BUBBLE_NAME) << name;
            EXPECT_TRUE(bubble.GetComponent<Collider>()) << name;
        }
        // Keeps distinct counts: windows with 6, 8, 6, 9 and 6 bubbles leave {6, 8, 9}, which just
        // meets the minimum of three.
        if (std::find(bubbleCounts.begin(), bubbleCounts.end(), bubbles) == bubbleCounts.end())
            bubbleCounts.push_back(bubbles);
        GameObject::DestroyImmediate(splash);
        GameObject::DestroyImmediate(level.root);
    }
    EXPECT_GE(bubbleCounts.size(), 3u) << "splash templates of different sizes";
}

}  // namespace
