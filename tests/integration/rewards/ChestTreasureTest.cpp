// The chest-treasure screen: keys, prizes, the video for more keys and the
// ways out.
#include <numeric>

#include "game/GameController.h"
#include "integration/rewards/RewardScreens.h"
#include "integration/rewards/RewardsFixture.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "rewards/ChestTreasureController.h"
#include "rewards/ChestTreasureItem.h"
#include "rewards/ShopItem.h"
#include "rewards/ShopItemPicture.h"
#include "rewards/ShopManager.h"
#include "rewards/popups/PopupContainer.h"
#include "screens/NoAdsPanel.h"

namespace {

// Opens the chest screen over a 16-item shop, taps chests and checks keys, prizes, unlocks and
// buttons. Open stores three keys, which Show turns into chances; a tap spends one, and the prize
// follows once the opening has run. When the chances are gone, the screen offers a video for three
// more or, if no chest is left, only a way out. Leaving calls the callback that counts finished.
// The delays run on game time, so a check depends on the RunFor calls before it.
struct ChestTreasureTest : RewardsFixture {
    ShopManager* shop = nullptr;
    ChestTreasureController* chest = nullptr;
    int finished = 0;

    // Items are unlocked from the front, so the locked ones are the last in the shop: the default
    // leaves all 16 locked, and 0 leaves none. The keys are stored before Show, because Show takes
    // them over and sets the stored count to 0.
    void Open(int chestCount, int lockedItems = 16) {
        shop = rewards_test::BuildShop(16);
        for (int i = 0; i < 16 - lockedItems; ++i) shop->UnlockItemFree(*shop->shopItems[static_cast<size_t>(i)]);
        chest = rewards_test::BuildChestScreen(chestCount);
        runtime.RunFrames(1);
        GameController::SharedInstance()->SetChestTreasureKeys(3);
        chest->Show([this] { ++finished; });
    }
    ChestTreasureItem& Chest(int i) const { return *chest->chests[static_cast<size_t>(i)]; }
    // Counts the icons on screen and not chances, so that a test can check one against the other.
    int KeysShown() const {
        int n = 0;
        for (const auto& key : chest->goKeys) n += Shown(key.get()) ? 1 : 0;
        return n;
    }
    // Indices of the chests with coins (all but the item chest), in screen order.
    std::vector<int> CoinChests() const {
        std::vector<int> out;
        for (int i = 0; i < static_cast<int>(chest->chests.size()); ++i)
            if (Chest(i).Money() != -1) out.push_back(i);
        return out;
    }
};

}  // namespace

TEST_F(ChestTreasureTest, ShowingSpendsTheStoredKeysAndHidesExactlyOneItem) {
    Open(9);
    EXPECT_EQ(GameController::ChestTreasureKeys(), 0);
    EXPECT_EQ(chest->chances, 3);
    EXPECT_EQ(KeysShown(), 3);
    EXPECT_EQ(chest->txtGems->text, "1500");
    EXPECT_FALSE(Shown(chest->btnWatchRewardVideo.get()));
    EXPECT_FALSE(Shown(chest->btnNoThanks.get()));
    EXPECT_FALSE(Shown(chest->btnClose.get()));
    int itemChests = 0;
    for (const auto& c : chest->chests) {
        // A Money of -1 marks the chest that holds the item; GetShopItem is then set.
        if (c->Money() == -1) {
            ++itemChests;
            ASSERT_NE(c->GetShopItem(), nullptr);
            EXPECT_FALSE(c->GetShopItem()->IsUnlocked());
        } else {
            // The amounts vary from 10 to 29, so tests that follow a payment read Money() and do
            // not expect a fixed figure.
            EXPECT_GE(c->Money(), 10);
            EXPECT_LT(c->Money(), 30);
        }
    }
    EXPECT_EQ(itemChests, 1);
    // The preview is the same item's picture.
    ASSERT_NE(chest->bestRewardPicture(), nullptr);
    // The two pictures are compared by design, which ties the preview to the hidden item without
    // asking for the same object.
    EXPECT_EQ(chest->bestRewardPicture()->GetComponent<ShopItemPicture>()->design,
              chest->ItemChest()->GetShopItem()->shopItemGo->GetComponent<ShopItemPicture>()->design);
}

TEST_F(ChestTreasureTest, WithEverythingUnlockedAllChestsHoldCoinsAndThePreviewIsACoin) {
    Open(9, 0);
    EXPECT_EQ(chest->ItemChest(), nullptr);
    for (const auto& c : chest->chests) {
        EXPECT_GE(c->Money(), 10);
        EXPECT_LT(c->Money(), 30);
    }
    EXPECT_EQ(chest->imgBestReward->shape, engine::Shape::Coin);
    // The shape alone would also pass on a fully transparent image.
    EXPECT_GT(chest->imgBestReward->color.a, 0);
    EXPECT_EQ(chest->bestRewardPicture(), nullptr);
}

