/*
 * Shows or hides the tutorial container. Awake connects the play button to close it with a click
 * sound, then hides it, so it stays closed until Show(true) is called.
 */
#include "screens/TutorialController.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Selectable.h"
#include "screens/SoundController.h"

void TutorialController::Awake() {
    if (btnPlay) {
        engine::Ref<TutorialController> self(this);
        playConn_ = btnPlay->onClick.Connect([self] {
            if (!self) return;
            SoundController::Play("button");
            self->Show(false);
        });
    }
    Show(false);
}

void TutorialController::Show(bool shouldShow) {
    if (container) container->SetActive(shouldShow);
}
