/*
 * Opens and closes the popup container; the close button plays a click and calls Hide, and a
 * missing container or button just leaves that part out.
 */
#include "screens/NoAdsPanel.h"

#include "platform/ui/Selectable.h"
#include "rewards/popups/PopupContainer.h"
#include "screens/SoundController.h"

void NoAdsPanel::Awake() {
    if (!btnClose) return;
    engine::Ref<NoAdsPanel> self(this);
    closeConn_ = btnClose->onClick.Connect([self] {
        if (!self) return;
        SoundController::Play("button");
        self->Hide();
    });
}

void NoAdsPanel::Show() {
    if (container) container->Show();
}

void NoAdsPanel::Hide() {
    if (container) container->Hide();
}
