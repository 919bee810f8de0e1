#include "game/GameController.h"

#include <limits>

#include "game/LevelController.h"
#include "platform/app/FirstScene.h"
#include "platform/storage/SettingsStore.h"
#include "screens/CameraController.h"
#include "screens/GameScene.h"
#include "screens/LoseScene.h"
#include "screens/StartScene.h"
#include "screens/WinScene.h"
#include "services/core/Tavrin.h"
#include "services/core/VexaGameConfig.h"
#include "services/core/VexaLog.h"

using engine::SettingsStore;

GameState GameController::gameState = GameState::NONE;
engine::Event<int> GameController::OnGemChanged;

void GameController::Start() {
    if (TrackLevelShowUnlockShopItem() == -1) SetTrackLevelShowUnlockShopItem(0);
    if (TrackLevelShowOneTimeOffer() == -1) SetTrackLevelShowOneTimeOffer(0);
}

void GameController::SetupFinishedAndStartGame() {
    if (gameState != GameState::NONE) return;
    SetState(GameState::READY);
    // The level loader needs an index of 0 or more; a negative one can only be
    // left by closing the game during the start screen's reset sequence.
    if (Level() < 0) {
        VexaLog::LogW("GameController", "Stored level " + std::to_string(Level()) + " is negative; starting at 0");
        SetLevel(0);
    }
    SetLevel(Level());
    SetChestTreasureKeys(ChestTreasureKeys());
    // Start-up refreshes the coin counter too, so the HUD never shows "0".
    SetGem(Gem());
    if (levelController) levelController->LoadLevel(Level());
    Tavrin::ShowBanner([](float) {});
    engine::MarkFirstScene();  // start-up is measured to the frame after this
}

void GameController::SetState(GameState state) {
    gameState = state;
    if (gameScene) gameScene->ShowButtonResetLevel(state == GameState::PLAY);
    switch (state) {
        case GameState::READY:
            if (gameScene) gameScene->Reset();
            if (cameraController) cameraController->Reset();
            if (startScene) startScene->Show();
            if (gameScene) gameScene->ShowChestTreasureKeys(ChestTreasureKeys());
            break;
        case GameState::PLAY:
            if (startScene) startScene->Hide();
            Tavrin::OnGameStarted(Level());
            break;
        case GameState::WIN: {
            if (gameScene && gameScene->NumberOfEnabledKeys() == ChestTreasureKeys() + 1)
                SetChestTreasureKeys(ChestTreasureKeys() + 1);
            engine::Ref<GameController> self(this);
            auto afterSmile = [self] {
                if (!self) return;
                auto next = [self] {
                    if (self) self->NextLevelWithAds();
                };
                if (self->winScene) {
                    self->winScene->Show(next);
                } else {
                    next();
                }
            };
            if (gameScene) {
                gameScene->ShowIconSmile(1.5f, afterSmile);
            } else {
                afterSmile();
            }
            Tavrin::OnGameFinished(Level(), true, static_cast<float>(BestScore()));
            break;
        }
        case GameState::LOSE: {
            engine::Ref<GameController> self(this);
            auto afterCry = [self] {
                if (!self) return;
                auto replay = [self] {
                    if (self) self->ReplayLevelWithAds();
                };
                if (self->loseScene) {
                    self->loseScene->Show(replay);
                } else {
                    replay();
                }
            };
            if (gameScene) {
                gameScene->ShowIconCry(1.5f, afterCry);
            } else {
                afterCry();
            }
            Tavrin::OnGameFinished(Level(), false, static_cast<float>(BestScore()));
            break;
        }
        case GameState::NONE:
        case GameState::ANIMATE:
            break;
    }
}

void GameController::StartGame() {
    if (gameState == GameState::READY) SetState(GameState::PLAY);
}

void GameController::NextLevel() {
    SetState(GameState::READY);
    SetLevel(Level() + 1);
    SetTrackLevelShowUnlockShopItem(TrackLevelShowUnlockShopItem() + 1);
    SetTrackLevelShowOneTimeOffer(TrackLevelShowOneTimeOffer() + 1);
    SetGem(Gem() + VexaGameConfig::RewardsPerLevel);
    if (levelController) levelController->LoadLevel(Level());
}

void GameController::ReplayLevel() {
    SetState(GameState::READY);
    // A replay refreshes the HUD texts that Reset() cleared; no stored value changes.
    if (gameScene) {
        gameScene->SetLevel(Level());
        gameScene->SetGem(Gem());
    }
    if (levelController) levelController->LoadLevel(Level());
}

void GameController::NextLevelWithAds() {
    engine::Ref<GameController> self(this);
    Tavrin::ShowInterstitial(
        [self] {
            if (self) self->NextLevel();
        },
        false);
}

void GameController::ReplayLevelWithAds() {
    engine::Ref<GameController> self(this);
    Tavrin::ShowInterstitial(
        [self] {
            if (self) self->ReplayLevel();
        },
        false);
}

// Stored progress is checked on every read: a value a crash, an old build or a
// hand edit left behind is clamped into what the game can play on (and said
// once, since the repair is written back). The upper bounds leave room for +1.
namespace {
constexpr int kMaxCount = std::numeric_limits<int>::max() - 1;
constexpr int kMaxCoins = 1'000'000'000;
constexpr int kMaxChestKeys = 3;
}  // namespace

// A negative level is left on purpose by the start screen's reset (-1, the
// next win makes it 0); start-up repairs one that outlived its run.
int GameController::Level() {
    return SettingsStore::GetIntInRange(KEY_LEVEL, 0, std::numeric_limits<int>::min(), kMaxCount);
}
void GameController::SetLevel(int value) {
    SettingsStore::SetInt(KEY_LEVEL, value);
    if (gameScene) gameScene->SetLevel(value);
}

int GameController::Gem() { return SettingsStore::GetIntInRange(KEY_GEM, 1500, 0, kMaxCoins); }
void GameController::SetGem(int value) {
    SettingsStore::SetInt(KEY_GEM, value);
    if (gameScene) gameScene->SetGem(value);
    if (OnGemChanged.ListenerCount() > 0) OnGemChanged(value);
}

int GameController::BestScore() { return SettingsStore::GetIntInRange(KEY_BEST_SCORE, 0, 0, kMaxCount); }
void GameController::SetBestScore(int value) {
    SettingsStore::SetInt(KEY_BEST_SCORE, value);
    if (gameScene) gameScene->SetBestScore(value);
}

int GameController::ChestTreasureKeys() { return SettingsStore::GetIntInRange(KEY_CHEST_KEYS, 0, 0, kMaxChestKeys); }
void GameController::SetChestTreasureKeys(int value) {
    SettingsStore::SetInt(KEY_CHEST_KEYS, value);
    if (gameScene) gameScene->ShowChestTreasureKeys(value);
}

// The win screen parks the counters at -1 before it shows an extra.
int GameController::TrackLevelShowUnlockShopItem() {
    return SettingsStore::GetIntInRange(KEY_TRACK_UNLOCK, 0, -1, kMaxCount);
}
void GameController::SetTrackLevelShowUnlockShopItem(int value) { SettingsStore::SetInt(KEY_TRACK_UNLOCK, value); }
int GameController::TrackLevelShowOneTimeOffer() {
    return SettingsStore::GetIntInRange(KEY_TRACK_OFFER, 2, -1, kMaxCount);
}
void GameController::SetTrackLevelShowOneTimeOffer(int value) { SettingsStore::SetInt(KEY_TRACK_OFFER, value); }
