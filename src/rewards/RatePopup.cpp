/*
 * Asks whether the player likes the game and stores a positive answer in the settings under a key
 * made from the application version. Awake publishes the shared instance and wires the three
 * buttons, each of which closes the popup. Only the smile writes the flag; the sad answer leaves
 * it alone and moves on to the feedback form.
 */
#include "rewards/RatePopup.h"

#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/Selectable.h"
#include "rewards/FeedbackPopupManager.h"
#include "rewards/popups/PopupAnimation.h"

// Version "1.2" gives "GAME_IS_RATE_FOR_VERSION1.2". Changing the prefix would orphan the answers
// already stored.
std::string RatePopup::VersionKey(std::string_view version) { return RATE_FOR_VERSION_KEY + std::string(version); }

bool RatePopup::IsRateForVersion(std::string_view version) {
    const std::string key = VersionKey(version);
    // A version with no entry reads as "FALSE", so it counts as unrated without a warning.
    const std::string stored = engine::SettingsStore::GetString(key, "FALSE");
    if (stored == "TRUE" || stored == "FALSE") return stored == "TRUE";
    // Anything else is not a tap on the smile: asked again, said once.
    engine::Log::Warning("RatePopup: '" + key + "' holds '" + stored.substr(0, 40) + "', not TRUE or FALSE; reset");
    // With the key gone the next read falls back to the default, which keeps the warning from
    // repeating.
    engine::SettingsStore::DeleteKey(key);
    return false;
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
