#include "rewards/RatePopup.h"

#include "platform/app/Application.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/Selectable.h"
#include "rewards/FeedbackPopupManager.h"
#include "rewards/popups/PopupAnimation.h"

std::string RatePopup::VersionKey(std::string_view version) { return RATE_FOR_VERSION_KEY + std::string(version); }

bool RatePopup::IsRateForVersion(std::string_view version) {
    return engine::SettingsStore::GetString(VersionKey(version), "FALSE") == "TRUE";
}

bool RatePopup::IsRateForThisVersion() { return IsRateForVersion(engine::Application::version()); }

void RatePopup::SetIsRateForThisVersion(bool rated) {
    engine::SettingsStore::SetString(VersionKey(engine::Application::version()), rated ? "TRUE" : "FALSE");
}

void RatePopup::Awake() {
    SharedInstance = this;
    engine::Ref<RatePopup> self(this);
    if (BtnClose)
        closeConn_ = BtnClose->onClick.Connect([self] {
            if (self) self->HandleOnButton_CloseClicked();
        });
    if (BtnSmile)
        smileConn_ = BtnSmile->onClick.Connect([self] {
            if (self) self->HandleOnButton_SmileClicked();
        });
    if (BtnSad)
        sadConn_ = BtnSad->onClick.Connect([self] {
            if (self) self->HandleOnButton_SadClicked();
        });
}

void RatePopup::Show() {
    if (PopupAnim) PopupAnim->ShowAnimation();
}

void RatePopup::HidePopup(bool /*isChooseOk*/) {
    if (PopupAnim) PopupAnim->HideAnimation();
}

void RatePopup::HandleOnButton_SmileClicked() {
    HidePopup(false);
    SetIsRateForThisVersion(true);
}

void RatePopup::HandleOnButton_SadClicked() {
    HidePopup(false);
    if (auto* feedback = FeedbackPopupManager::SharedInstance.get()) feedback->Show();
}
