// The win path in the shipped scene, driven by taps: the smile icon, the win
// screen and its chain of extras, the next-level button and the tenfold video
// reward, the chest screen at three keys, the cross-promotion while offline.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/GameController.h"
#include "game/LevelMission.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiTestDriver.h"
#include "rewards/ChestTreasureController.h"
#include "rewards/ChestTreasureItem.h"
#include "rewards/OneTimeOfferController.h"
#include "rewards/ShopAvatar.h"
#include "rewards/ShopItem.h"
#include "rewards/ShopManager.h"
#include "rewards/ShopTutorialController.h"
#include "rewards/popups/PopupContainer.h"
#include "screens/GameScene.h"
#include "screens/WinScene.h"
#include "services/crosspromo/VexaCrossPromo.h"
#include "services/crosspromo/view/CrossPromoButton.h"
#include "support/GameFixture.h"

using engine::SettingsStore;
using testsupport::GameFixture;
using testsupport::GameHarness;

namespace {

constexpr const char* kWinBody = "Game/WinScene/Body";
constexpr const char* kNextLevel = "Game/WinScene/Body/Panel/BtnNextLevel";
constexpr const char* kWatchVideo = "Game/WinScene/Body/Panel/BtnWatchRewardVideo";

class WinPathInScene : public GameFixture {
protected:
    // Counters of a player past the fresh-install offer, so the win screen
    // shows only what a test asks for.
    static void SetStoredCounters(int keys, int unlockCounter, int offerCounter) {
        SettingsStore::SetInt(GameController::KEY_CHEST_KEYS, keys);
        SettingsStore::SetInt(GameController::KEY_TRACK_UNLOCK, unlockCounter);
        SettingsStore::SetInt(GameController::KEY_TRACK_OFFER, offerCounter);
    }

    // Boots to the first level, collects a key when asked and wins it.
    void WinFirstLevel(bool collectKey = false) {
        ASSERT_NO_FATAL_FAILURE(H().BootToReady());
        H().Mission()->StartLevel();
        if (collectKey) {
            GameScene& hud = H().hud();
            engine::GameObject* slot = hud.GetNextChestTreasureKey();
            ASSERT_NE(slot, nullptr);
            hud.StartRoutine(hud.ShowCollectedChestTreasureKeyWithAnimation(slot));
            H().runtime().RunFor(2.0f);
        }
        H().Mission()->FinishLevel(true);
    }

    WinScene& Win() { return *H().runtime().scene().Find("Game/WinScene")->GetComponent<WinScene>(); }
    ChestTreasureController* ChestScreen() { return H().runtime().scene().FindObjectOfType<ChestTreasureController>(); }
    bool ChestScreenShown() {
        ChestTreasureController* chest = ChestScreen();
        return chest && chest->container && chest->container->activeInHierarchy();
    }
    bool TutorialShown() {
        auto* tutorial = H().runtime().scene().FindObjectOfType<ShopTutorialController>();
        return tutorial && tutorial->container->IsShown();
    }
    bool OfferShown() {
        auto* offer = H().runtime().scene().FindObjectOfType<OneTimeOfferController>();
        return offer && offer->container->IsShown();
    }
    bool WaitFor(const std::string& path, float seconds) {
        H().runtime().RunUntil([&] { return H().IsActive(path); }, seconds);
        return H().IsActive(path);
    }
    bool TapThroughInput(const std::string& path) {
        return engine::UiTestDriver::ClickThroughInput(path, H().runtime());
    }
};

}  // namespace

TEST_F(WinPathInScene, WinScreenFollowsTheSmileAndItsNextLevelButtonPaysTheLevelReward) {
    SetStoredCounters(0, 0, 0);
    WinFirstLevel();
    H().runtime().RunFor(1.0f);
    EXPECT_TRUE(H().IsActive("Game/HUD/IconSmile"));
    EXPECT_FALSE(H().IsActive(kWinBody));
    ASSERT_TRUE(WaitFor(kWinBody, 1.5f));
    EXPECT_FALSE(H().IsActive(kNextLevel));  // not before the clapping hands
    EXPECT_EQ(H().TextAt("Game/WinScene/Body/Panel/TxtCurrentMoney"), "1500");
    EXPECT_NE(H().TextAt("Game/WinScene/Body/Panel/TxtCheering"), "");
    // The gift box fills from 0 of 5 won levels to 1 of 5 over a second.
    EXPECT_EQ(H().TextAt("Game/WinScene/Body/Panel/TxtUnlockShopItemPercent"), "0%");
    H().runtime().RunFor(1.1f);
    EXPECT_EQ(H().TextAt("Game/WinScene/Body/Panel/TxtUnlockShopItemPercent"), "20%");

    ASSERT_TRUE(WaitFor(kNextLevel, 4));
    EXPECT_FALSE(OfferShown());
    EXPECT_FALSE(TutorialShown());
    ASSERT_TRUE(TapThroughInput(kNextLevel));
    EXPECT_FALSE(H().IsActive(kNextLevel));
    H().runtime().RunFor(2.0f);
    // The coins only count up on the win screen; the next level pays them.
    EXPECT_EQ(H().TextAt("Game/WinScene/Body/Panel/TxtCurrentMoney"), "1700");
    EXPECT_EQ(GameController::Gem(), 1500);
    EXPECT_EQ(GameController::Level(), 0);
    ASSERT_TRUE(H().RunUntilReady(3));
    EXPECT_EQ(GameController::Level(), 1);
    EXPECT_EQ(GameController::Gem(), 1700);
    EXPECT_EQ(H().TextAt("Game/HUD/TopBar/GemPanel/TxtGem"), "1700");
    EXPECT_EQ(H().Mission()->LevelQuestion, "Question L001");
    H().runtime().RunFor(1.0f);
    EXPECT_FALSE(H().IsActive(kWinBody));
}

