/*
 * Declares a popup whose clicks all end in HidePopup, with true for yes and false for no or close.
 * One callback is held at a time, so a second Show replaces the first caller's.
 */
#pragma once
// The one shared message popup: title, text, OK / cancel / close.
#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

namespace engine {
class Text;
class Button;
class GameObject;
}  // namespace engine

class PopupAnimation;

class PopupController : public engine::Component {
public:
    // Set by Awake, so it is empty until then and callers need to test it.
    static inline engine::Ref<PopupController> SharedInstance;

    engine::Ref<engine::Text> txtContent, txtTitle;
    engine::Ref<engine::GameObject> btnPanel;
    engine::Ref<engine::Button> btnYes, btnNo, btnClose;

    void Awake() override;
    void Show(const std::string& title, const std::string& content, bool isShowOk, bool isShowCancle, bool isPlayAnim,
              bool isAllowClose, std::function<void(bool)> callback);
    void HidePopup(bool isChooseOk);
    void HandleOnButton_YesClicked() { HidePopup(true); }
    void HandleOnButton_NoClicked() { HidePopup(false); }
    void HandleOnButton_CloseClicked();

private:
    std::function<void(bool)> _callback;
    engine::Ref<PopupAnimation> _popupAnim;
    // True when OK or cancel was requested; Show then displays the button panel and withholds the
    // close button.
    bool _isConfirmPopup = false;
    engine::Connection yesConn_, noConn_, closeConn_;
};
