/*
 * Runs the open and close animation of a popup. Awake leaves mask and panel hidden; ShowAnimation
 * fades the mask in while the panel scales up, and HideAnimation shrinks the panel first and fades
 * the mask afterwards. Both share isAnimating, which is set on entry and cleared in the completion
 * handler just before the caller's callback.
 */
#include "rewards/popups/PopupAnimation.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "screens/UiTweens.h"

using engine::Ease;
using engine::Tween;

void PopupAnimation::Awake() {
    if (maskPanel) {
        maskPanel->blocksRaycasts = false;
        maskPanel->alpha = 0;
    }
    if (popupPanel) popupPanel->gameObject().SetActive(false);
}

void PopupAnimation::ShowAnimation(std::function<void()> callback) {
    // The callback of an ignored call is dropped, so it must not carry work that has to happen.
    if (isAnimating) return;
    isAnimating = true;
    if (maskPanel) {
        maskPanel->blocksRaycasts = true;
        maskPanel->alpha = 0;
        maskPanel->gameObject().SetActive(true);
        UiTweens::Fade(*maskPanel, 1, FADE_ALPHA_TIME);
    }
    engine::Ref<PopupAnimation> self(this);
    auto finished = [self, cb = std::move(callback)] {
        if (!self) return;
        self->isAnimating = false;
        if (cb) cb();
    };
    if (!popupPanel) {
        finished();
        return;
    }
    popupPanel->gameObject().SetActive(true);
    popupPanel->transform().SetLocalScale(SMALL_SIZE);
    Tween::Scale(popupPanel->transform(), engine::Vector3{1, 1, 1}, SCALE_TIME)
        .SetEase(Ease::OutBack)
        .OnComplete(std::move(finished));
}

void PopupAnimation::HideAnimation(std::function<void()> callback) {
    if (isAnimating) return;
    isAnimating = true;
    engine::Ref<PopupAnimation> self(this);
    auto finished = [self, cb = std::move(callback)] {
        if (!self) return;
        if (self->maskPanel) UiTweens::Fade(*self->maskPanel, 0, FADE_ALPHA_TIME);
        // Cleared before cb runs, so the callback may open the popup again at once. Raycasts are
        // released now too, without waiting for the mask's 0.2 s fade.
        self->isAnimating = false;
        if (self->popupPanel) self->popupPanel->gameObject().SetActive(false);
        if (self->maskPanel) self->maskPanel->blocksRaycasts = false;
        if (cb) cb();
    };
    if (!popupPanel) {
        finished();
        return;
    }
    Tween::Scale(popupPanel->transform(), SMALL_SIZE, SCALE_TIME).SetEase(Ease::InBack).OnComplete(std::move(finished));
}
