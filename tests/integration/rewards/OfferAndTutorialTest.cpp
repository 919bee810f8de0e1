// The one-time offer and the free-item popup: their timings, the cancellable
// no-thanks buttons, purchases and unlocks.
#include <algorithm>
#include <set>

#include "game/GameController.h"
#include "integration/rewards/RewardScreens.h"
#include "integration/rewards/RewardsFixture.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "rewards/OneTimeOfferController.h"
#include "rewards/ShopItem.h"
#include "rewards/ShopItemPicture.h"
#include "rewards/ShopManager.h"
#include "rewards/ShopTutorialController.h"
#include "rewards/popups/PopupContainer.h"

namespace {

// Shows the one-time offer and the free-item popup over a 16-item shop and checks what is
// unlocked, what is paid and when the buttons come. SetUp builds the shop and the popup and runs a
// frame. Each Show takes a callback for the end of the popup: the offer's is counted, the
// tutorial's reports whether the item was won. Taps and FinishVideo move a popup on, and RunFor
// drives its timers: 2 s until no-thanks, or 2.5 s of celebration after an unlock, then a short
// fade.
struct OfferTest : RewardsFixture {
    ShopManager* shop = nullptr;
    OneTimeOfferController* offer = nullptr;
    int finished = 0;

    void SetUp() override {
        RewardsFixture::SetUp();
        shop = rewards_test::BuildShop(16);
        offer = rewards_test::BuildOneTimeOffer();
        runtime.RunFrames(1);
    }
    // Unlocks from the front, so the last count items stay locked: LeaveLocked(3) unlocks 0 to 12
    // and leaves 13, 14 and 15.
    void LeaveLocked(int count) {
        for (int i = 0; i < 16 - count; ++i) shop->UnlockItemFree(*shop->shopItems[static_cast<size_t>(i)]);
    }
    void ShowOffer() {
        offer->Show([this] { ++finished; });
    }
};

struct TutorialTest : RewardsFixture {
    ShopManager* shop = nullptr;
    ShopTutorialController* tutorial = nullptr;
    // One entry for each popup that has ended, true for an unlock. It stays empty while the popup
    // is open.
    std::vector<bool> results;

    void SetUp() override {
        RewardsFixture::SetUp();
        shop = rewards_test::BuildShop(16);
        tutorial = rewards_test::BuildShopTutorial();
        runtime.RunFrames(1);
    }
    void ShowTutorial(int item) {
        tutorial->Show(*shop->shopItems[static_cast<size_t>(item)], [this](bool ok) { results.push_back(ok); });
    }
};

}  // namespace

TEST_F(OfferTest, ExactlyThreeItemsLeftAreTheThreeOffers) {
    LeaveLocked(3);
    // The orders are collected as shown. A fair shuffle of three items has six orders, so twelve
    // equal rounds would come up about once in 360 million runs.
    std::set<std::vector<int>> orders;
    for (int round = 0; round < 12; ++round) {
        ShowOffer();
        ASSERT_TRUE(offer->container->IsShown());
        const std::vector<int> shown = {offer->badOfferShopItem->Index(), offer->goodOfferShopItem->Index(),
                                        offer->bestOfferShopItem->Index()};
        // Sorted copy: which items are offered is checked apart from their order.
        std::vector<int> sorted = shown;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, (std::vector<int>{13, 14, 15}));
        orders.insert(shown);
        // The prices vary between showings, so only their ranges can be checked: 1500 to 2499 for
        // the bad offer, 500 to 1199 for the good one.
        EXPECT_GE(offer->badOfferPrice, 1500);
        EXPECT_LT(offer->badOfferPrice, 2500);
        EXPECT_GE(offer->goodOfferPrice, 500);
        EXPECT_LT(offer->goodOfferPrice, 1200);
        EXPECT_EQ(offer->txtBadOfferPrice->text, std::to_string(offer->badOfferPrice));
        EXPECT_NE(offer->badOfferGO->GetComponent<ShopItemPicture>(), nullptr);
        // Just past the 2 s wait for the button. The 0.35 s after the tap covers the fade, so each
        // round starts from a closed popup.
        runtime.RunFor(2.05f);
        ASSERT_TRUE(Tap(offer->btnNoThanks.get()));
        runtime.RunFor(0.35f);
    }
    EXPECT_GT(orders.size(), 1u);  // shuffled, not always the shop's order
    EXPECT_EQ(finished, 12);
    EXPECT_EQ(Tracked("RewardedVideo_OnTimeOffer_Show"), 12);
}

