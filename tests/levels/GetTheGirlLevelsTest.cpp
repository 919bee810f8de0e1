/*
 * Tests the GetTheGirl_ level templates in two settings. The parameterised suite places a packaged
 * template by itself, in front of a camera set up like the game's, checks that loading logs no
 * warnings, and then lets a bot play it under five random seeds with retries after a loss. There
 * the outcome arrives through the OnFinishLevel callback, which Place hooks up before the first
 * tick. The other tests store a level index, start the game through LevelsFixture and follow it by
 * GameController::gameState or by what autoplay prints.
 */
#include <gtest/gtest.h>

#include "LevelsFixture.h"
#include "bot/Autoplay.h"
#include "bot/GetTheGirlLevelBot.h"
#include "game/utils/JsonUtils.h"
#include "levels/getthegirl/GetTheGirlBot.h"
#include "levels/getthegirl/GetTheGirlController.h"
#include "levels/getthegirl/GetTheGirlPin.h"
#include "levels/getthegirl/GetTheGirlPlayer.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/input/InputDriver.h"
#include "platform/render/Camera.h"

using namespace engine;
using namespace levels_test;

namespace {

// Each call of OnFinishLevel adds one entry to results, so a level that reports its end twice is
// told apart from one that reports it once.
struct PlacedLevel {
    GameObject* root = nullptr;
    GetTheGirlController* mission = nullptr;
    std::vector<bool> results;
};

// Fills an out parameter because gtest's ASSERT macros need a function that returns void. A failed
// assertion leaves just this function, so callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop
// as well.
void Place(const std::string& name, PlacedLevel& out) {
    const auto level = Resources::Load<Template>("Levels/Prefabs/" + name);
    ASSERT_NE(level, nullptr) << name << " does not compile";
    out.root = Instantiate(*level);
    ASSERT_NE(out.root, nullptr);
    out.mission = out.root->GetComponent<GetTheGirlController>();
    ASSERT_NE(out.mission, nullptr) << name << " has no GetTheGirlController at its root";
    // The lambda keeps a reference to out, so the PlacedLevel must stay where it is for as long as
    // the mission can still report.
    out.mission->OnFinishLevel = [&out](bool win) { out.results.push_back(win); };
}

// The game camera as the game scene places it, so the bot's taps land where a finger's would.
struct GetTheGirlLevelsTest : LevelsFixture {
    GameObject* camera = nullptr;
    GetTheGirlLevelsTest() {
        camera = GameObject::Create("GameCamera");
        camera->SetTag("MainCamera");
        camera->transform().SetLocalPosition({0, 4, -10});
        camera->transform().SetLocalEulerAngles({15, 0, 0});
        camera->AddComponent<Camera>();
    }
};

class ShippedGetTheGirlTest : public GetTheGirlLevelsTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(ShippedGetTheGirlTest, LoadsCleanAndItsBotWinsIt) {
    std::vector<std::string> complaints;
    // Added ahead of Place so that messages from loading and instantiating count as well as those
    // of the first tick. It writes to a local vector, hence its removal before the checks.
    const int sink = Log::AddSink([&](LogLevel level, const std::string& line) {
        if (level == LogLevel::Warning || level == LogLevel::Error) complaints.push_back(line);
    });
    PlacedLevel level;
    ASSERT_NO_FATAL_FAILURE(Place(GetParam(), level));
    EXPECT_FALSE(level.mission->LevelQuestion.empty());
    EXPECT_GE(level.mission->players.size(), 2u);
    runtime.Tick();
    Log::RemoveSink(sink);
    // gtest evaluates the streamed message only when the check fails, so front() is not reached on
    // an empty list.
    EXPECT_TRUE(complaints.empty()) << complaints.front();
    GameObject::DestroyImmediate(level.root);

