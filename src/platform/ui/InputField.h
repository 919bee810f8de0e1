#pragma once
// A one-line text entry. A tap focuses it; typed text arrives through the UI
// system (the window forwards text-input events to it while a field has focus).
#include <string>
#include <string_view>

#include "platform/ui/Layout.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace engine {

enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric, Name, EmailAddress, Password };

class InputField : public Selectable, public LayoutController {
public:
    std::string text;
    int characterLimit = 0;  // 0: none; counted in characters, not bytes
    ContentType contentType = ContentType::Standard;
    bool readOnly = false;
    Ref<Text> textComponent;  // shows the text (masked for passwords)
    Ref<Graphic> placeholder;  // shown while the text is empty
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;

    bool isFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();
    // Typed text (UTF-8), filtered by contentType and characterLimit.
    void InsertText(std::string_view utf8);
    void Backspace();
    void Submit() { DeactivateInputField(); }

    void OnRelease(const PointerEventData&, bool over) override;
    void PreLayout() override;

private:
    friend class UiSystem;
    bool Accepts(uint32_t codepoint) const;
    void Notify(Event<const std::string&>& event);
    bool focused_ = false;
};

}  // namespace engine