TEST_F(ChestTreasureTest, OverlappingOpeningsAllPayAndAFourthTapIsIgnored) {
    Open(9);
    const auto coins = CoinChests();
    // Three chests use up the keys and the fourth is the one that must stay shut. Nine chests with
    // one item leave eight with coins.
    ASSERT_GE(coins.size(), 4u);
    const int a = coins[0], b = coins[1], c = coins[2], d = coins[3];
    // The starting balance plus the three prizes: with 12, 20 and 25 coins this would be 1557.
    const int expected = 1500 + Chest(a).Money() + Chest(b).Money() + Chest(c).Money();
    // Three taps in quick succession: the coins of one are still flying when the next opens.
    ASSERT_TRUE(Tap(Chest(a).chestButton.get()));
    runtime.RunFor(0.2f);
    ASSERT_TRUE(Tap(Chest(b).chestButton.get()));
    runtime.RunFor(0.2f);
    ASSERT_TRUE(Tap(Chest(c).chestButton.get()));
    // No time has passed since the third tap, so a key is spent by the tap itself and not when the
    // opening ends.
    EXPECT_EQ(chest->chances, 0);
    EXPECT_EQ(KeysShown(), 0);
    EXPECT_FALSE(Shown(chest->keysParent.get()));
    // An opened chest cannot be tapped again, and without keys nothing opens.
    EXPECT_FALSE(Tap(Chest(a).chestButton.get()));
    // The result of the tap is left open; what counts is that the chest stays closed.
    Tap(Chest(d).chestButton.get());
    EXPECT_FALSE(Chest(d).isOpened);
    EXPECT_EQ(chest->unlockedItems, 3);

    runtime.RunFor(2.5f);
    // By now the coins of all three chests have landed. A payment lost to the overlap would show
    // as a lower balance.
    EXPECT_EQ(GameController::Gem(), expected);
    EXPECT_EQ(chest->txtGems->text, std::to_string(expected));
    EXPECT_EQ(Chest(a).txtWinMoney->text, std::to_string(Chest(a).Money()));
}

TEST_F(ChestTreasureTest, TheItemChestUnlocksAtOnceEvenWhenThePlayerLeaves) {
    Open(9);
    ChestTreasureItem* itemChest = chest->ItemChest();
    ASSERT_NE(itemChest, nullptr);
    ShopItem* item = itemChest->GetShopItem();
    ASSERT_TRUE(Tap(itemChest->chestButton.get()));
    // Long enough for one opening. The item must be unlocked and selected by then, not only when
    // the screen is left.
    runtime.RunFor(0.55f);
    EXPECT_TRUE(item->IsUnlocked());
    EXPECT_EQ(ShopManager::CurrentItemIndex(), item->Index());
    EXPECT_TRUE(Shown(itemChest->shopItemGroup.get()));
    EXPECT_NE(itemChest->imgShopItem->gameObject().GetComponentInChildren<ShopItemPicture>(), nullptr);

    // The other two keys have to go as well, since the no-thanks button comes only when none is
    // left.
    Tap(Chest(CoinChests()[0]).chestButton.get());
    Tap(Chest(CoinChests()[1]).chestButton.get());
    // Covers the last opening, about half a second, and the 2 s wait for the button after it.
    runtime.RunFor(2.6f);
    ASSERT_TRUE(Tap(chest->btnNoThanks.get()));
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(Shown(chest->container.get()));
    EXPECT_TRUE(item->IsUnlocked());
}

