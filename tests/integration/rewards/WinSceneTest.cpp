// The win popup: the chain of extras in its fixed order, the rewards of its
// two buttons and the stored counters it moves.
#include <functional>
#include <optional>
#include <stdexcept>

#include "game/GameController.h"
#include "integration/rewards/RewardScreens.h"
#include "integration/rewards/RewardsFixture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "rewards/ChestTreasureController.h"
#include "rewards/ChestTreasureItem.h"
#include "rewards/OneTimeOfferController.h"
#include "rewards/ShopItem.h"
#include "rewards/ShopManager.h"
#include "rewards/ShopTutorialController.h"
#include "rewards/popups/PopupContainer.h"
#include "screens/NoAdsPanel.h"
#include "screens/WinScene.h"
#include "services/crosspromo/view/CrossPromoButton.h"

using engine::SettingsStore;

namespace {

// Puts the win screen in one scene with the popups it can open and a 16-item shop. The finished
// counter goes up with the callback given to Show, so a test can tell a win that is still open
// from one that ended twice.
struct WinSceneTest : RewardsFixture {
    ShopManager* shop = nullptr;
    WinScene* win = nullptr;
    OneTimeOfferController* offer = nullptr;
    ShopTutorialController* tutorial = nullptr;
    NoAdsPanel* noAds = nullptr;
    int chestScreensMade = 0;
    // A Ref that turns false once the chest screen is destroyed, which is how a test sees that it
    // is gone.
    engine::Ref<ChestTreasureController> chest;
    int finished = 0;

    void SetUp() override {
        RewardsFixture::SetUp();
        shop = rewards_test::BuildShop(16);
        win = rewards_test::BuildWinScene();
        offer = rewards_test::BuildOneTimeOffer();
        tutorial = rewards_test::BuildShopTutorial();
        noAds = rewards_test::BuildNoAdsPanel();
        // The win screen calls this when a chest screen is due. Counting the calls shows whether
        // one was asked for, and keeping the result lets the helpers tap its chests. A test may
        // put its own factory in its place.
        win->chestTreasureFactory = [this](engine::Transform* parent) {
            ++chestScreensMade;
            chest = rewards_test::BuildChestScreen(9, parent);
            return &chest->gameObject();
        };
        runtime.RunFrames(1);
    }

    void ShowWin() {
        win->Show([this] { ++finished; });
    }
    // The counters of a player who has already won a few levels.
    static void SetCounters(int keys, int unlockCounter, int offerCounter) {
        // An unlock counter of 0 fills the gift box to 1 of 5, or 20%, and 4 brings the free item
        // in this win. An offer counter of 5 brings the offer if no chest screen or free item was
        // shown, and 0 keeps it away. Showing an extra changes its counter, so tests that repeat a
        // win set them again.
        GameController::SharedInstance()->SetChestTreasureKeys(keys);
        GameController::SetTrackLevelShowUnlockShopItem(unlockCounter);
        GameController::SetTrackLevelShowOneTimeOffer(offerCounter);
    }
    bool OfferShown() const { return offer->container->IsShown(); }
    bool TutorialShown() const { return tutorial->container->IsShown(); }
    std::string Percent() const { return win->txtUnlockShopItemPercent->text; }

    // Opens three chests and leaves with the no-thanks button.
    void PlayChestScreenAndLeave() {
        ASSERT_TRUE(chest);
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(Tap(chest->chests[static_cast<size_t>(i)]->chestButton.get()));
        // The no-thanks button comes after 2 s, so the wait has to outlast that. The two frames
        // after the tap let the screen finish and be destroyed.
        runtime.RunFor(2.6f);
        ASSERT_TRUE(Tap(chest->btnNoThanks.get()));
        runtime.RunFrames(2);
    }
    void DeclineTutorial() {
        // The first wait is for the no-thanks button to appear, the one after the tap for the
        // popup to close and the chain to go on.
        runtime.RunFor(2.05f);
        ASSERT_TRUE(Tap(tutorial->btnNoThanks.get()));
        runtime.RunFor(0.35f);
    }
};

}  // namespace

