#pragma once
// What the HUD, the screens, the rewards and the level controller ask of the
// game's state machine without seeing it: the current state, the coin event,
// the stored progress and the moves they start. The game controller is the
// one implementation; it includes all of them, so they reach it only here.
//
//   if (GameControl* flow = GameControl::Shared()) flow->SetGem(GameControl::Gem() + 10);
#include "game/GameProgress.h"
#include "game/GameState.h"
#include "platform/core/Event.h"

class GameControl : public GameProgress {
public:
    static inline GameState gameState = GameState::NONE;
    // Raised with the new total after every SetGem.
    static inline engine::Event<int> OnGemChanged;

    // The game controller of the running scene, found or made on first use as
    // its SharedInstance() does; null only in a program without one.
    static GameControl* Shared();
    using Finder = GameControl* (*)();
    static void SetFinder(Finder finder);  // the game controller's own unit sets it

    virtual void SetState(GameState state) = 0;
    virtual void StartGame() = 0;
    void WinGame() { SetState(GameState::WIN); }
    void LoseGame() { SetState(GameState::LOSE); }
    virtual void NextLevel() = 0;
    virtual void ReplayLevelWithAds() = 0;
    // The level's hint, bought with a rewarded video.
    virtual void ShowHint() = 0;

    // Stored progress with the HUD kept in step.
    virtual void SetLevel(int value) = 0;
    virtual void SetGem(int value) = 0;
    virtual void SetChestTreasureKeys(int value) = 0;

protected:
    GameControl() = default;
    ~GameControl() = default;
};
