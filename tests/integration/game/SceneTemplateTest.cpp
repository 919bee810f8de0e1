// The shipped scene template: it instantiates without an error line, and the
// objects the game's references, the bot and the tests reach by path carry the
// components they expect, wired to each other.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/Boot.h"
#include "game/GameController.h"
#include "platform/app/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/resources/ComponentRegistry.h"
#include "platform/resources/Resources.h"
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

// Every object's path with the types of its components, depth first.
void Describe(const engine::GameObject& object, std::vector<std::string>& out) {
    std::string line = object.Path();
    for (const auto& component : object.components()) {
        line += ' ';
        line += engine::ComponentRegistry::NameOf(*component);
    }
    out.push_back(std::move(line));
    const engine::Transform& t = object.transform();
    for (int i = 0; i < t.childCount(); ++i) Describe(t.GetChild(i)->gameObject(), out);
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

// Start-up compiles the scene on a worker while the window opens: what it
// builds and what it logs are those of the scene compiled where it is built.
TEST(GameSceneTemplate, CompiledOnAWorkerBuildsTheSameScene) {
    std::vector<std::string> direct, prefetched;
    {
        GameHarness harness;
        engine::GameObject* root = LoadGameScene();
        ASSERT_NE(root, nullptr);
        Describe(*root, direct);
    }
    {
        GameHarness harness;  // another assets folder: nothing of the first load is cached
        engine::LogCapture log;
        PrefetchGameScene();
        engine::GameObject* root = LoadGameScene();
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(log.Count("rror"), 0) << (log.Lines().empty() ? "" : log.Lines().front());
        Describe(*root, prefetched);
    }
    EXPECT_GT(direct.size(), 20u);
    EXPECT_EQ(prefetched, direct);
}

TEST(GameSceneTemplate, AMissingOrBrokenSceneCompiledOnAWorkerIsReportedAsBefore) {
    namespace fs = std::filesystem;
    const fs::path assets = fs::temp_directory_path() / ("lc-scene-prefetch-" + std::to_string(::getpid()));
    const struct {
        const char* name;
        const char* json;  // null: no scene file at all
    } cases[] = {
        {"missing", nullptr},
        {"broken", R"({"name": "Game", "components": [{"type": "NoSuchComponent"}]})"},
        {"not json", "{\"name\": "},
    };
    RegisterAllComponents();
    for (const auto& c : cases) {
        fs::remove_all(assets);
        fs::create_directories(assets / "Scenes");
        if (c.json) std::ofstream(assets / "Scenes" / "Game.json") << c.json;
        engine::Application::SetAssetsPath(assets);
        std::vector<std::string> lines[2];
        for (const bool prefetch : {false, true}) {
            engine::Resources::ClearCache();
            engine::Runtime runtime;
            engine::LogCapture log;
            if (prefetch) PrefetchGameScene();
            EXPECT_EQ(LoadGameScene(), nullptr) << c.name;
            lines[prefetch] = log.Lines();
        }
        EXPECT_FALSE(lines[0].empty()) << c.name;
        EXPECT_EQ(lines[1], lines[0]) << c.name;
    }
    engine::Application::SetAssetsPath(engine::Application::sourceAssetsPath());
    engine::Resources::ClearCache();
    fs::remove_all(assets);
}