TEST_F(WinPathInScene, RewardedVideoOnTheWinScreenPaysTenTimesTheLevelReward) {
    GameHarness::Options options;
    options.levels = GameHarness::TestLevels(3);
    options.rewardedVideoAvailable = true;
    Recreate(options);
    SetStoredCounters(0, 0, 0);
    WinFirstLevel();
    ASSERT_TRUE(WaitFor(kWatchVideo, 3));
    EXPECT_EQ(H().TextAt("Game/WinScene/Body/Panel/BtnWatchRewardVideo/TxtMultiply"), "x10");
    ASSERT_TRUE(TapThroughInput(kWatchVideo));
    EXPECT_EQ(H().ads->rewardedShows, 1);
    EXPECT_FALSE(H().Click(kWatchVideo));  // one video per win
    H().ads->RaiseRewardedRewarded();
    H().ads->RaiseRewardedClosed();
    H().runtime().RunUntil([] { return GameController::Gem() != 1500; }, 3);
    EXPECT_EQ(GameController::Gem(), 3500);
    EXPECT_EQ(GameController::Level(), 0);
    // The win screen closes by itself and the next level adds its own reward.
    ASSERT_TRUE(H().RunUntilReady(4));
    EXPECT_EQ(GameController::Level(), 1);
    EXPECT_EQ(GameController::Gem(), 3700);
}

TEST_F(WinPathInScene, ThirdKeyOpensTheChestScreenFirstAndItSuppressesTheOffer) {
    // Two stored keys, the free item due and the offer due: the chest screen,
    // then the free item; the offer stays away because both showed.
    SetStoredCounters(2, 4, 5);
    WinFirstLevel(true);
    EXPECT_EQ(GameController::ChestTreasureKeys(), 3);
    H().runtime().RunUntil([&] { return ChestScreenShown(); }, 3);
    ASSERT_TRUE(ChestScreenShown());
    EXPECT_FALSE(TutorialShown());
    EXPECT_FALSE(H().IsActive(kNextLevel));
    EXPECT_EQ(GameController::ChestTreasureKeys(), 0);  // spent by opening the screen

    ChestTreasureController& chest = *ChestScreen();
    int paid = 0, opened = 0;
    const int before = GameController::Gem();
    for (const auto& item : chest.chests) {
        if (opened == ChestTreasureController::CHANCES) break;
        ASSERT_TRUE(H().Click(item->gameObject().Path()));
        H().runtime().RunFor(0.1f);
        ++opened;
        if (item->Money() > 0) paid += item->Money();
    }
    EXPECT_EQ(chest.chances, 0);
    H().runtime().RunFor(3.0f);  // chests open, coins fly, no-thanks comes after 2 s
    EXPECT_EQ(GameController::Gem(), before + paid);
    ASSERT_TRUE(chest.btnNoThanks->gameObject().activeInHierarchy());
    ASSERT_TRUE(H().Click(chest.btnNoThanks->gameObject().Path()));
    H().runtime().RunFor(0.5f);
    EXPECT_FALSE(ChestScreenShown());

    H().runtime().RunUntil([&] { return TutorialShown(); }, 2);
    ASSERT_TRUE(TutorialShown());
    auto& tutorial = *H().runtime().scene().FindObjectOfType<ShopTutorialController>();
    H().runtime().RunUntil([&] { return tutorial.btnNoThanks->gameObject().activeInHierarchy(); }, 3);
    ASSERT_TRUE(H().Click(tutorial.btnNoThanks->gameObject().Path()));
    ASSERT_TRUE(WaitFor(kNextLevel, 5));
    EXPECT_FALSE(OfferShown());
    EXPECT_EQ(GameController::TrackLevelShowOneTimeOffer(), 5);

    ASSERT_TRUE(TapThroughInput(kNextLevel));
    ASSERT_TRUE(H().RunUntilReady(4));
    EXPECT_EQ(GameController::Gem(), before + paid + 200);
    EXPECT_EQ(H().hud().NumberOfEnabledKeys(), 0);
}

TEST_F(WinPathInScene, SecondKeyLeavesTheChestScreenShut) {
    SetStoredCounters(1, 0, 0);
    WinFirstLevel(true);
    EXPECT_EQ(GameController::ChestTreasureKeys(), 2);
    ASSERT_TRUE(WaitFor(kNextLevel, 5));
    EXPECT_EQ(ChestScreen(), nullptr);
    EXPECT_EQ(GameController::ChestTreasureKeys(), 2);
    ASSERT_TRUE(H().PassWinScreen());
    EXPECT_EQ(H().hud().NumberOfEnabledKeys(), 2);
}

