// The shipped Masked views templates: each loads, is won by its bot on five
// seeds, and plays by the level's rule (wiped coverage, counted on the CPU,
// wins at 90 %; a finger off the dust wipes nothing).
#include <gtest/gtest.h>

#include <set>

#include "LevelsFixture.h"
#include "bot/MaskingBot.h"
#include "levels/masking/CameraMasking.h"
#include "levels/masking/MaskingLevelController.h"
#include "levels/masking/RenderInside.h"
#include "platform/input/InputQueue.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTexture.h"
#include "unit/resources/TestAssets.h"

using namespace engine;
using namespace levels_test;

namespace {

// Both pointers belong to the instantiated level and are of no use once root is destroyed; results
// stays readable.
struct PlacedMasking {
    GameObject* root = nullptr;
    MaskingLevelController* mission = nullptr;
    std::vector<bool> results;
};

// Stops at the first thing missing, with the template's name in the message where that helps.
// ASSERT needs the void return, which is why the level comes back through out.
void Place(const std::string& name, PlacedMasking& out) {
    const auto level = Resources::Load<Template>("Levels/Prefabs/" + name);
    ASSERT_NE(level, nullptr) << name << " does not compile";
    out.root = Instantiate(*level);
    ASSERT_NE(out.root, nullptr);
    out.mission = out.root->GetComponent<MaskingLevelController>();
    ASSERT_NE(out.mission, nullptr) << name << " has no MaskingLevelController at its root";
    out.mission->OnFinishLevel = [&out](bool win) { out.results.push_back(win); };
}

class ShippedMaskingTest : public LevelsFixture, public ::testing::WithParamInterface<std::string> {};

// Plays a fresh copy of the template for each seed, then checks that the win was earned by
// coverage and that the mask is really connected to both the camera that draws it and the dust
// that shows it.
TEST_P(ShippedMaskingTest, LoadsAndItsBotWinsIt) {
    for (uint64_t seed = 1; seed <= 5; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Random::InitState(seed);
        PlacedMasking run;
        ASSERT_NO_FATAL_FAILURE(Place(GetParam(), run));
        MaskingLevelController& mission = *run.mission;
        EXPECT_FALSE(mission.LevelQuestion.empty());
        // Asserted because masking is dereferenced after the win; without it the test could only
        // crash there.
        ASSERT_TRUE(mission.masking);
        GameObject* botObject = GameObject::Create("Bot");
        auto* player = botObject->AddComponent<bot::MaskingBot>();
        runtime.Tick();
        player->Play(mission);
        runtime.RunUntil([&] { return !run.results.empty(); }, 120.0f);
        ASSERT_EQ(run.results.size(), 1u)
            << GetParam() << ": no result after 120 s, coverage " << mission.coverage().coverage();
        EXPECT_TRUE(run.results.front());
        // Read after the result has arrived, so a win reported below the threshold fails even
        // though the result itself was right.
        EXPECT_GE(mission.coverage().coverage(), MaskingLevelController::WIN_COVERAGE);
        // The mask is the camera's target and the dust reads it.
        CameraMasking& masking = *mission.masking;
        ASSERT_TRUE(masking.ready());
        EXPECT_EQ(masking.GetComponent<Camera>()->targetTexture, masking.rt);
        EXPECT_EQ(masking.dustRenderer()->activeMaterial().maskTexture, masking.rt);
        // The bot still refers to the mission, so it stops before the level goes.
        player->Stop();
        GameObject::DestroyImmediate(run.root);
        GameObject::DestroyImmediate(botObject);
    }
}

INSTANTIATE_TEST_SUITE_P(Masking, ShippedMaskingTest, ::testing::ValuesIn(LevelsFixture::TemplatesNamed("Masking_")),
                         [](const auto& info) { return info.param; });

using MaskingRulesTest = LevelsFixture;

// Collects shapes and brush sizes in sets, which drop duplicates. Four templates with brush sizes
// of which two are equal leave three entries, and 3 against 4 fails the check.
TEST_F(MaskingRulesTest, FourTemplatesWithTheirOwnShapeAndBrushOneLookingIntoAGlassBox) {
    const auto names = TemplatesNamed("Masking_");
    ASSERT_GE(names.size(), 4u);
    std::set<int> shapes, brushes;
    int boxes = 0;
    for (const auto& name : names) {
        PlacedMasking level;
        ASSERT_NO_FATAL_FAILURE(Place(name, level));
        shapes.insert(int(level.mission->dustShape));
        brushes.insert(level.mission->masking->brushSize);
        // Summed over all templates, so it is enough for one of them to contain a RenderInside.
        boxes += int(level.root->GetComponentsInChildren<RenderInside>().size());
        GameObject::DestroyImmediate(level.root);
    }
    EXPECT_EQ(shapes.size(), names.size());
    EXPECT_EQ(brushes.size(), names.size());
    EXPECT_GE(boxes, 1);
}

// Works out its touch points from the dust's own rectangle through the masking camera, so the test
// does not depend on where the template puts the dust on the screen.
TEST_F(MaskingRulesTest, AFingerOffTheDustWipesNothingAndAStillFingerStampsTheSameSpot) {
    PlacedMasking level;
    ASSERT_NO_FATAL_FAILURE(Place("Masking_01", level));
    // Gives the masking a few frames to set itself up; the ready check below stops the test if
    // that was not enough.
    runtime.RunFrames(3);
    CameraMasking& masking = *level.mission->masking;
    ASSERT_TRUE(masking.ready());
    const Camera& camera = *masking.GetComponent<Camera>();
    // The rectangle is in world units: x and y are its lower corner, so adding half the width and
    // height gives the middle, and going below x leaves it on the left.
    const ScreenRectValue r = masking.ScreenRect;
    // Beside the dust: nothing.
    const Vector3 off = camera.WorldToScreenPoint({r.x - 0.3f, r.y + r.height * 0.5f, 0});
    InputQueue::Current().Press({off.x, off.y});
    runtime.RunFrames(5);
    // An empty optional means that this touch produced no place to wipe. Coverage is checked as
    // well, in case something was wiped all the same.
    EXPECT_FALSE(masking.newHolePosition.has_value());
    EXPECT_EQ(level.mission->coverage().coverage(), 0);
    // The finger is lifted for two frames so that the next press counts as a new touch and not as
    // a drag from beside the dust, which might wipe a line.
    InputQueue::Current().Release({off.x, off.y});
    runtime.RunFrames(2);
    // The middle of the dust is the middle of the canvas.
    const Vector3 mid = camera.WorldToScreenPoint({r.x + r.width * 0.5f, r.y + r.height * 0.5f, 0});
    InputQueue::Current().Press({mid.x, mid.y});
    runtime.RunFrames(2);
    ASSERT_TRUE(masking.newHolePosition.has_value());
    // The middle at 400, 300 goes with a canvas of 800 by 600. One unit of slack allows for
    // rounding on the way from world to screen and on to the canvas.
    EXPECT_NEAR(masking.newHolePosition->x, 400, 1.0f);
    EXPECT_NEAR(masking.newHolePosition->y, 300, 1.0f);
    // Taken while the finger is still down. Ten more frames on the same spot must leave it
    // unchanged, because coverage measures the area wiped and not the number of stamps.
    const float once = level.mission->coverage().coverage();
    EXPECT_GT(once, 0);
    runtime.RunFrames(10);
    EXPECT_FLOAT_EQ(level.mission->coverage().coverage(), once);
    InputQueue::Current().Release({mid.x, mid.y});
    runtime.RunFrames(2);
    // A single spot is far from enough to win, and lifting the finger must not end the level
    // either.
    EXPECT_TRUE(level.results.empty());
}

TEST_F(MaskingRulesTest, BrokenTemplatesSayWhatIsMissingAndDoNotCrash) {
    testassets::TempAssets assets;
    RegisterAllComponents();
    struct Case {
        const char* json;
        const char* says;
    };
    // Each case supplies what the one before it lacked, so the checks are reached one after
    // another: first the masking, then its Dust object, then the shader on that object.
    const Case cases[] = {
        {R"({"name": "M", "components": [{"type": "MaskingLevelController"}]})",
         "field masking names no CameraMasking"},
        {R"({"name": "M", "components": [{"type": "MaskingLevelController", "masking": "@Cam"}],
             "children": [{"name": "Cam", "components": [{"type": "Camera"}, {"type": "CameraMasking"}]}]})",
         "field Dust names no object with a renderer"},
        {R"({"name": "M", "components": [{"type": "MaskingLevelController", "masking": "@Cam"}],
             "children": [{"name": "Cam", "components": [{"type": "Camera"}, {"type": "CameraMasking", "Dust": "@D"}]},
                          {"name": "D", "components": [{"type": "MeshRenderer", "mesh": "Quad"}]}]})",
         "has no \"shader\": \"Dust\""},
    };
    for (const Case& c : cases) {
        assets.Write("Levels/Prefabs/M.json", c.json);
        // The file is rewritten under the same name, so a cached template would hide the new
        // content.
        Resources::ClearCache();
        testassets::ErrorLines errors;
        const auto t = Resources::Load<Template>("Levels/Prefabs/M");
        ASSERT_NE(t, nullptr) << c.json;
        GameObject* root = Instantiate(*t);
        ASSERT_NE(root, nullptr);
        bool finished = false;
        root->GetComponent<MaskingLevelController>()->OnFinishLevel = [&](bool) { finished = true; };
        // The touch comes while the level is only partly wired and lasts ten frames, so a missing
        // part would be used if nothing guarded it.
        InputQueue::Current().Press({540, 900});
        runtime.RunFrames(10);
        InputQueue::Current().Release({540, 900});
        runtime.RunFrames(2);
        // Exactly one line for twelve frames, so the message may not be repeated per frame.
        // Asserting it also makes front() valid.
        ASSERT_EQ(errors.lines().size(), 1u) << c.says;
        EXPECT_NE(errors.lines().front().find(c.says), std::string::npos) << errors.lines().front();
        EXPECT_FALSE(finished);
        GameObject::DestroyImmediate(root);
    }
    // An unknown shader is a template error at load.
    assets.Write("Levels/Prefabs/M.json", R"({"name": "M", "children": [{"name": "D", "components": [
        {"type": "MeshRenderer", "mesh": "Quad", "material": {"shader": "Dusty"}}]}]})");
    Resources::ClearCache();
    testassets::ErrorLines errors;
    // Unlike the cases above, this one must fail at load and give no template at all, so there is
    // nothing to instantiate.
    EXPECT_EQ(Resources::Load<Template>("Levels/Prefabs/M"), nullptr);
    // More than one line is accepted here, but the first has to name the unknown shader.
    ASSERT_FALSE(errors.lines().empty());
    EXPECT_NE(errors.lines().front().find("Dusty"), std::string::npos) << errors.lines().front();
}

}  // namespace