    for (uint64_t seed = 1; seed <= 5; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // Seeded once per seed and not per attempt: a retry carries on with the random sequence
        // instead of starting it again.
        Random::InitState(seed);
        GameObject* botObject = GameObject::Create("Bot");
        auto* player = botObject->AddComponent<bot::GetTheGirlLevelBot>();
        bool won = false;
        // A lost attempt is retried as the lose screen's retry would: the same template afresh.
        for (int attempt = 0; attempt < 8 && !won; ++attempt) {
            PlacedLevel run;
            ASSERT_NO_FATAL_FAILURE(Place(GetParam(), run));
            runtime.Tick();
            player->Play(*run.mission);
            runtime.RunUntil([&] { return !run.results.empty(); }, 60.0f);
            // The bot was handed a reference to the mission, so it is stopped before the level is
            // destroyed.
            player->Stop();
            ASSERT_EQ(run.results.size(), 1u) << GetParam() << ": no result after 60 s, attempt " << attempt;
            won = run.results.front();
            GameObject::DestroyImmediate(run.root);
        }
        EXPECT_TRUE(won) << GetParam() << " not won in 8 attempts";
        std::cout << GetParam() << " seed " << seed << ": " << player->attempts(GetParam()) << " attempt(s)\n";
        GameObject::DestroyImmediate(botObject);
    }
}

// Where the level list puts a template (-1 when it is not there).
int IndexInList(const std::string& name) {
    // A missing list, text that does not parse and a name that is not listed all end in -1.
    const auto text = Resources::LoadText("Levels/Jsons/levels_variant_0");
    const auto names = text ? JsonUtils::DeserializeObject<std::vector<std::string>>(*text) : std::nullopt;
    if (!names) return -1;
    const auto it = std::find(names->begin(), names->end(), name);
    return it == names->end() ? -1 : static_cast<int>(it - names->begin());
}

using GetTheGirlInTheGameTest = LevelsFixture;

// The game scene with the stored level set to `name`; returns its mission once it waits for play.
template <typename Mission>
Mission* StartAt(LevelsFixture& f, const std::string& name) {
    const int index = IndexInList(name);
    EXPECT_GE(index, 0) << name << " is not in the level list";
    // Must come before StartGame, since the test counts on the game starting at the stored index.
    SettingsStore::SetInt(GameController::KEY_LEVEL, index);
    GameController* game = f.StartGame();
    if (!game) return nullptr;
    Mission* mission = nullptr;
    f.runtime.RunUntil(
        [&] {
            // The cast gives null while no level is loaded or when it is of another type, so the
            // wait goes on until a Mission is there and the state is READY.
            mission = game->levelController ? dynamic_cast<Mission*>(game->levelController->lv.get()) : nullptr;
            return mission && GameController::gameState == GameState::READY;
        },
        15.0f);
    return mission;
}

TEST_F(GetTheGirlInTheGameTest, TheBotWinsTheLevelInTheGame) {
    ASSERT_NE(StartAt<GetTheGirlController>(*this, "GetTheGirl_03"), nullptr);
    // Capturing starts before autoplay so that its result line is caught; fetching the text below
    // also gives stdout back.
    testing::internal::CaptureStdout();
    bot::StartAutoplay(1, 5);
    runtime.RunUntil([] { return Application::quitRequested(); }, 120.0f);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("GetTheGirl_03 win"), std::string::npos) << out;
}

TEST_F(GetTheGirlInTheGameTest, OpeningTheGateBeforeTheRockFallsLosesTheLevel) {
    auto* mission = StartAt<GetTheGirlController>(*this, "GetTheGirl_03");
    ASSERT_NE(mission, nullptr);
    auto* gate = mission->gameObject().transform().Find("Gate")->gameObject().GetComponent<GetTheGirlPin>();
    ASSERT_NE(gate, nullptr);
    runtime.RunFor(0.5f);
    // The tap goes in at the pin's place on the screen, as a finger's would, rather than by
    // calling the pin.
    InputDriver(runtime).Tap(bot::GetTheGirlLevelBot::ScreenPointOf(*gate));
    runtime.RunUntil([] { return GameController::gameState == GameState::LOSE; }, 15.0f);
    EXPECT_EQ(GameController::gameState, GameState::LOSE);
    // Ties the loss to the gate: a tap that missed the pin would leave this false even if the
    // level were lost for another reason.
    EXPECT_TRUE(gate->isAnimation);
}

// gtest evaluates the names while registering tests, before a fixture exists, which is why
// TemplatesNamed is static. The template name becomes part of the test name, so it must be unique
// and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(GetTheGirl, ShippedGetTheGirlTest,
                         ::testing::ValuesIn(LevelsFixture::TemplatesNamed("GetTheGirl_")),
                         [](const auto& info) { return info.param; });

}  // namespace
