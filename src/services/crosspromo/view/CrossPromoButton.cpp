/*
 * Shows the promoted game's name on a button and passes its taps to the linked SquareFormat,
 * hiding through the canvas group so the object itself stays active.
 */
#include "services/crosspromo/view/CrossPromoButton.h"

#include "platform/ui/Selectable.h"
#include "services/crosspromo/view/SquareFormat.h"

void CrossPromoButton::Awake() {
    if (auto* button = GetComponent<engine::Button>()) {
        _click = button->onClick.Connect([this] {
            if (squareFormatVideo) squareFormatVideo->OnClickEvent();
        });
    }
    SetGameName("");
}

void CrossPromoButton::SetGameName(const std::string& gameName) {
    if (txtGameName) txtGameName->text = gameName;
}

// Alpha, interaction and raycast blocking change together; an invisible button that still blocked
// raycasts would swallow taps meant for what lies behind it.
void CrossPromoButton::Enable(bool shouldShow) {
    if (!cvGroup) return;
    cvGroup->alpha = shouldShow ? 1.0f : 0.0f;
    cvGroup->interactable = shouldShow;
    cvGroup->blocksRaycasts = shouldShow;
}

void CrossPromoButton::Show(const std::string& gameName) {
    Enable(true);
    SetGameName(gameName);
}

void CrossPromoButton::Hide() { Enable(false); }
