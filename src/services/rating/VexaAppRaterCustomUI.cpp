/*
 * Fills the popup from the alert it is given, rewires the three buttons, and then has the
 * container shown through the ShowContainer hook. A button press dismisses the popup, which runs
 * onDismiss, and afterwards runs the handler that came with the alert.
 */
#include "services/rating/VexaAppRaterCustomUI.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace {
// An empty string hides the whole text object, so an alert without a title leaves no blank label
// active.
void ShowText(const engine::Ref<engine::Text>& text, const std::string& value) {
    if (!text) return;
    text->gameObject().SetActive(!value.empty());
    text->text = value;
}

// Without a container or a hook this does nothing, yet Dismiss still goes on to call onDismiss.
void ShowOrHide(engine::Component* container, bool show) {
    if (container && VexaAppRaterCustomUI::ShowContainer) VexaAppRaterCustomUI::ShowContainer(*container, show);
}
}  // namespace

void VexaAppRaterCustomUI::Show(const engine::RatingAlert& alert) {
    transform().SetAsLastSibling();
    ShowText(titleText, alert.title);
    ShowText(messageText, alert.message);
    SetButton(positiveButton, alert.positive);
    SetButton(neutralButton, alert.neutral);
    SetButton(negativeButton, alert.negative);
    ShowOrHide(container.get(), true);
}

void VexaAppRaterCustomUI::Dismiss() {
    ShowOrHide(container.get(), false);
    if (onDismiss) onDismiss();
}

engine::Connection* VexaAppRaterCustomUI::ConnectionOf(const engine::Button* button) {
    if (button == positiveButton.get()) return &positiveConn_;
    if (button == neutralButton.get()) return &neutralConn_;
    return &negativeConn_;
}

void VexaAppRaterCustomUI::SetButton(const engine::Ref<engine::Button>& button,
                                     const std::optional<engine::RatingAlertButton>& alertButton) {
    if (!button) return;
    button->gameObject().SetActive(alertButton.has_value());
    // The search includes inactive objects because the line above may just have hidden the button.
    if (auto* label = button->gameObject().GetComponentInChildren<engine::Text>(/*includeInactive=*/true))
        label->text = alertButton ? alertButton->title : "";
    // Earlier handlers go: each alert brings its own.
    button->onClick.Clear();
    ConnectionOf(button.get())->Disconnect();
    // Captured in place of a bare this, so a click that arrives after the view is destroyed is
    // dropped.
    engine::Ref<VexaAppRaterCustomUI> self(this);
    std::function<void()> handler = alertButton ? alertButton->handler : nullptr;
    *ConnectionOf(button.get()) = button->onClick.Connect([self, handler] {
        if (!self) return;
        self->Dismiss();
        if (handler) handler();
    });
}