TEST_F(ChestTreasureTest, SpentKeysOfferAVideoAndNoThanksOnlyTwoSecondsLater) {
    Open(9);
    sdk->rewardedAvailable = true;
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Tap(Chest(i).chestButton.get()));
    runtime.RunFor(0.55f);
    // Every opening that completed after the last key tracks the offer.
    EXPECT_EQ(Tracked("RewardedVideo_ChestTreasure_Show"), 3);
    EXPECT_TRUE(Shown(chest->btnWatchRewardVideo.get()));
    EXPECT_FALSE(Shown(chest->btnNoThanks.get()));

    // Tapping the video within the 2 s cancels the no-thanks button; a failed
    // video brings both back.
    ASSERT_TRUE(Tap(chest->btnWatchRewardVideo.get()));
    EXPECT_EQ(Tracked("RewardedVideo_ChestTreasure_Click"), 1);
    // Longer than the 2 s wait, so a timer that had not been cancelled would have shown the button
    // by now.
    runtime.RunFor(2.5f);
    EXPECT_FALSE(Shown(chest->btnNoThanks.get()));
    FinishVideo(false);
    EXPECT_TRUE(Shown(chest->btnWatchRewardVideo.get()));
    // After the failure the button is back at once, without another 2 s.
    EXPECT_TRUE(Shown(chest->btnNoThanks.get()));
    EXPECT_EQ(chest->chances, 0);

    // A watched video gives three more keys.
    ASSERT_TRUE(Tap(chest->btnWatchRewardVideo.get()));
    FinishVideo(true);
    EXPECT_EQ(chest->chances, 3);
    EXPECT_EQ(KeysShown(), 3);
    EXPECT_TRUE(Shown(chest->keysParent.get()));
    EXPECT_FALSE(Shown(chest->btnNoThanks.get()));
    for (int i = 3; i < 6; ++i) ASSERT_TRUE(Tap(Chest(i).chestButton.get()));
    runtime.RunFor(0.55f);
    // Six of the nine chests are open, so there is still something to win and the video is offered
    // again.
    EXPECT_TRUE(Shown(chest->btnWatchRewardVideo.get()));
    EXPECT_EQ(finished, 0);
}

TEST_F(ChestTreasureTest, NoVideoReadyShowsTheNoticeAndKeepsTheOffer) {
    // rewardedAvailable is not set in this test, so the tap on the video button leads to this
    // panel.
    NoAdsPanel* noAds = rewards_test::BuildNoAdsPanel();
    Open(9);
    for (int i = 0; i < 3; ++i) Tap(Chest(i).chestButton.get());
    runtime.RunFor(0.6f);
    ASSERT_TRUE(Tap(chest->btnWatchRewardVideo.get()));
    EXPECT_TRUE(noAds->container->IsShown());
    EXPECT_EQ(sdk->rewardedShows, 0);
    EXPECT_TRUE(Shown(chest->btnWatchRewardVideo.get()));
}

TEST_F(ChestTreasureTest, WhenEveryChestIsOpenOnlyTheCloseButtonComes) {
    // As many chests as keys: once the keys are spent nothing is left to open, and a video for
    // more keys would have no use.
    Open(3);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Tap(Chest(i).chestButton.get()));
    runtime.RunFor(0.55f);
    EXPECT_FALSE(Shown(chest->btnWatchRewardVideo.get()));
    EXPECT_EQ(Tracked("RewardedVideo_ChestTreasure_Show"), 0);
    // The two waits close in on the 2 s delay: 2.45 s after the taps the button is still hidden,
    // at 2.55 s it is there.
    runtime.RunFor(1.9f);
    EXPECT_FALSE(Shown(chest->btnClose.get()));
    runtime.RunFor(0.1f);
    ASSERT_TRUE(Shown(chest->btnClose.get()));
    EXPECT_FALSE(Shown(chest->btnNoThanks.get()));
    ASSERT_TRUE(Tap(chest->btnClose.get()));
    EXPECT_EQ(finished, 1);
}

TEST_F(ChestTreasureTest, LastChestOpenedWithKeysLeftStillLetsThePlayerOut) {
    // Four or five chests: the second round of keys opens the rest with one
    // or two keys unused.
    for (const int chests : {4, 5}) {
        SCOPED_TRACE(chests);
        // The counter belongs to the fixture and would carry the first round's exit into the
        // second.
        finished = 0;
        Open(chests);
        sdk->rewardedAvailable = true;
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(Tap(Chest(i).chestButton.get()));
        runtime.RunFor(0.55f);
        ASSERT_TRUE(Tap(chest->btnWatchRewardVideo.get()));
        FinishVideo(true);
        // With four chests this opens one and leaves 2 chances; with five it opens two and leaves
        // 1.
        for (int i = 3; i < chests; ++i) ASSERT_TRUE(Tap(Chest(i).chestButton.get()));
        runtime.RunFor(0.55f);
        EXPECT_GT(chest->chances, 0);
        // Having no closed chest outweighs the keys that are left: video button and keys are both
        // hidden, and the close button follows.
        EXPECT_FALSE(Shown(chest->btnWatchRewardVideo.get()));
        EXPECT_FALSE(Shown(chest->keysParent.get()));
        runtime.RunFor(2.0f);
        ASSERT_TRUE(Shown(chest->btnClose.get()));
        ASSERT_TRUE(Tap(chest->btnClose.get()));
        EXPECT_EQ(finished, 1);
        // The next round builds its own screens under the same names.
        engine::GameObject::DestroyImmediate(&chest->gameObject());
        engine::GameObject::DestroyImmediate(&shop->transform().root()->gameObject());
    }
}
