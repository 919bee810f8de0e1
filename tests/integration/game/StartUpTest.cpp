// Start-up as a player meets it: the loading overlay, the gate, the first
// level and the values a fresh install begins with.
#include <gtest/gtest.h>

#include "game/GameController.h"
#include "game/LevelController.h"
#include "platform/storage/SettingsStore.h"
#include "screens/GameScene.h"
#include "support/GameFixture.h"

using testsupport::GameFixture;
using testsupport::GameHarness;

TEST_F(GameFixture, FreshInstallStartsOnLevelOneWithDefaultProgress) {
    H().BootToReady();
    EXPECT_EQ(GameController::Level(), 0);
    EXPECT_EQ(GameController::Gem(), 1500);
    EXPECT_EQ(GameController::ChestTreasureKeys(), 0);
    EXPECT_EQ(GameController::TrackLevelShowOneTimeOffer(), 2);
    EXPECT_EQ(GameController::TrackLevelShowUnlockShopItem(), 0);
    EXPECT_EQ(H().TextAt("Game/HUD/TopBar/TxtLevel"), "LEVEL 1");
    EXPECT_EQ(H().TextAt("Game/HUD/TopBar/GemPanel/TxtGem"), "1500");
    EXPECT_EQ(H().hud().NumberOfEnabledKeys(), 0);
    ASSERT_NE(H().Mission(), nullptr);
    EXPECT_EQ(H().Mission()->LevelQuestion, "Question L000");
    EXPECT_TRUE(H().IsActive("Game/StartScene/Container"));
    EXPECT_FALSE(H().IsActive("Game/HUD/BottomBar/BtnResetLevel"));
}
