// Start-up as a player meets it: the loading overlay, the gate, the first
// level and the values a fresh install begins with.
#include <gtest/gtest.h>

#include "game/GameController.h"
#include "game/LevelController.h"
#include "game/LevelMission.h"
#include "platform/render/Camera.h"
#include "platform/storage/SettingsStore.h"
#include "screens/CameraController.h"
#include "screens/GameScene.h"
#include "support/GameFixture.h"

using engine::SettingsStore;
using testsupport::GameFixture;
using testsupport::GameHarness;

// Boots the game and checks what the player first gets: the stored defaults, the HUD texts, the
// first level and the moment the gate lets it load. Boot stops while gameState is still NONE, and
// BootToReady goes on until the level is there. Values that a test wants start-up to find are
// therefore stored before either call.
class StartUpFresh : public GameFixture {};

TEST_F(StartUpFresh, FreshInstallStartsOnLevelOneWithDefaultProgress) {
    H().BootToReady();
    EXPECT_EQ(GameController::Level(), 0);
    EXPECT_EQ(GameController::Gem(), 1500);
    EXPECT_EQ(GameController::ChestTreasureKeys(), 0);
    EXPECT_EQ(GameController::TrackLevelShowOneTimeOffer(), 2);
    EXPECT_EQ(GameController::TrackLevelShowUnlockShopItem(), 0);
    // The stored level counts from 0 and the texts from 1, so level 0 reads "LEVEL 1" and the
    // progress bar runs from 1 to 2.
    EXPECT_EQ(H().TextAt("Game/HUD/TopBar/TxtLevel"), "LEVEL 1");
    EXPECT_EQ(H().TextAt("Game/HUD/TopBar/GemPanel/TxtGem"), "1500");
    EXPECT_EQ(H().TextAt("Game/HUD/TopBar/LevelProgress/TxtCurrentLevel"), "1");
    EXPECT_EQ(H().TextAt("Game/HUD/TopBar/LevelProgress/TxtNextLevel"), "2");
    EXPECT_EQ(H().hud().NumberOfEnabledKeys(), 0);
    ASSERT_NE(H().Mission(), nullptr);
    EXPECT_EQ(H().Mission()->LevelQuestion, "Question L000");
    // The camera takes the level's colour at once.
    const engine::Color sky = CameraController::SharedInstance->myCamera->backgroundColor;
    EXPECT_NEAR(sky.r, 1.0f, 1e-3f);
    // Colour bytes scaled to 0..1: 0xE8 is 232, and 232 / 255 is about 0.910. One byte step is
    // about 0.004, so the tolerance of 0.001 still tells neighbouring values apart.
    EXPECT_NEAR(sky.g, 0xE8 / 255.0f, 1e-3f);
    EXPECT_NEAR(sky.b, 0xA3 / 255.0f, 1e-3f);
    EXPECT_TRUE(H().IsActive("Game/StartScene/Container"));
    EXPECT_FALSE(H().IsActive("Game/HUD/BottomBar/BtnResetLevel"));
}

namespace {
class StartUp : public GameFixture {};

struct GateCase {
    const char* name;
    float answerAt;  // seconds after the first frame; < 0: the A/B test never answers
    float expected;  // gate time after the first frame
};
}  // namespace

TEST_F(StartUp, GateFiresOnceBetweenTwoAndFiveSeconds) {
    // An early answer still waits for the 2 s minimum, one at 3.25 s opens the gate shortly after
    // it, and without an answer the gate opens at 5 s.
    const GateCase cases[] = {{"answer at once", 0, 2.0f}, {"answer at 3.25 s", 3.25f, 3.3f}, {"no answer", -1, 5.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameHarness::Options options;
        options.levels = GameHarness::TestLevels(3);
        // The default options answer at once, so only the other two cases drop the values.
        if (c.answerAt != 0) options.remoteValues.reset();
        Recreate(options);
        H().Boot();
        EXPECT_TRUE(H().IsActive("Game/Services/LoadingCanvas"));
        if (c.answerAt > 0) {
            H().runtime().RunUntil([&] { return H().runtime().time().time - H().FirstFrameTime() >= c.answerAt; }, 4);
            // The answer takes two steps, the dependency check and then the fetch. A fetch without
            // values is an answer too.
            H().remoteConfig->CompleteDependencyCheck(engine::DependencyStatus::Available);
            H().remoteConfig->SucceedFetch({});
        }
        H().runtime().RunUntil([] { return GameController::gameState != GameState::NONE; }, 6);
        const double at = H().runtime().time().time - H().FirstFrameTime();
        // The gate can only open on a frame, so one frame at 60 per second is allowed either way.
        EXPECT_NEAR(at, c.expected, 1.0 / 60 + 1e-3);
        EXPECT_EQ(H().runtime().scene().Find("Game/Services/LoadingCanvas"), nullptr);
        // Six more seconds carry every case past the 5 s limit, where a gate that had already
        // opened could fire a second time.
        H().runtime().RunFor(6);
        EXPECT_EQ(H().log.Count("LOAD LEVEL:"), 1);
    }
}

TEST_F(StartUp, CountersLeftAtMinusOneAreRepairedOnTheFirstFrame) {
    SettingsStore::SetInt(GameController::KEY_TRACK_UNLOCK, -1);
    SettingsStore::SetInt(GameController::KEY_TRACK_OFFER, -1);
    H().Boot();
    // No level has been loaded yet, so the repair does not depend on the gate. Both counters
    // become 0, which for the offer differs from the 2 of a fresh install.
    EXPECT_EQ(GameController::gameState, GameState::NONE);
    EXPECT_EQ(GameController::TrackLevelShowUnlockShopItem(), 0);
    EXPECT_EQ(GameController::TrackLevelShowOneTimeOffer(), 0);
}

TEST_F(StartUp, NegativeStoredLevelIsRepairedToTheFirstLevel) {
    SettingsStore::SetInt(GameController::KEY_LEVEL, -1);
    H().BootToReady();
    EXPECT_EQ(GameController::Level(), 0);
    EXPECT_TRUE(H().log.Contains("Stored level -1 is negative"));
    // The level that loads shows that the repaired number is also the one used to pick it.
    ASSERT_NE(H().Mission(), nullptr);
    EXPECT_EQ(H().Mission()->LevelQuestion, "Question L000");
}