TEST_F(WinSceneTest, FreshInstallFillsTheGiftBoxToTwentyPercentThenOffers) {
    ShowWin();
    EXPECT_TRUE(Shown(win->container->cvGroup.get()));
    EXPECT_EQ(win->txtRewardMultiply->text, "x10");
    // The level reward is 200, and the x10 of the video makes it 2000.
    EXPECT_EQ(win->txtRewardByWatchReardedVideo->text, "2000");
    EXPECT_EQ(win->txtCurrentMoney->text, "1500");
    EXPECT_FALSE(win->TxtCheering->text.empty());
    EXPECT_EQ(Tracked("RewardedVideo_WinScene_Show"), 1);
    EXPECT_EQ(Percent(), "0%");
    EXPECT_FALSE(OfferShown());

    runtime.RunFor(0.5f);
    EXPECT_GT(win->imgGiftBox->fillAmount, 0);
    EXPECT_LT(win->imgGiftBox->fillAmount, 0.2f);
    EXPECT_FALSE(OfferShown());
    // 0.5 + 0.6 s takes the fill past its one second. The offer has to wait for that, which is why
    // it is still closed at the half-way check.
    runtime.RunFor(0.6f);
    EXPECT_EQ(Percent(), "20%");
    EXPECT_FLOAT_EQ(win->imgGiftBox->fillAmount, 0.2f);
    EXPECT_TRUE(OfferShown());
    EXPECT_EQ(GameController::TrackLevelShowOneTimeOffer(), -1);
    EXPECT_EQ(chestScreensMade, 0);

    // The hands clap and the next-level button comes only once the offer is closed.
    runtime.RunFor(3);
    EXPECT_FALSE(Shown(win->btnNextLevel.get()));
    ASSERT_TRUE(Tap(offer->btnNoThanks.get()));
    // The waits add up to 1.9 s. The button is checked at 1.8 s and again at 2.0 s, so a chain
    // that runs early or late by more than 0.1 s fails.
    runtime.RunFor(0.3f + 0.4f + 1.2f - 0.1f);
    EXPECT_FALSE(Shown(win->btnNextLevel.get()));
    runtime.RunFor(0.2f);
    EXPECT_TRUE(Shown(win->btnNextLevel.get()));
    EXPECT_EQ(finished, 0);
}

TEST_F(WinSceneTest, ThreeKeysOpenTheChestScreenTwoDoNot) {
    for (int keys : {2, 3}) {
        SCOPED_TRACE(keys);
        SetCounters(keys, 0, 5);
        chestScreensMade = 0;
        ShowWin();
        const bool chestDue = keys == 3;
        EXPECT_EQ(chestScreensMade, chestDue ? 1 : 0);
        if (chestDue) {
            EXPECT_EQ(GameController::ChestTreasureKeys(), 0);
            runtime.RunFor(1.5f);
            EXPECT_EQ(Percent(), "0%");  // the gift box waits for the chest screen
            PlayChestScreenAndLeave();
            EXPECT_FALSE(chest);  // destroyed once finished
        }
        runtime.RunFor(1.1f);
        EXPECT_EQ(Percent(), "20%");
        // A shown chest screen suppresses the offer, and its counter stays.
        EXPECT_EQ(OfferShown(), !chestDue);
        EXPECT_EQ(GameController::TrackLevelShowOneTimeOffer(), chestDue ? 5 : -1);
        if (OfferShown()) {
            runtime.RunFor(2.1f);
            ASSERT_TRUE(Tap(offer->btnNoThanks.get()));
        }
        runtime.RunFor(3);
    }
}

// A chest screen that cannot be made, whatever its factory throws, is logged
// and skipped: the rest of the win goes on as without a chest.
TEST_F(WinSceneTest, AChestScreenThatThrowsIsSkipped) {
    // One factory throws a standard exception and the other a plain int, so a handler for
    // std::exception alone would not be enough.
    const std::function<engine::GameObject*(engine::Transform*)> factories[] = {
        [](engine::Transform*) -> engine::GameObject* { throw std::runtime_error("no chest today"); },
        [](engine::Transform*) -> engine::GameObject* { throw 7; },
    };
    for (const auto& factory : factories) {
        win->chestTreasureFactory = factory;
        SetCounters(3, 0, 5);
        // Hides the fixture's log for this round, so the count of 1 does not include the message
        // of the round before.
        engine::LogCapture log;
        ShowWin();
        EXPECT_EQ(log.Count("WinScene: the chest treasure could not be shown"), 1);
        runtime.RunFor(1.1f);
        EXPECT_EQ(Percent(), "20%");
        // A chest screen that failed does not count as shown, so the offer is not held back even
        // though three keys were there.
        EXPECT_TRUE(OfferShown());
        runtime.RunFor(2.1f);
        ASSERT_TRUE(Tap(offer->btnNoThanks.get()));
        runtime.RunFor(3);
    }
}

