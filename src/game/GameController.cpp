/*
 * Runs the game's state machine and keeps the HUD in step with the stored progress. Start-up
 * enters READY and loads the stored level, StartGame moves to PLAY, and a WIN or LOSE goes through
 * ShowResult: an icon, the result screen, an interstitial, then NextLevel or ReplayLevel, which
 * return to READY. The setters write the store first and the HUD second. Entering READY resets the
 * HUD, so its texts have to be set again afterwards.
 */
#include "game/GameController.h"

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

namespace {
// Screens, rewards and the level controller reach the controller through GameControl::Shared().
[[maybe_unused]] const bool kFlowFound = [] {
    // Runs while the program's statics are initialised. The finder variable is constinit, so it
    // already holds its null by then and cannot be cleared after this call, whatever order the
    // units start in.
    GameControl::SetFinder([]() -> GameControl* { return GameController::SharedInstance(); });
    return true;
}();
}  // namespace

void GameController::Start() {
    // NextLevel adds 1 to both counters. Lifting -1 to 0 first makes the count 1 after the first
    // level instead of 0.
    if (TrackLevelShowUnlockShopItem() == -1) SetTrackLevelShowUnlockShopItem(0);
    if (TrackLevelShowOneTimeOffer() == -1) SetTrackLevelShowOneTimeOffer(0);
}

void GameController::SetupFinishedAndStartGame() {
    // Only the first call gets through, since the next line leaves NONE; a repeated call cannot
    // reload the level under the player.
    if (gameState != GameState::NONE) return;
    SetState(GameState::READY);
    // The level loader needs an index of 0 or more; a negative one can only be
    // left by closing the game during the start screen's reset sequence.
    if (Level() < 0) {
        VexaLog::LogW("GameController", "Stored level " + std::to_string(Level()) + " is negative; starting at 0");
        SetLevel(0);
    }
    // Writes back the value just read: the point is the HUD, which entering READY has reset.
    SetLevel(Level());
    SetChestTreasureKeys(ChestTreasureKeys());
    // Start-up refreshes the coin counter too, so the HUD never shows "0".
    SetGem(Gem());
    if (levelController) levelController->LoadLevel(Level());
    Tavrin::ShowBanner([](float) {});
    engine::MarkFirstScene();  // start-up is measured to the frame after this
}

void GameController::SetState(GameState state) {
    // Set before any screen is called, so code reached from here already sees the new state.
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
        case GameState::WIN:
            // A key picked up in the level shows on the HUD before it is stored. With 2 stored and
            // 3 on the HUD, 3 is stored now; otherwise the next READY would redraw the old 2.
            // After a loss the key is not kept.
            if (gameScene && gameScene->NumberOfEnabledKeys() == ChestTreasureKeys() + 1)
                SetChestTreasureKeys(ChestTreasureKeys() + 1);
            ShowResult(true);
            break;
        case GameState::LOSE:
            ShowResult(false);
            break;
        case GameState::NONE:
        case GameState::ANIMATE:
            break;
    }
}

void GameController::ShowResult(bool isWin) {
    // The callbacks may run long after this call, so they hold a Ref and test it instead of using
    // `this`, which may be gone by then.
    engine::Ref<GameController> self(this);
    auto afterIcon = [self, isWin] {
        if (!self) return;
        auto next = [self, isWin] {
            if (!self) return;
            if (isWin) {
                self->NextLevelWithAds();
            } else {
                self->ReplayLevelWithAds();
            }
        };
        if (isWin && self->winScene) {
            self->winScene->Show(next);
        } else if (!isWin && self->loseScene) {
            self->loseScene->Show(next);
        } else {
            next();
        }
    };
    if (!gameScene) {
        afterIcon();
    } else if (isWin) {
        gameScene->ShowIconSmile(1.5f, afterIcon);
    } else {
        gameScene->ShowIconCry(1.5f, afterIcon);
    }
    Tavrin::OnGameFinished(Level(), isWin, static_cast<float>(BestScore()));
}

void GameController::StartGame() {
    // Ignored outside READY, so a second tap cannot start a level that is already running or
    // decided.
    if (gameState == GameState::READY) SetState(GameState::PLAY);
}

void GameController::NextLevel() {
    // READY comes first because its reset would wipe the texts set below. The load comes last
    // because it reads the new index: from level 4, 5 is stored and then loaded.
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
        // Goes to the HUD directly, so OnGemChanged is not raised for an unchanged total.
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

void GameController::ShowHint() {
    if (levelController) levelController->ShowHint();
}

void GameController::SetLevel(int value) {
    SettingsStore::SetInt(KEY_LEVEL, value);
    if (gameScene) gameScene->SetLevel(value);
}

void GameController::SetGem(int value) {
    // Stored before the event, so a listener that reads the stored total finds the new one.
    SettingsStore::SetInt(KEY_GEM, value);
    if (gameScene) gameScene->SetGem(value);
    if (OnGemChanged.ListenerCount() > 0) OnGemChanged(value);
}

void GameController::SetBestScore(int value) {
    SettingsStore::SetInt(KEY_BEST_SCORE, value);
    if (gameScene) gameScene->SetBestScore(value);
}

void GameController::SetChestTreasureKeys(int value) {
    SettingsStore::SetInt(KEY_CHEST_KEYS, value);
    if (gameScene) gameScene->ShowChestTreasureKeys(value);
}
