#pragma once
// The spine of the game: the state machine, the stored progress and the
// moves between levels. Stored values are read from the settings store on
// every access; nothing here keeps a copy.
#include "game/GameState.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/Singleton.h"

class LevelController;
class GameScene;
class StartScene;
class LoseScene;
class WinScene;
class CameraController;

class GameController : public Singleton<GameController> {
public:
    static GameState gameState;
    static engine::Event<int> OnGemChanged;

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
    void SetState(GameState state);
    void StartGame();
    void WinGame() { SetState(GameState::WIN); }
    void LoseGame() { SetState(GameState::LOSE); }
    void NextLevel();
    void NextLevelWithAds();
    void ReplayLevel();
    void ReplayLevelWithAds();

    // Stored progress.
    static int Level();
    void SetLevel(int value);
    static int Gem();
    void SetGem(int value);
    static int BestScore();
    void SetBestScore(int value);
    static int ChestTreasureKeys();
    void SetChestTreasureKeys(int value);
    static int TrackLevelShowUnlockShopItem();
    static void SetTrackLevelShowUnlockShopItem(int value);
    static int TrackLevelShowOneTimeOffer();
    static void SetTrackLevelShowOneTimeOffer(int value);

    static constexpr const char* KEY_LEVEL = "GAME_LEVEL";
    static constexpr const char* KEY_GEM = "GAME_GEM";
    static constexpr const char* KEY_BEST_SCORE = "GAME_BEST_SCORE";
    static constexpr const char* KEY_CHEST_KEYS = "GAME_CHEST_KEYS";
    static constexpr const char* KEY_TRACK_UNLOCK = "GAME_TRACK_LEVELS_PLAYED_TO_SHOW_UNLOCK_SHOP_ITEM";
    static constexpr const char* KEY_TRACK_OFFER = "GAME_TRACK_LEVELS_PLAYED_TO_SHOW_ONE_TIME_OFFER";
};
