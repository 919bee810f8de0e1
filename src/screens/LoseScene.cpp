/*
 * Runs the lose popup from a hidden start to the retry tap. Show hides the button and starts the
 * routine that stores the callback and fades the container in; the tap consumes that callback,
 * runs it, then fades out and deactivates the container.
 */
#include "screens/LoseScene.h"

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "screens/SoundController.h"
#include "screens/UiTweens.h"

void LoseScene::Awake() {
    SharedInstance = this;
    if (container) {
        container->gameObject().SetActive(false);
        container->alpha = 0;
    }
    if (btnRetryLevel) {
        engine::Ref<LoseScene> self(this);
        retryConn_ = btnRetryLevel->onClick.Connect([self] {
            if (self) self->HandleOnButton_RetryLevelClick();
        });
    }
}

void LoseScene::Show(std::function<void()> callback) {
    SoundController::Play("level_failed");
    // Hidden before the routine starts, because the routine turns it on again one frame later.
    if (btnRetryLevel) btnRetryLevel->gameObject().SetActive(false);
    StartRoutine(ShowLoseAnimation(std::move(callback)));
    if (TxtCheering && !cheering.empty())
        TxtCheering->text = cheering[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(cheering.size())))];
}

engine::Routine LoseScene::ShowLoseAnimation(std::function<void()> callback) {
    finishCallback = std::move(callback);
    if (container) {
        container->gameObject().SetActive(true);
        UiTweens::Fade(*container, 1, FADE_TIME);
    }
    co_await engine::Wait::NextFrame();
    if (btnRetryLevel) btnRetryLevel->gameObject().SetActive(true);
}

void LoseScene::HandleOnButton_RetryLevelClick() {
    SoundController::Play("button");
    // The first tap takes the callback: a second one during the fade-out
    // would replay (and ask for an interstitial) twice.
    auto callback = std::move(finishCallback);
    // A moved-from std::function has an unspecified value, so only this explicit reset guarantees
    // that the next tap finds it empty and returns.
    finishCallback = nullptr;
    if (!callback) return;
    callback();
    if (!container) return;
    engine::Ref<engine::CanvasGroup> group(container);
    // The object is deactivated only once the fade ends, otherwise it would vanish at once. The
    // captured Ref is tested because the container may be gone by then.
    UiTweens::Fade(*container, 0, FADE_TIME).OnComplete([group] {
        if (group) group->gameObject().SetActive(false);
    });
}
