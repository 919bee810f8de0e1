#pragma once
// The game's own view of the "rate us" alert: a fading popup with a title,
// a message and up to three buttons, filled from what the rating package asks.
#include <functional>
#include <optional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/sdk/rating/RatingPrompt.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

class VexaAppRaterCustomUI : public engine::Component, public engine::RatingAlertView {
public:
    engine::Ref<engine::Text> titleText, messageText;
    engine::Ref<engine::Button> positiveButton, neutralButton, negativeButton;
    // The popup that fades the dialog in and out; the game knows its type
    // and sets ShowContainer at boot to show (true) or hide (false) it.
    engine::Ref<engine::Component> container;
    std::function<void()> onDismiss;
    static inline std::function<void(engine::Component& container, bool show)> ShowContainer;

    std::string TypeName() const override { return "VexaAppRaterCustomUI"; }

    void SetOnDismiss(std::function<void()> action) override { onDismiss = std::move(action); }
    void Show(const engine::RatingAlert& alert) override;
    void Dismiss() override;
    void HandleEvent(const std::string&, const std::string&) override {}
    void SetButton(const engine::Ref<engine::Button>& button,
                   const std::optional<engine::RatingAlertButton>& alertButton);

private:
    engine::Connection positiveConn_, neutralConn_, negativeConn_;
    engine::Connection* ConnectionOf(const engine::Button* button);
};
