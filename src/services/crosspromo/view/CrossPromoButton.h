#pragma once
// The button under the square view: it carries the promoted game's name and
// taps through to the view's store page.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"

class SquareFormat;

class CrossPromoButton : public engine::Component {
public:
    engine::Ref<engine::Text> txtGameName;
    engine::Ref<engine::CanvasGroup> cvGroup;
    engine::Ref<SquareFormat> squareFormatVideo;

    void Awake() override;
    std::string TypeName() const override { return "CrossPromoButton"; }

    void SetGameName(const std::string& gameName);
    void Enable(bool shouldShow);
    void Show(const std::string& gameName);
    void Hide();

private:
    engine::Connection _click;
};
