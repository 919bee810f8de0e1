// The shop: unlocking, selecting, what survives a restart, and stored values
// that cannot be trusted.
#include <algorithm>

#include "game/GameController.h"
#include "integration/rewards/RewardScreens.h"
#include "integration/rewards/RewardsFixture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "rewards/ShopAvatar.h"
#include "rewards/ShopItem.h"
#include "rewards/ShopItemPicture.h"
#include "rewards/ShopManager.h"
#include "rewards/ShopScrollView.h"
#include "screens/IconNoticeMoney.h"

using engine::SettingsStore;
using rewards_test::BuildShop;

namespace {

// Unlocked reads the live items, so its result follows the order of shopItems, while the stored
// list keeps the order of unlocking: after unlocking 3 and then 0 the store holds [3,0], yet
// Unlocked gives {0, 3}.
struct ShopTest : RewardsFixture {
    static std::vector<int> Unlocked(const ShopManager& shop) {
        std::vector<int> out;
        for (const auto& item : shop.shopItems)
            if (item->IsUnlocked()) out.push_back(item->Index());
        return out;
    }
    // The game closed and started again on the same store.
    ShopManager* Restart(ShopManager* shop, int itemCount) {
        // Destroys from the root, so that the whole hierarchy around the shop goes with it, and
        // runs a frame before building the next one. The settings are left untouched, and the
        // caller must replace its old pointer with the returned one.
        engine::GameObject::Destroy(&shop->transform().root()->gameObject());
        runtime.RunFrames(1);
        return BuildShop(itemCount);
    }
};

}  // namespace

TEST_F(ShopTest, FreshStoreHasEveryItemLockedAndSelectsZero) {
    ShopManager* shop = BuildShop(16);
    runtime.RunFrames(1);
    EXPECT_GE(ShopItemPicture::DesignCount(), 12);
    EXPECT_TRUE(Unlocked(*shop).empty());
    for (const auto& item : shop->shopItems) {
        EXPECT_FALSE(item->panelSelected->activeSelf());  // item 0 is selected but not the player's yet
        EXPECT_TRUE(item->panelLock->activeSelf());
        EXPECT_FALSE(item->panelUnlock->activeSelf());
    }
    EXPECT_FALSE(SettingsStore::HasKey(ShopManager::SHOP_DATA_KEY));
    EXPECT_EQ(ShopManager::CurrentItemIndex(), 0);
    EXPECT_EQ(shop->GetNotUnlockedShopItems().size(), 16u);
}

TEST_F(ShopTest, UnlocksAndSelectionPersistAcrossARestart) {
    ShopManager* shop = BuildShop(16);
    runtime.RunFrames(1);
    shop->UnlockItemFree(*shop->shopItems[3]);
    shop->UnlockItemFree(*shop->shopItems[0]);
    EXPECT_EQ(SettingsStore::GetString(ShopManager::SHOP_DATA_KEY), "[3,0]");
    // A free unlock also selects the item, so the last one unlocked, 0, is current. The default of
    // -1 tells a stored 0 from a missing key.
    EXPECT_EQ(SettingsStore::GetInt(ShopManager::CURRENT_ITEM_INDEX_KEY, -1), 0);

    // Tapping the unlocked item 3 selects it; tapping locked item 5 does nothing.
    shop->Show();
    runtime.RunFor(0.4f);
    ASSERT_TRUE(Tap(shop->shopItems[3]->btnItem.get()));
    EXPECT_EQ(ShopManager::CurrentItemIndex(), 3);
    for (const auto& item : shop->shopItems) EXPECT_EQ(item->panelSelected->activeSelf(), item->Index() == 3);
    EXPECT_TRUE(log.Contains("SHOP: Shop prefab ID: 3"));
    // The tap itself lands, since a locked entry's button still takes clicks; it is the selection
    // and the lock that must stay as they were.
    EXPECT_TRUE(Tap(shop->shopItems[5]->btnItem.get()));
    EXPECT_EQ(ShopManager::CurrentItemIndex(), 3);
    EXPECT_FALSE(shop->shopItems[5]->IsUnlocked());

    shop = Restart(shop, 16);
    runtime.RunFrames(1);
    EXPECT_EQ(Unlocked(*shop), (std::vector<int>{0, 3}));
    // The selection is the 3 from the tap, not the 0 from the last unlock before it.
    EXPECT_EQ(shop->SelectedIndex(), 3);
    EXPECT_EQ(shop->GetNotUnlockedShopItems().size(), 14u);
}

