/*
 * Fills the popup with text, chooses its buttons and reports the answer through one stored
 * callback. Show stores the callback, a button click leads to HidePopup, and the answer is
 * delivered when the closing animation has finished, or at once without a PopupAnimation. Awake
 * must run before Show, since it finds the animation and connects the buttons.
 */
#include "rewards/popups/PopupController.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "rewards/popups/PopupAnimation.h"

void PopupController::Awake() {
    SharedInstance = this;
    _popupAnim = GetComponent<PopupAnimation>();
    engine::Ref<PopupController> self(this);
    if (btnYes)
        yesConn_ = btnYes->onClick.Connect([self] {
            if (self) self->HandleOnButton_YesClicked();
        });
    if (btnNo)
        noConn_ = btnNo->onClick.Connect([self] {
            if (self) self->HandleOnButton_NoClicked();
        });
    if (btnClose)
        closeConn_ = btnClose->onClick.Connect([self] {
            if (self) self->HandleOnButton_CloseClicked();
        });
}

void PopupController::Show(const std::string& title, const std::string& content, bool isShowOk, bool isShowCancle,
                           bool isPlayAnim, bool isAllowClose, std::function<void(bool)> callback) {
    _callback = std::move(callback);
    _isConfirmPopup = isShowOk || isShowCancle;
    if (txtContent) txtContent->text = content;
    if (txtTitle) txtTitle->text = title;
    if (btnPanel) btnPanel->SetActive(_isConfirmPopup);
    if (btnYes) btnYes->gameObject().SetActive(isShowOk);
    if (btnNo) btnNo->gameObject().SetActive(isShowCancle);
    if (isPlayAnim && _popupAnim) _popupAnim->ShowAnimation();
    // The close button is for plain messages: with OK or cancel shown it stays hidden even if
    // isAllowClose is true.
    if (btnClose) btnClose->gameObject().SetActive(!_isConfirmPopup && isAllowClose);
}

void PopupController::HandleOnButton_CloseClicked() {
    if (btnClose) btnClose->gameObject().SetActive(false);
    HidePopup(false);
}

void PopupController::HidePopup(bool isChooseOk) {
    engine::Ref<PopupController> self(this);
    // Runs after the panel has shrunk, so the buttons do not vanish while it is still visible. The
    // callback comes last and may call Show without its buttons being switched off again.
    auto after = [self, isChooseOk] {
        if (!self) return;
        if (self->btnYes) self->btnYes->gameObject().SetActive(false);
        if (self->btnNo) self->btnNo->gameObject().SetActive(false);
        if (self->btnPanel) self->btnPanel->SetActive(false);
        if (self->_callback) self->_callback(isChooseOk);
    };
    if (_popupAnim) {
        _popupAnim->HideAnimation(std::move(after));
    } else {
        after();
    }
}