TEST_F(WinPathInScene, CrossPromotionButtonStaysHiddenWhileItsServerIsUnreachable) {
    SetStoredCounters(0, 0, 0);
    WinFirstLevel();
    ASSERT_TRUE(WaitFor(kWinBody, 3));
    WinScene& win = Win();
    ASSERT_NE(win.crossPromo().button, nullptr);
    ASSERT_TRUE(WaitFor(kNextLevel, 4));
    H().runtime().RunFor(2.0f);
    EXPECT_FALSE(win.crossPromo().button->cvGroup->blocksRaycasts);
    EXPECT_EQ(win.crossPromo().button->txtGameName->text, "");
    EXPECT_FALSE(H().Click("Game/WinScene/Body/Panel/CrossPromo/CrossPromo/BtnCrossPromo"));
    ASSERT_TRUE(H().PassWinScreen());
}

TEST_F(WinPathInScene, HudShopButtonOpensTheShopAndTheHudAvatarShowsTheSelection) {
    ASSERT_NO_FATAL_FAILURE(H().BootToReady());
    auto* avatar = H().runtime().scene().Find("Game/HUD/TopBar/BtnShop/Avatar")->GetComponent<ShopAvatar>();
    EXPECT_EQ(avatar->shownIndex(), -1);  // nothing unlocked: the gift box shows
    EXPECT_TRUE(H().IsActive("Game/HUD/TopBar/BtnShop/Icon"));

    EXPECT_FALSE(H().IsActive("Game/Shop/Content"));
    ASSERT_TRUE(TapThroughInput("Game/HUD/TopBar/BtnShop"));
    H().runtime().RunFor(0.5f);
    ASSERT_TRUE(H().IsActive("Game/Shop/Content"));
    ShopManager* shop = ShopManager::Existing();
    ASSERT_NE(shop, nullptr);
    ASSERT_GE(shop->shopItems.size(), 12u);
    shop->UnlockItemFree(*shop->shopItems[3]);
    EXPECT_EQ(avatar->shownIndex(), 3);
    EXPECT_FALSE(H().IsActive("Game/HUD/TopBar/BtnShop/Icon"));
    ASSERT_TRUE(TapThroughInput("Game/Shop/Content/BtnHome"));
    H().runtime().RunFor(0.5f);
    EXPECT_FALSE(H().IsActive("Game/Shop/Content"));

    // The selection and the avatar come back after a restart.
    H().Restart();
    ASSERT_NO_FATAL_FAILURE(H().BootToReady());
    avatar = H().runtime().scene().Find("Game/HUD/TopBar/BtnShop/Avatar")->GetComponent<ShopAvatar>();
    EXPECT_EQ(avatar->shownIndex(), 3);
}

TEST_F(WinPathInScene, CrossPromotionButtonCarriesTheGameNameWhileAVideoPlays) {
    SetStoredCounters(0, 0, 0);
    WinFirstLevel();
    ASSERT_TRUE(WaitFor(kWinBody, 3));
    WinScene& win = Win();
    ASSERT_NE(win.crossPromo().button, nullptr);
    // What the view reports once a cached video is prepared and plays.
    auto asset = std::make_shared<AssetModel>();
    asset->game = GameToPromote{.name = "Garden Sorter", .bundle_id = "app.example.gardensorter"};
    VexaCrossPromo::Callback().ShownEvent(asset);
    EXPECT_TRUE(win.crossPromo().button->cvGroup->blocksRaycasts);
    EXPECT_EQ(win.crossPromo().button->txtGameName->text, "Garden Sorter");

    ASSERT_TRUE(H().PassWinScreen());
    EXPECT_FALSE(win.crossPromo().button->cvGroup->blocksRaycasts);
    // A late report after the screen closed shows nothing.
    VexaCrossPromo::Callback().ShownEvent(asset);
    EXPECT_FALSE(win.crossPromo().button->cvGroup->blocksRaycasts);
}

TEST_F(WinPathInScene, NextOfferOpensWithoutTheLastOnesCelebration) {
    WinFirstLevel();  // a fresh install's counter brings the offer on the first win
    auto* offer = H().runtime().scene().FindObjectOfType<OneTimeOfferController>();
    ASSERT_NE(offer, nullptr);
    const std::string buy = offer->btnGoodOffer->gameObject().Path();  // 500 to 1199 coins: affordable
    ASSERT_TRUE(WaitFor(buy, 8));
    ASSERT_TRUE(TapThroughInput(buy));
    EXPECT_TRUE(offer->unlockSuccessParticle->activeInHierarchy());
    ASSERT_TRUE(H().PassWinScreen());

    // The next time the win screen opens the offer.
    offer->Show(nullptr);
    H().runtime().RunFor(0.5f);
    ASSERT_TRUE(OfferShown());
    EXPECT_FALSE(offer->unlockSuccessParticle->activeInHierarchy());
    EXPECT_TRUE(H().IsActive(buy));
}
