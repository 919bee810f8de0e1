// The shipped scene template: it instantiates without an error line, and the
// objects the game's references, the bot and the tests reach by path carry the
// components they expect, wired to each other.
#include <gtest/gtest.h>

#include <string>

#include "game/Boot.h"
#include "game/GameController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/resources/ComponentRegistry.h"
#include "rewards/ShopAvatar.h"
#include "screens/GameScene.h"
#include "screens/WinScene.h"
#include "support/GameFixture.h"

using testsupport::GameHarness;

namespace {

bool Carries(const engine::GameObject& object, std::string_view type) {
    for (const auto& component : object.components())
        if (engine::ComponentRegistry::NameOf(*component) == type) return true;
    return false;
}

}  // namespace

TEST(GameSceneTemplate, InstantiatesWithTheObjectsTheGameAndTheTestsDrive) {
    GameHarness harness;
    engine::LogCapture log;
    engine::GameObject* root = LoadGameScene();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(log.Count("rror"), 0) << (log.Lines().empty() ? "" : log.Lines().front());

    const struct {
        const char* path;
        const char* type;
    } expected[] = {
        {"Game/GameController", "GameController"},
        {"Game/LevelController", "LevelController"},
        {"Game/HUD", "GameScene"},
        {"Game/HUD/TopBar/BtnShop", "Button"},
        {"Game/HUD/TopBar/BtnShop/Avatar", "ShopAvatar"},
        {"Game/HUD/BottomBar/BtnSkip", "Button"},
        {"Game/StartScene", "StartScene"},
        {"Game/LoseScene", "LoseScene"},
        {"Game/PauseScene", "PauseScene"},
        {"Game/NoAdsPanel", "NoAdsPanel"},
        {"Game/WinScene", "WinScene"},
        {"Game/WinScene/Body/Panel/BtnNextLevel", "Button"},
        {"Game/WinScene/Body/Panel/BtnWatchRewardVideo", "Button"},
        {"Game/Shop", "ShopManager"},
        {"Game/Shop/Content/BtnHome", "Button"},
        {"Game/OneTimeOffer", "OneTimeOfferController"},
        {"Game/ShopTutorial", "ShopTutorialController"},
        {"Game/RatePopup", "RatePopup"},
        {"Game/FeedbackPopup", "FeedbackPopupManager"},
        {"Game/Services", "VexaBehaviour"},
    };
    engine::Scene& scene = engine::Runtime::Current().scene();
    for (const auto& e : expected) {
        engine::GameObject* object = scene.Find(e.path);
        ASSERT_NE(object, nullptr) << e.path;
        EXPECT_TRUE(Carries(*object, e.type)) << e.path << " has no " << e.type;
    }

    // The references that join the win path: the game controller reaches the
    // win screen, the win screen its chest screen and the promotion holder.
    GameController* game = scene.Find("Game/GameController")->GetComponent<GameController>();
    auto* win = scene.Find("Game/WinScene")->GetComponent<WinScene>();
    EXPECT_EQ(game->winScene.get(), win);
    EXPECT_NE(win->chestTreasureTemplate, nullptr);
    ASSERT_TRUE(win->crossPromoParent);
    EXPECT_EQ(win->crossPromoParent->Path(), "Game/WinScene/Body/Panel/CrossPromo");
    EXPECT_TRUE(scene.Find("Game/HUD/TopBar/BtnShop/Avatar")->GetComponent<ShopAvatar>()->emptyLook);
}
