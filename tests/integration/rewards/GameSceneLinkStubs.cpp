// The HUD's GameScene.cpp is written on another branch. Until it is merged
// these weak stand-ins let the game controller link into this test binary;
// no GameScene object exists here, so none of them runs. Once the real file
// is in the build its definitions take precedence and this file can go.
#include "screens/GameScene.h"

#define LC_WEAK __attribute__((weak))

LC_WEAK void GameScene::Reset() {}
LC_WEAK void GameScene::SetLevel(int) {}
LC_WEAK void GameScene::SetGem(int) {}
LC_WEAK void GameScene::SetBestScore(int) {}
LC_WEAK void GameScene::ShowChestTreasureKeys(int) {}
LC_WEAK int GameScene::NumberOfEnabledKeys() const { return 0; }
LC_WEAK void GameScene::ShowButtonResetLevel(bool) {}
LC_WEAK void GameScene::ShowIconSmile(float, std::function<void()>) {}
LC_WEAK void GameScene::ShowIconCry(float, std::function<void()>) {}
LC_WEAK void GameScene::ShowLevelQuestion(const std::string&, float) {}
LC_WEAK void GameScene::HideLevelQuestion(float) {}
