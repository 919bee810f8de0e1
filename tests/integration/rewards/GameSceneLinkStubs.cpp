// The HUD's GameScene.cpp is written on another branch. Until it is in the
// tree these stand-ins let the game controller link into this test binary
// (the sanitizer build also needs GameScene's type information, hence Awake).
// No GameScene object exists in these tests, so none of them runs. The file
// compiles to nothing once the real GameScene.cpp is there.
#if !__has_include("screens/GameScene.cpp")
#include "screens/GameScene.h"

void GameScene::Awake() {}
void GameScene::OnDestroy() {}
void GameScene::Reset() {}
void GameScene::SetLevel(int) {}
void GameScene::SetGem(int) {}
void GameScene::SetBestScore(int) {}
void GameScene::ShowChestTreasureKeys(int) {}
int GameScene::NumberOfEnabledKeys() const { return 0; }
void GameScene::ShowButtonResetLevel(bool) {}
void GameScene::ShowIconSmile(float, std::function<void()>) {}
void GameScene::ShowIconCry(float, std::function<void()>) {}
void GameScene::ShowLevelQuestion(const std::string&, float) {}
void GameScene::HideLevelQuestion(float) {}
#endif