TEST_F(ShopTest, TheSelectedItemIsDrawnWhereverAnAvatarIs) {
    ShopManager* shop = BuildShop(16);
    auto* canvas = rewards_test::MakeCanvas("Hud", 0);
    auto* avatar = engine::GameObject::Create("Avatar", &canvas->transform());
    avatar->AddComponent<engine::RectTransform>();
    auto* view = avatar->AddComponent<ShopAvatar>();
    runtime.RunFrames(1);
    EXPECT_EQ(view->shownIndex(), -1);  // item 0 is selected but still locked

    shop->UnlockItemFree(*shop->shopItems[7]);
    runtime.RunFrames(1);
    EXPECT_EQ(view->shownIndex(), 7);
    const auto* picture = avatar->GetComponentInChildren<ShopItemPicture>();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->design, shop->shopItems[7]->shopItemGo->GetComponent<ShopItemPicture>()->design);
    EXPECT_FALSE(picture->parts().empty());
}

TEST_F(ShopTest, ListOfLockedItemsIsTheCallersOwn) {
    ShopManager* shop = BuildShop(12);
    runtime.RunFrames(1);
    auto list = shop->GetNotUnlockedShopItems();
    std::reverse(list.begin(), list.end());
    // A fresh call still starts with item 0 although the first list was reversed, so reordering
    // the result does not reach the shop's own state.
    EXPECT_EQ(shop->GetNotUnlockedShopItems().front()->Index(), 0);
    for (const auto& item : shop->shopItems) shop->UnlockItemFree(*item);
    EXPECT_TRUE(shop->GetNotUnlockedShopItems().empty());
    EXPECT_EQ(ShopManager::CurrentItemIndex(), 11);
}

TEST_F(ShopTest, PaidUnlockTakesThePriceEvenTheLastCoins) {
    ShopManager* shop = BuildShop(12);
    runtime.RunFrames(1);
    // The balance equals the price, the boundary case: 300 - 300 leaves 0 and the purchase still
    // goes through. No frame runs before the checks, so the money text has to change within the
    // call.
    GameController::SharedInstance()->SetGem(300);
    shop->UnlockItemPaid(*shop->shopItems[2]);
    EXPECT_EQ(GameController::Gem(), 0);
    EXPECT_EQ(shop->txtMoney->text, "0");
    EXPECT_TRUE(shop->shopItems[2]->IsUnlocked());
}

