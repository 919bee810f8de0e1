#pragma once
// Link placeholders for the HUD's methods while its implementation is not in
// this branch yet. They switch themselves off as soon as
// src/screens/GameScene.cpp exists, and are weak besides. They are never
// called here: these fixtures build no GameScene, and every caller reaches the
// HUD through a null-checked GameScene::SharedInstance or GameController::gameScene.
// Included by exactly one .cpp per binary. Delete once the HUD lands.
#include "screens/GameScene.h"

#if !__has_include("screens/GameScene.cpp")
// The hooks too, so that the sanitizer builds find the class's type information.
[[gnu::weak]] void GameScene::Awake() {}
[[gnu::weak]] void GameScene::OnDestroy() {}

[[gnu::weak]] void GameScene::Reset() {}
[[gnu::weak]] void GameScene::SetLevel(int) {}
[[gnu::weak]] void GameScene::SetGem(int) {}
[[gnu::weak]] void GameScene::SetBestScore(int) {}
[[gnu::weak]] void GameScene::ShowChestTreasureKeys(int) {}
[[gnu::weak]] int GameScene::NumberOfEnabledKeys() const { return 0; }
[[gnu::weak]] void GameScene::ShowButtonResetLevel(bool) {}
[[gnu::weak]] void GameScene::ShowIconSmile(float, std::function<void()>) {}
[[gnu::weak]] void GameScene::ShowIconCry(float, std::function<void()>) {}
[[gnu::weak]] void GameScene::ShowLevelQuestion(const std::string&, float) {}
[[gnu::weak]] void GameScene::HideLevelQuestion(float) {}
[[gnu::weak]] void GameScene::ShowLevelProgress(bool) {}
[[gnu::weak]] void GameScene::SetLevelProgress(float, float) {}
[[gnu::weak]] void GameScene::ShowLives(int) {}
[[gnu::weak]] engine::GameObject* GameScene::GetNextChestTreasureKey() const { return nullptr; }
[[gnu::weak]] engine::Routine GameScene::ShowCollectedChestTreasureKeyWithAnimation(engine::Ref<engine::GameObject>) {
    co_return;
}
[[gnu::weak]] void GameScene::ShakeImageGem() {}
#endif