TEST_F(WinSceneTest, ChestAndFreeItemBothShowInOneWinAndTheOfferNot) {
    SetCounters(3, 4, 9);
    ShowWin();
    ASSERT_EQ(chestScreensMade, 1);
    EXPECT_FALSE(TutorialShown());
    PlayChestScreenAndLeave();
    EXPECT_TRUE(TutorialShown());
    EXPECT_EQ(Tracked("RewardedVideo_ShopTutorial_Show"), 1);
    DeclineTutorial();
    EXPECT_EQ(GameController::TrackLevelShowUnlockShopItem(), -1);
    EXPECT_FALSE(OfferShown());
    EXPECT_EQ(GameController::TrackLevelShowOneTimeOffer(), 9);
}

TEST_F(WinSceneTest, DueFreeItemSuppressesTheOfferAndADeclineIsRemembered) {
    // An offer counter of 50 is far past due, which shows that the free item alone holds the offer
    // back and leaves its counter as it was.
    SetCounters(0, 4, 50);
    ShowWin();
    ASSERT_TRUE(TutorialShown());
    ASSERT_TRUE(tutorial->itemToUnlock);
    EXPECT_EQ(tutorial->itemToUnlock->Index(), 0);
    DeclineTutorial();
    EXPECT_EQ(SettingsStore::GetString(WinScene::IGNORE_SHOP_ITEMS_KEY), "[0]");
    EXPECT_FALSE(shop->shopItems[0]->IsUnlocked());
    EXPECT_FALSE(OfferShown());
    EXPECT_EQ(GameController::TrackLevelShowOneTimeOffer(), 50);
    runtime.RunFor(2.1f);
    EXPECT_TRUE(Shown(win->btnNextLevel.get()));
}

TEST_F(WinSceneTest, DecliningEveryItemLeftGrowsTheIgnoreListThenStartsOver) {
    for (int i = 0; i < 13; ++i) shop->UnlockItemFree(*shop->shopItems[static_cast<size_t>(i)]);
    SettingsStore::DeleteKey(WinScene::IGNORE_SHOP_ITEMS_KEY);
    // Each round offers the first locked item missing from the ignore list and adds it on the
    // decline: 13, then 14, then 15. By the fourth round all three locked items are on the list,
    // so it starts over: 13 is offered again and the stored value shrinks to [13].
    const struct {
        int offered;
        const char* storedAfter;
    } rounds[] = {{13, "[13]"}, {14, "[13,14]"}, {15, "[13,14,15]"}, {13, "[13]"}};
    for (const auto& round : rounds) {
        SCOPED_TRACE(round.storedAfter);
        SetCounters(0, 4, 0);
        ShowWin();
        ASSERT_TRUE(TutorialShown());
        EXPECT_EQ(tutorial->itemToUnlock->Index(), round.offered);
        DeclineTutorial();
        EXPECT_EQ(SettingsStore::GetString(WinScene::IGNORE_SHOP_ITEMS_KEY), round.storedAfter);
        runtime.RunFor(2.5f);
    }
}

TEST_F(WinSceneTest, AStoredIgnoreListThatIsNoListCountsAsEmpty) {
    SettingsStore::SetString(WinScene::IGNORE_SHOP_ITEMS_KEY, "{broken");
    SetCounters(0, 4, 0);
    ShowWin();
    ASSERT_TRUE(TutorialShown());
    // Text that does not parse is handled like an empty list, so the first locked item is offered,
    // and the decline then replaces the text with a valid list.
    EXPECT_EQ(tutorial->itemToUnlock->Index(), 0);
    EXPECT_TRUE(log.Contains("IGNORE_SHOP_ITEMS_KEY") || log.Contains("{broken"));
    DeclineTutorial();
    EXPECT_EQ(SettingsStore::GetString(WinScene::IGNORE_SHOP_ITEMS_KEY), "[0]");
}

