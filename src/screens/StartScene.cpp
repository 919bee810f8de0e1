#include "screens/StartScene.h"

#include "game/GameControl.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Selectable.h"
#include "screens/SoundController.h"

void StartScene::Awake() {
    SharedInstance = this;
    engine::Ref<StartScene> self(this);
    if (btnReset)
        resetConn_ = btnReset->onClick.Connect([self] {
            if (self) self->HandleOn_ButtonResetClicked();
        });
    if (btnStart)
        startConn_ = btnStart->onClick.Connect([self] {
            if (self) self->HandleOn_ButtonStartGameClicked();
        });
}

void StartScene::Show() {
    if (container) container->SetActive(true);
    if (btnStart) btnStart->gameObject().SetActive(true);
}

void StartScene::Hide() {
    if (container) container->SetActive(false);
}

void StartScene::HandleOn_ButtonStartGameClicked() {
    if (btnStart) btnStart->gameObject().SetActive(false);
    SoundController::Play("button");
    if (GameControl* flow = GameControl::Shared()) flow->StartGame();
}

void StartScene::HandleOn_ButtonResetClicked() {
    // The win sequence's NextLevel brings -1 to 0: the player restarts from
    // the first level, keeping coins and keys.
    // The overlay stays up through the win sequence it starts: once a result
    // is decided a second tap would run that sequence again.
    if (GameControl::gameState != GameState::READY) return;
    SoundController::Play("button");
    if (GameControl* flow = GameControl::Shared()) {
        flow->SetLevel(-1);
        flow->WinGame();
    }
}
