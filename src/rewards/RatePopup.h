#pragma once
// A smile / sad question that remembers, per application version, that the
// player was pleased; the sad answer opens the feedback form.
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

namespace engine {
class Button;
}
class PopupAnimation;

class RatePopup : public engine::Component {
public:
    static inline engine::Ref<RatePopup> SharedInstance;
    static constexpr int NUMBER_OF_STARS_WILL_ENABLE_FEEDBACK = 3;
    static constexpr const char* RATE_FOR_VERSION_KEY = "GAME_IS_RATE_FOR_VERSION";

    engine::Ref<engine::Button> BtnClose, BtnSmile, BtnSad;
    engine::Ref<PopupAnimation> PopupAnim;

    // The flag of the running version, and of any version (after an update
    // the new version starts unrated).
    static bool IsRateForThisVersion();
    static void SetIsRateForThisVersion(bool rated);
    static bool IsRateForVersion(std::string_view version);
    static std::string VersionKey(std::string_view version);

    void Awake() override;
    void Show();
    void HidePopup(bool isChooseOk);
    void HandleOnButton_SmileClicked();
    void HandleOnButton_SadClicked();
    void HandleOnButton_CloseClicked() { HidePopup(false); }

private:
    engine::Connection closeConn_, smileConn_, sadConn_;
};