TEST_F(OfferTest, FewerThanThreeItemsLeftContinuesAtOnce) {
    LeaveLocked(2);
    ShowOffer();
    // No frame has run since Show, so the callback comes from within the call when three offers
    // cannot be filled.
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(offer->container->IsShown());
    EXPECT_EQ(Tracked("RewardedVideo_OnTimeOffer_Show"), 0);
}

TEST_F(OfferTest, ABalanceEqualToThePriceBuysAndLeavesZero) {
    ShowOffer();
    ShopItem* bought = offer->goodOfferShopItem.get();
    ShopItem* other1 = offer->badOfferShopItem.get();
    ShopItem* other2 = offer->bestOfferShopItem.get();

    // One coin short: only the button sound.
    GameController::SharedInstance()->SetGem(offer->goodOfferPrice - 1);
    ASSERT_TRUE(Tap(offer->btnGoodOffer.get()));
    EXPECT_FALSE(bought->IsUnlocked());
    EXPECT_TRUE(Shown(offer->btnGoodOffer.get()));

    GameController::SharedInstance()->SetGem(offer->goodOfferPrice);
    ASSERT_TRUE(Tap(offer->btnGoodOffer.get()));
    EXPECT_EQ(GameController::Gem(), 0);
    EXPECT_TRUE(bought->IsUnlocked());
    EXPECT_EQ(ShopManager::CurrentItemIndex(), bought->Index());
    EXPECT_FALSE(other1->IsUnlocked());
    EXPECT_FALSE(other2->IsUnlocked());
    EXPECT_TRUE(Shown(&offer->winContainer->gameObject()));
    EXPECT_TRUE(Shown(offer->unlockSuccessParticle.get()));

    // The celebration runs 2.5 s without a no-thanks button, then the popup fades.
    runtime.RunFor(2.4f);
    EXPECT_FALSE(Shown(offer->btnNoThanks.get()));
    EXPECT_EQ(finished, 0);
    // 2.9 s after the purchase, which leaves up to 0.4 s for the fade once the celebration is
    // over.
    runtime.RunFor(0.5f);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(offer->container->IsShown());
    auto left = shop->GetNotUnlockedShopItems();
    // An offer that was not bought is still among the shop's locked items, and is listed once.
    EXPECT_EQ(std::count_if(left.begin(), left.end(), [&](const auto& i) { return i.get() == other1; }), 1);
}

TEST_F(OfferTest, NoThanksIsHiddenForTwoSecondsOfEveryShowing) {
    // The second showing is the one that matters: a button left visible by the first would be
    // there from the start.
    for (int showing = 0; showing < 2; ++showing) {
        SCOPED_TRACE(showing);
        ShowOffer();
        runtime.RunFor(1.9f);
        EXPECT_FALSE(Shown(offer->btnNoThanks.get()));
        runtime.RunFor(0.15f);
        ASSERT_TRUE(Shown(offer->btnNoThanks.get()));
        ASSERT_TRUE(Tap(offer->btnNoThanks.get()));
        runtime.RunFor(0.35f);
    }
    EXPECT_EQ(finished, 2);
}

TEST_F(OfferTest, VideoOfferUnlocksTheBestItemOrComesBack) {
    sdk->rewardedAvailable = true;
    ShowOffer();
    ShopItem* best = offer->bestOfferShopItem.get();
    runtime.RunFor(0.5f);
    ASSERT_TRUE(Tap(offer->btnBestOffer.get()));  // before the 2 s: the no-thanks button is cancelled
    EXPECT_EQ(Tracked("RewardedVideo_OnTimeOffer_Click"), 1);
    // 2.5 s since Show, past the moment when the button would have come.
    runtime.RunFor(2);
    EXPECT_FALSE(Shown(offer->btnNoThanks.get()));
    FinishVideo(false);
    EXPECT_TRUE(Shown(offer->btnBestOffer.get()));
    EXPECT_TRUE(Shown(offer->btnNoThanks.get()));
    EXPECT_FALSE(best->IsUnlocked());

    ASSERT_TRUE(Tap(offer->btnBestOffer.get()));
    FinishVideo(true);
    EXPECT_TRUE(best->IsUnlocked());
    // The won picture has been moved into the win container, so it belongs to the celebration and
    // no longer to its offer button.
    EXPECT_EQ(offer->bestOfferGO->transform().parent(), offer->winContainer.get());
    runtime.RunFor(2.9f);
    EXPECT_EQ(finished, 1);
}

