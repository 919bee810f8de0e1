/*
 * Shows and hides a canvas group by alpha, switching its object on before the fade-in and off
 * after the fade-out. With no group set, both methods run the callback at once, so the caller's
 * flow goes on.
 */
#include "rewards/popups/PopupContainer.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "screens/UiTweens.h"

void PopupContainer::Show(std::function<void()> finishCallback) {
    if (!cvGroup) {
        if (finishCallback) finishCallback();
        return;
    }
    cvGroup->alpha = 0;
    cvGroup->gameObject().SetActive(true);
    UiTweens::Fade(*cvGroup, 1, ANIM_TIME).OnComplete([cb = std::move(finishCallback)] {
        if (cb) cb();
    });
}

void PopupContainer::Hide(std::function<void()> finishCallback) {
    if (!cvGroup) {
        if (finishCallback) finishCallback();
        return;
    }
    engine::Ref<engine::CanvasGroup> group(cvGroup);
    UiTweens::Fade(*cvGroup, 0, ANIM_TIME).OnComplete([group, cb = std::move(finishCallback)] {
        if (group) group->gameObject().SetActive(false);
        if (cb) cb();
    });
}

// Still true during Hide's fade, because the object is switched off at its end.
bool PopupContainer::IsShown() const { return cvGroup && cvGroup->gameObject().activeInHierarchy(); }