TEST_F(WinSceneTest, WatchedVideoPaysTwoThousandAndCloses) {
    SetCounters(0, 0, 0);
    sdk->rewardedAvailable = true;
    ShowWin();
    // The tap comes while the gift box is still filling, so the video interrupts the chain of
    // extras.
    runtime.RunFor(0.4f);
    ASSERT_TRUE(Tap(win->btnWatchRewardVideo.get()));
    EXPECT_EQ(sdk->rewardedShows, 1);
    EXPECT_FALSE(win->btnWatchRewardVideo->interactable);
    EXPECT_EQ(Tracked("RewardedVideo_WinScene_Click"), 1);
    FinishVideo(true);
    // The reward is not credited as the video closes but within the next 1.5 s, as 1500 + 2000 =
    // 3500; the callback follows later still.
    EXPECT_EQ(GameController::Gem(), 1500);
    runtime.RunFor(1.5f);
    EXPECT_EQ(GameController::Gem(), 3500);
    EXPECT_EQ(win->txtCurrentMoney->text, "3500");
    EXPECT_EQ(finished, 0);
    runtime.RunFor(1.0f + 0.35f);
    EXPECT_EQ(finished, 1);
    // The extra 3 s would expose a leftover part of the chain ending the win a second time.
    runtime.RunFor(3);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(Shown(win->container->cvGroup.get()));
}

TEST_F(WinSceneTest, FailedOrMissingVideoChangesNothingButTheButtons) {
    SetCounters(0, 0, 0);
    ShowWin();
    // No extra popup is due with these counters, so 4 s covers the fill and the clapping, and the
    // next-level button is up before a video is tried.
    runtime.RunFor(4);
    ASSERT_TRUE(Shown(win->btnNextLevel.get()));

    // No video loaded: the notice, and no request.
    ASSERT_TRUE(Tap(win->btnWatchRewardVideo.get()));
    EXPECT_TRUE(noAds->container->IsShown());
    EXPECT_EQ(sdk->rewardedShows, 0);
    EXPECT_TRUE(Shown(win->btnNextLevel.get()));
    ASSERT_TRUE(Tap(noAds->btnClose.get()));
    runtime.RunFor(0.4f);

    // A video closed before its reward: both buttons back, no coins.
    sdk->rewardedAvailable = true;
    ASSERT_TRUE(Tap(win->btnWatchRewardVideo.get()));
    EXPECT_FALSE(Shown(win->btnNextLevel.get()));
    FinishVideo(false);
    EXPECT_TRUE(win->btnWatchRewardVideo->interactable);
    EXPECT_TRUE(Shown(win->btnNextLevel.get()));
    // A paid video ends the win within 1.5 + 1.35 = 2.85 s, so 3 s is long enough to show that
    // this one neither pays nor closes.
    runtime.RunFor(3);
    EXPECT_EQ(GameController::Gem(), 1500);
    EXPECT_EQ(finished, 0);
}

TEST_F(WinSceneTest, NextLevelCountsThePerLevelRewardWithoutPayingIt) {
    SetCounters(0, 0, 0);
    sdk->rewardedAvailable = true;
    ShowWin();
    runtime.RunUntil([&] { return Shown(win->btnNextLevel.get()); }, 5);
    ASSERT_TRUE(Tap(win->btnNextLevel.get()));
    EXPECT_FALSE(Shown(win->btnNextLevel.get()));
    // Too late for the video: its button no longer clicks.
    EXPECT_FALSE(Tap(win->btnWatchRewardVideo.get()));
    EXPECT_EQ(sdk->rewardedShows, 0);
    runtime.RunFor(1.6f);
    // The text counts up to 1500 + 200 while the balance stays put. Crediting the 200 here as well
    // would pay it twice.
    EXPECT_EQ(win->txtCurrentMoney->text, "1700");
    EXPECT_EQ(GameController::Gem(), 1500);  // the game controller's next level pays it
    runtime.RunFor(0.9f + 0.35f);
    EXPECT_EQ(finished, 1);
}

TEST_F(WinSceneTest, CrossPromotionButtonStaysHiddenWhileNothingIsPromoted) {
    ASSERT_NE(win->crossPromo().button, nullptr);
    ShowWin();
    runtime.RunFor(0.5f);
    EXPECT_FALSE(win->crossPromo().button->cvGroup->blocksRaycasts);
}

TEST_F(WinSceneTest, PercentTextRoundsTheFloatProductUp) {
    // The rounding up has to work on the product as a float. 1.0f / 5 is slightly more than 0.2,
    // and multiplied by 100 in float it rounds to exactly 20; in double it would stay just above
    // 20 and give 21%. The thirds do round up: 33.3 to 34 and 66.7 to 67.
    const struct {
        float value;
        const char* text;
    } cases[] = {{0, "0%"}, {1.0f / 5, "20%"}, {1.0f / 3, "34%"}, {2.0f / 3, "67%"}, {1, "100%"}};
    for (const auto& c : cases) EXPECT_EQ(WinScene::PercentText(c.value), c.text) << c.value;
}
