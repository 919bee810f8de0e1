#pragma once
// The spine of the game: the state machine and the moves between levels,
// over the HUD, the start, win and lose screens and the level controller.
// Those see it only as a GameControl (it includes them all).
#include "game/GameControl.h"
#include "platform/core/Object.h"
#include "platform/core/Singleton.h"

class LevelController;
class GameScene;
class StartScene;
class LoseScene;
class WinScene;
class CameraController;

class GameController : public Singleton<GameController>, public GameControl {
public:
    // Scene references (set when the scene is built).
    engine::Ref<LevelController> levelController;
    engine::Ref<engine::GameObject> playerController;
    engine::Ref<GameScene> gameScene;
    engine::Ref<StartScene> startScene;
    engine::Ref<LoseScene> loseScene;
    engine::Ref<WinScene> winScene;
    engine::Ref<CameraController> cameraController;

    void Start() override;

    void SetupFinishedAndStartGame();
    void SetState(GameState state) override;
    void StartGame() override;
    void NextLevel() override;
    void NextLevelWithAds();
    void ReplayLevel();
    void ReplayLevelWithAds() override;
    void ShowHint() override;

    // Stored progress (reads in GameProgress); the setters keep the HUD in step.
    void SetLevel(int value) override;
    void SetGem(int value) override;
    void SetBestScore(int value);
    void SetChestTreasureKeys(int value) override;

private:
    // The smile or the cry, then the win or lose screen, then the next level
    // or a replay, each behind an interstitial.
    void ShowResult(bool isWin);
};