TEST_F(ShopTest, StoredValuesThatAreNotItemListsAreIgnoredAndKept) {
    struct Case {
        const char* stored;
        std::vector<int> unlocked;  // what the shop shows
        bool rejected;              // the whole value was set aside
        const char* afterUnlockOf5;
    };
    // One element that is not an integer sets the whole value aside, so [1,"2"] does not even
    // unlock 1, and the next unlock starts a new list. Integers without an item are kept but
    // unlock nothing. 5000000000 exceeds a 32-bit int (at most 2147483647) and is dropped alone: 1
    // stays unlocked and the rewritten list is [1,5].
    const Case cases[] = {
        {"[2,7]", {2, 7}, false, "[2,7,5]"},
        {"[3,99,-1]", {3}, false, "[3,99,-1,5]"},  // unknown indices stay stored for a larger shop
        {"[1,5000000000]", {1}, false, "[1,5]"},
        {"{\"a\":1}", {}, true, "[5]"},
        {"not json", {}, true, "[5]"},
        {"[1,\"2\"]", {}, true, "[5]"},
        {"[1.5]", {}, true, "[5]"},
        {"[true]", {}, true, "[5]"},
        {"", {}, true, "[5]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // Without this, a rejected copy left by one case would make HasKey true in the next; the
        // log is cleared for the same reason.
        SettingsStore::DeleteAll();
        SettingsStore::SetString(ShopManager::SHOP_DATA_KEY, c.stored);
        log.Clear();
        ShopManager* shop = BuildShop(12);
        runtime.RunFrames(1);
        EXPECT_EQ(Unlocked(*shop), c.unlocked);
        EXPECT_EQ(SettingsStore::HasKey(ShopManager::REJECTED_SHOP_DATA_KEY), c.rejected);
        if (c.rejected) {
            EXPECT_EQ(SettingsStore::GetString(ShopManager::REJECTED_SHOP_DATA_KEY), c.stored);
            EXPECT_TRUE(log.Contains("SHOP_DATA_KEY"));
        }
        shop->UnlockItemFree(*shop->shopItems[5]);
        EXPECT_EQ(SettingsStore::GetString(ShopManager::SHOP_DATA_KEY), c.afterUnlockOf5);
        engine::GameObject::Destroy(&shop->transform().root()->gameObject());
        runtime.RunFrames(1);
    }
}

TEST_F(ShopTest, StoredSelectionOutsideTheListFallsBackToTheFirstItem) {
    // With 12 items the valid indices are 0 to 11, so 12 is the first one past the end.
    for (int stored : {12, -3, 1000000}) {
        SCOPED_TRACE(stored);
        SettingsStore::DeleteAll();
        SettingsStore::SetString(ShopManager::SHOP_DATA_KEY, "[4]");
        SettingsStore::SetInt(ShopManager::CURRENT_ITEM_INDEX_KEY, stored);
        log.Clear();
        ShopManager* shop = BuildShop(12);
        runtime.RunFrames(1);
        // The fallback is item 0 although it is locked and item 4 is not. SelectedIndex is what
        // this shop uses, while CurrentItemIndex still gives the stored number.
        EXPECT_EQ(shop->SelectedIndex(), 0);
        EXPECT_TRUE(log.Contains("Shop prefab ID: 0"));
        EXPECT_EQ(ShopManager::CurrentItemIndex(), stored);  // nothing rewritten behind the player's back
        shop->EnableItem(stored);                            // refused, logged
        EXPECT_EQ(ShopManager::CurrentItemIndex(), stored);
        engine::GameObject::Destroy(&shop->transform().root()->gameObject());
        runtime.RunFrames(1);
    }
}

TEST_F(ShopTest, PanelSlidesUpFromBelowAndBackDown) {
    ShopManager* shop = BuildShop(12);
    runtime.RunFrames(2);
    ASSERT_GT(shop->screenHeight, 0);
    EXPECT_FALSE(Shown(shop->content.get()));
    // While closed, the content rests one screen height below its open position of y 0.
    EXPECT_FLOAT_EQ(shop->content->anchoredPosition.y, -shop->screenHeight);

    GameController::SharedInstance()->SetGem(1234);
    shop->Show();
    EXPECT_EQ(shop->txtMoney->text, "1234");
    EXPECT_TRUE(Shown(shop->content.get()));
    runtime.RunFor(0.35f);
    EXPECT_FLOAT_EQ(shop->content->anchoredPosition.y, 0);

    ASSERT_TRUE(Tap(shop->btnHome.get()));
    // Part of the way down the content must still be shown; it is hidden by the end of the slide,
    // checked 0.15 + 0.2 = 0.35 s after the tap.
    runtime.RunFor(0.15f);
    EXPECT_TRUE(Shown(shop->content.get()));
    runtime.RunFor(0.2f);
    EXPECT_FALSE(Shown(shop->content.get()));
    EXPECT_FLOAT_EQ(shop->content->anchoredPosition.y, -shop->screenHeight);
}

TEST_F(ShopTest, NoticeIconLightsExactlyFromThePrice) {
    auto* canvas = rewards_test::MakeCanvas("Hud", 0);
    // Created inactive so that the components are attached and the balance is set before the icon
    // is switched on; it then starts from 299, one short of the price.
    auto* icon = engine::GameObject::Create("Notice", &canvas->transform(), false);
    icon->AddComponent<engine::RectTransform>();
    auto* group = icon->AddComponent<engine::CanvasGroup>();
    icon->AddComponent<IconNoticeMoney>();
    GameController::SharedInstance()->SetGem(299);
    icon->SetActive(true);
    EXPECT_EQ(group->alpha, 0);
    // Every step flips the alpha, so a missed update cannot pass by accident, and no frame runs
    // between SetGem and the check.
    for (auto [gems, alpha] : {std::pair{300, 1.0f}, {299, 0.0f}, {5000, 1.0f}, {0, 0.0f}}) {
        GameController::SharedInstance()->SetGem(gems);
        EXPECT_EQ(group->alpha, alpha) << gems;
    }
}

TEST_F(ShopTest, GridScrollsByDraggingAndOnlyWholeEntriesTakeTaps) {
    ShopManager* shop = BuildShop(16);
    runtime.RunFrames(1);
    // Item 15 is unlocked first so that a tap could select it, and item 0 second so that the
    // selection starts at 0.
    shop->UnlockItemFree(*shop->shopItems[15]);
    shop->UnlockItemFree(*shop->shopItems[0]);
    shop->Show();
    runtime.RunFor(0.4f);
    auto* scroll = shop->content->gameObject().GetComponentInChildren<ShopScrollView>();
    ASSERT_NE(scroll, nullptr);
    // Six rows of 260 with five gaps of 24 make 1560 + 120 = 1680, and taking off the 1200
    // viewport leaves 480 to scroll. With 16 items in rows of three, item 15 is alone in the last
    // row.
    ASSERT_FLOAT_EQ(scroll->MaxScroll(), 6 * 260 + 5 * 24 - 1200);

    // The last row is below the viewport: hidden, and a tap there does not select it.
    engine::Button* last = shop->shopItems[15]->btnItem.get();
    EXPECT_FALSE(Tap(last));
    EXPECT_EQ(ShopManager::CurrentItemIndex(), 0);

    // A drag over the viewport scrolls, clamped at the end of the grid.
    const auto centre = engine::UiTestDriver::ScreenPoint(scroll->gameObject().Path());
    ASSERT_TRUE(centre);
    engine::UiTestDriver::Press(*centre);
    engine::UiTestDriver::Drag(*centre + engine::Vector2{0, 300});
    engine::UiTestDriver::Drag(*centre + engine::Vector2{0, 900});
    engine::UiTestDriver::Release(*centre + engine::Vector2{0, 900});
    EXPECT_FLOAT_EQ(scroll->content->anchoredPosition.y, scroll->MaxScroll());
    runtime.RunFrames(2);
    ASSERT_TRUE(Tap(last));
    EXPECT_EQ(ShopManager::CurrentItemIndex(), 15);

    // A drag that starts on an entry scrolls instead of selecting it.
    shop->EnableItem(0);
    const auto onEntry = engine::UiTestDriver::ScreenPoint(last->gameObject().Path());
    ASSERT_TRUE(onEntry);
    engine::UiTestDriver::Press(*onEntry);
    // Pulling down by 200 from the end gives 480 - 200 = 280, and the release must not count as a
    // click.
    engine::UiTestDriver::Drag(*onEntry - engine::Vector2{0, 200});
    engine::UiTestDriver::Release(*onEntry - engine::Vector2{0, 200});
    EXPECT_FLOAT_EQ(scroll->content->anchoredPosition.y, scroll->MaxScroll() - 200);
    EXPECT_EQ(ShopManager::CurrentItemIndex(), 0);
}