TEST_F(TutorialTest, DecliningReportsFalseAndUnlocksNothing) {
    ShowTutorial(4);
    EXPECT_EQ(Tracked("RewardedVideo_ShopTutorial_Show"), 1);
    EXPECT_TRUE(Shown(tutorial->btnUnlockRewardVideo.get()));
    runtime.RunFor(1.9f);
    EXPECT_FALSE(Shown(tutorial->btnNoThanks.get()));
    runtime.RunFor(0.15f);
    ASSERT_TRUE(Tap(tutorial->btnNoThanks.get()));
    // The answer is reported only when the popup has faded, not on the tap.
    runtime.RunFor(0.35f);
    EXPECT_EQ(results, (std::vector<bool>{false}));
    EXPECT_FALSE(shop->shopItems[4]->IsUnlocked());
    EXPECT_FALSE(tutorial->shopItem);  // the picture copy is gone
}

TEST_F(TutorialTest, NoThanksNeverShowsDuringTheVideoOrAfterTheUnlock) {
    sdk->rewardedAvailable = true;
    ShowTutorial(4);
    runtime.RunFor(1);
    ASSERT_TRUE(Tap(tutorial->btnUnlockRewardVideo.get()));
    EXPECT_EQ(Tracked("RewardedVideo_ShopTutorial_Click"), 1);
    // With the second before the tap this makes 2.5 s since Show, so a button timer that was still
    // running would have fired.
    runtime.RunFor(1.5f);
    EXPECT_FALSE(Shown(tutorial->btnNoThanks.get()));
    FinishVideo(true);
    EXPECT_TRUE(shop->shopItems[4]->IsUnlocked());
    EXPECT_EQ(ShopManager::CurrentItemIndex(), 4);
    EXPECT_TRUE(Shown(tutorial->unlockSuccessParticle.get()));
    runtime.RunFor(2.4f);
    EXPECT_FALSE(Shown(tutorial->btnNoThanks.get()));
    EXPECT_TRUE(results.empty());
    // 2.85 s after the unlock: the 2.5 s of celebration and the fade have both ended.
    runtime.RunFor(0.45f);
    EXPECT_EQ(results, (std::vector<bool>{true}));
}

TEST_F(TutorialTest, AFailedVideoBringsBothButtonsBack) {
    sdk->rewardedAvailable = true;
    ShowTutorial(2);
    ASSERT_TRUE(Tap(tutorial->btnUnlockRewardVideo.get()));
    FinishVideo(false);
    EXPECT_TRUE(Shown(tutorial->btnUnlockRewardVideo.get()));
    // The test lets no 2 s pass, so it is the failed video that brings the button, not its timer.
    EXPECT_TRUE(Shown(tutorial->btnNoThanks.get()));
    EXPECT_FALSE(shop->shopItems[2]->IsUnlocked());
    // The popup is still open, and the player can try again or decline.
    EXPECT_TRUE(results.empty());
}

TEST_F(TutorialTest, EveryShowingStartsWithThePromoPictureWhereTheSceneHadIt) {
    // Copied before the first showing, because the unlock animation moves and enlarges the
    // picture.
    const engine::Vector2 place = tutorial->imgPromoShop->anchoredPosition;
    const engine::Vector2 size = tutorial->imgPromoShop->sizeDelta;
    sdk->rewardedAvailable = true;
    ShowTutorial(1);
    ASSERT_TRUE(Tap(tutorial->btnUnlockRewardVideo.get()));
    FinishVideo(true);
    // Long enough for the animation to end, with the picture at height 0 and 1.2 times as wide.
    runtime.RunFor(1.1f);
    EXPECT_FLOAT_EQ(tutorial->imgPromoShop->anchoredPosition.y, 0);
    EXPECT_FLOAT_EQ(tutorial->imgPromoShop->sizeDelta.x, size.x * 1.2f);
    // Lets the first showing end, so that the second starts from a closed popup with the picture
    // still changed.
    runtime.RunFor(2);
    ASSERT_EQ(results.size(), 1u);

    ShowTutorial(2);
    // Checked before any frame runs, so Show itself has to put the picture back and clear the
    // signs of the last unlock.
    EXPECT_EQ(tutorial->imgPromoShop->anchoredPosition, place);
    EXPECT_EQ(tutorial->imgPromoShop->sizeDelta, size);
    EXPECT_FALSE(Shown(tutorial->unlockSuccessParticle.get()));
    EXPECT_FALSE(tutorial->isUnlockSuccess);
}
