// The reward screens as shipped in assets/Rewards: every template compiles
// against the registered components, and a win played through them runs the
// whole chain, chest screen included.
#include <string>

#include "game/Boot.h"
#include "game/GameController.h"
#include "integration/rewards/RewardsFixture.h"
#include "platform/render/Shapes.h"
#include "platform/resources/ComponentRegistry.h"
#include "platform/resources/Resources.h"
#include "platform/resources/Template.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "rewards/ChestTreasureController.h"
#include "rewards/ChestTreasureItem.h"
#include "rewards/ShopItem.h"
#include "rewards/ShopItemPicture.h"
#include "rewards/ShopManager.h"
#include "rewards/popups/PopupAnimation.h"
#include "rewards/popups/PopupContainer.h"
#include "screens/WinScene.h"

namespace {

// Templates name their components, so the registry has to be filled before the first one is
// loaded.
struct RewardTemplatesTest : RewardsFixture {
    void SetUp() override {
        RewardsFixture::SetUp();
        RegisterAllComponents();
    }
    // Gives null when the template cannot be loaded, so a bad path or a failed compile shows up as
    // a missing root.
    static engine::GameObject* Make(const char* path) {
        auto compiled = engine::Resources::Load<engine::Template>(path);
        return compiled ? engine::Instantiate(*compiled) : nullptr;
    }
    static bool TapPath(const std::string& path) { return engine::UiTestDriver::Click(path); }
};

}  // namespace

TEST_F(RewardTemplatesTest, EveryRewardScreenBuildsFromItsTemplate) {
    for (const char* path :
         {"Rewards/Coin", "Rewards/Chest", "Rewards/ChestTreasure", "Rewards/Shop", "Rewards/WinScene",
          "Rewards/OneTimeOffer", "Rewards/ShopTutorial", "Rewards/RatePopup", "Rewards/FeedbackPopup"}) {
        SCOPED_TRACE(path);
        // Emptied for each path, so that a logged error belongs to the template being built.
        log.Clear();
        engine::GameObject* root = Make(path);
        ASSERT_NE(root, nullptr);
        // A template can yield a root and still log a problem, so a non-null root alone is not
        // enough.
        for (const auto& line : log.Lines()) EXPECT_EQ(line.find("error"), std::string::npos) << line;
        engine::GameObject::Destroy(root);
        // A frame for the destroyed screen to go before the next one is built.
        runtime.RunFrames(1);
    }
}

TEST_F(RewardTemplatesTest, TheShippedShopHasSixteenDrawnItemsInStoredOrder) {
    auto* shop = Make("Rewards/Shop")->GetComponent<ShopManager>();
    ASSERT_NE(shop, nullptr);
    ASSERT_EQ(shop->shopItems.size(), 16u);
    for (size_t i = 0; i < shop->shopItems.size(); ++i) {
        ASSERT_TRUE(shop->shopItems[i]);
        EXPECT_EQ(shop->shopItems[i]->Index(), static_cast<int>(i));
        const auto* picture = shop->shopItems[i]->shopItemGo->GetComponent<ShopItemPicture>();
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->design, static_cast<int>(i));  // stored indices keep meaning the same drawing
        EXPECT_FALSE(picture->parts().empty());
    }
}

TEST_F(RewardTemplatesTest, AWinWithThreeKeysRunsThroughTheShippedScreens) {
    // The roots are not kept; these screens only have to be in the scene while the win plays.
    Make("Rewards/Shop");
    Make("Rewards/OneTimeOffer");
    Make("Rewards/ShopTutorial");
    auto* win = Make("Rewards/WinScene")->GetComponent<WinScene>();
    ASSERT_NE(win, nullptr);
    runtime.RunFrames(1);
    // Must come before Show, as the keys are what brings up the chest screen.
    GameController::SharedInstance()->SetChestTreasureKeys(3);
    int finished = 0;
    win->Show([&] { ++finished; });

    // No frame has run since Show, so the chest screen has to open within that call.
    engine::GameObject* screen = engine::UiTestDriver::Find("ChestTreasure");
    ASSERT_NE(screen, nullptr);
    auto* chest = screen->GetComponent<ChestTreasureController>();
    ASSERT_EQ(chest->chests.size(), 9u);
    // One of the nine chests must hold a shop item.
    ASSERT_NE(chest->ItemChest(), nullptr);
    // Three taps use up the three keys. The refusal button is tapped after 2.6 s, and the tap
    // fails if it is not showing by then.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(TapPath("ChestTreasure/Container/Chests/Chest" + std::to_string(i)));
    runtime.RunFor(2.6f);
    ASSERT_TRUE(TapPath("ChestTreasure/Container/BtnNoThanks"));
    runtime.RunFrames(2);
    EXPECT_EQ(engine::UiTestDriver::Find("ChestTreasure"), nullptr);

    runtime.RunFor(1.1f);
    EXPECT_EQ(win->txtUnlockShopItemPercent->text, "20%");
    runtime.RunFor(2.1f);
    // The shipped layout has a Panel inside Body, unlike the screen built in code, so the path is
    // longer.
    ASSERT_TRUE(TapPath("WinScene/Body/Panel/BtnNextLevel"));
    runtime.RunFor(2.9f);
    // Counted instead of flagged, so a callback that runs twice fails as well.
    EXPECT_EQ(finished, 1);
}
