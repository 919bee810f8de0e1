/*
 * Loads the shipped pipe templates, checks that each is a real puzzle, and lets a bot solve it.
 * Place instantiates a template and hooks its finish callback to a results list, which the tests
 * then wait on while the runtime advances frames. The parameterized test handles one template at a
 * time, first its static content and then five seeded bot runs on fresh copies. The remaining
 * tests compare the templates with each other and play Pipe_05 through the real game scene with
 * autoplay.
 */
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "LevelsFixture.h"
#include "bot/Autoplay.h"
#include "bot/PipeBot.h"
#include "game/utils/JsonUtils.h"
#include "levels/pipe/Pipe.h"
#include "levels/pipe/PipeController.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"

using namespace engine;
using namespace levels_test;

namespace {

// The finish callback set by Place holds a reference to this struct, so it must stay at the same
// address for as long as the level under root can still finish.
struct PlacedPipe {
    GameObject* root = nullptr;
    PipeController* mission = nullptr;
    std::vector<bool> results;
};

// Fills an out parameter because the ASSERT macros return from the function and so need a void
// one. They end only Place itself, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE before
// touching out.mission.
void Place(const std::string& name, PlacedPipe& out) {
    const auto level = Resources::Load<Template>("Levels/Prefabs/" + name);
    ASSERT_NE(level, nullptr) << name << " does not compile";
    out.root = Instantiate(*level);
    ASSERT_NE(out.root, nullptr);
    out.mission = out.root->GetComponent<PipeController>();
    ASSERT_NE(out.mission, nullptr) << name << " has no PipeController at its root";
    out.mission->OnFinishLevel = [&out](bool win) { out.results.push_back(win); };
}

// The game scene's camera, so taps land where a player's would.
GameObject* GameCamera() {
    GameObject* o = GameObject::Create("GameCamera");
    o->SetTag("MainCamera");
    o->transform().SetLocalPosition({0, 4, -10});
    o->transform().SetLocalEulerAngles({15, 0, 0});
    o->AddComponent<Camera>()->fieldOfView = 60;
    return o;
}

class ShippedPipeTest : public LevelsFixture, public ::testing::WithParamInterface<std::string> {};

TEST_P(ShippedPipeTest, StartsUnsolvedAndItsBotWinsIt) {
    PlacedPipe level;
    ASSERT_NO_FATAL_FAILURE(Place(GetParam(), level));
    const PipeController& mission = *level.mission;
    EXPECT_FALSE(mission.LevelQuestion.empty());
    ASSERT_GE(mission.pipes.size(), 3u);
    EXPECT_LE(mission.pipes.size(), 12u);
    EXPECT_TRUE(mission.flower);
    EXPECT_TRUE(mission.winParticle);
    int misfits = 0;
    for (const auto& pipe : mission.pipes) {
        ASSERT_TRUE(pipe);
        EXPECT_NE(pipe->gameObject().GetComponent<Collider>(), nullptr) << pipe->gameObject().Path();
        // The negated bool adds 1 for each segment that starts out wrong.
        misfits += !pipe->IsCorrect;
    }
    EXPECT_GE(misfits, 2) << "hardly a puzzle";
    // The checked copy goes away before the bot runs, so each run has a single level in the scene.
    GameObject::DestroyImmediate(level.root);

    GameObject* camera = GameCamera();
    for (uint64_t seed = 1; seed <= 5; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // Seeding comes before Place, so random draws during instantiation and play both follow
        // from the seed.
        Random::InitState(seed);
        PlacedPipe run;
        ASSERT_NO_FATAL_FAILURE(Place(GetParam(), run));
        // The bot gets the level only from the next frame: segments keep their pose from the template until then.
        GameObject* botObject = GameObject::Create("Bot");
        auto* player = botObject->AddComponent<bot::PipeBot>();
        player->Play(*run.mission);
        // Stops at the first result; if the limit passes first, results is still empty and the
        // next check fails.
        runtime.RunUntil([&] { return !run.results.empty(); }, 120.0f);
        // Comparing the whole list demands exactly one win: an empty list, a loss, or a win
        // reported twice all fail.
        ASSERT_EQ(run.results, std::vector<bool>{true}) << GetParam() << " after " << player->taps() << " taps";
        for (const auto& pipe : run.mission->pipes) EXPECT_TRUE(pipe->IsCorrect) << pipe->gameObject().Path();
        GameObject::DestroyImmediate(run.root);
        GameObject::DestroyImmediate(botObject);
    }
    GameObject::DestroyImmediate(camera);
}

// The template name becomes the test name suffix, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Pipe, ShippedPipeTest, ::testing::ValuesIn(LevelsFixture::TemplatesNamed("Pipe_")),
                         [](const auto& info) { return info.param; });

using PipeContentTest = LevelsFixture;

TEST_F(PipeContentTest, FiveNetworksOfBothKindsOfSegmentGrowingInSize) {
    const auto names = TemplatesNamed("Pipe_");
    ASSERT_GE(names.size(), 5u);
    std::set<int> steps;
    size_t lastCount = 0;
    for (const auto& name : names) {
        PlacedPipe level;
        ASSERT_NO_FATAL_FAILURE(Place(name, level));
        // Strict growth in the order of names: two neighbours with the same number of segments
        // fail.
        EXPECT_GT(level.mission->pipes.size(), lastCount) << name;
        lastCount = level.mission->pipes.size();
        for (const auto& pipe : level.mission->pipes) steps.insert(pipe->availableSteps);
        GameObject::DestroyImmediate(level.root);
    }
    // The set gathers steps over all templates, so one level may lack a kind as long as another
    // has it.
    EXPECT_TRUE(steps.count(2) && steps.count(4)) << "straights and bends";
}

TEST_F(PipeContentTest, HardestPipeLevelIsWonInTheGameScene) {
    const auto text = Resources::LoadText("Levels/Jsons/levels_variant_0");
    ASSERT_TRUE(text);
    const auto names = JsonUtils::DeserializeObject<std::vector<std::string>>(*text);
    ASSERT_TRUE(names);
    const auto at = std::find(names->begin(), names->end(), "Pipe_05");
    ASSERT_NE(at, names->end()) << "Pipe_05 is not in the level list";
    // The position in the list is the stored level number, and it has to be written before
    // StartGame.
    SettingsStore::SetInt(GameController::KEY_LEVEL, static_cast<int>(at - names->begin()));
    ASSERT_NE(StartGame(), nullptr);
    testing::internal::CaptureStdout();
    bot::StartAutoplay(1, 3);
    runtime.RunUntil([] { return Application::quitRequested(); }, 120.0f);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(Application::quitRequested()) << out;
    EXPECT_EQ(Application::exitCode(), 0) << out;
    // The surrounding spaces make the name match as a whole word, followed directly by the win.
    EXPECT_NE(out.find(" Pipe_05 win "), std::string::npos) << out;
}

}  // namespace
