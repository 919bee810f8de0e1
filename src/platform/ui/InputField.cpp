/*
 * Edits a line of UTF-8 text at its end: a tap asks the UI system for focus, typed text is
 * filtered one code point at a time and appended, and backspace removes the last one. Both edits
 * notify onValueChanged with the whole text. The stored text never holds the mask or the caret;
 * each layout builds the displayed string from it.
 */
#include "platform/ui/InputField.h"

#include "platform/core/CatchAndLog.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Font.h"
#include "platform/ui/UiSystem.h"

namespace engine {

namespace {
size_t CountCodepoints(std::string_view s) {
    size_t n = 0;
    for (size_t i = 0; i < s.size();) {
        NextCodepoint(s, i);
        ++n;
    }
    return n;
}
}  // namespace

bool InputField::Accepts(uint32_t cp) const {
    if (cp < 32 || cp == 0x7F || cp == 0xFFFD) return false;
    const bool digit = cp >= '0' && cp <= '9';
    const bool letter = (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z');
    switch (contentType) {
        // The numeric cases test the text so far, which works because input is only appended: '-'
        // can only come first and '.' only once, so typing 1.5.2 into a decimal field gives 1.52.
        case ContentType::IntegerNumber:
            return digit || (cp == '-' && text.empty());
        case ContentType::DecimalNumber:
            return digit || (cp == '-' && text.empty()) || (cp == '.' && text.find('.') == std::string::npos);
        case ContentType::Alphanumeric:
            return digit || letter;
        case ContentType::Name:
            return letter || cp == ' ' || cp == '-' || cp == '\'' || cp >= 0xC0;
        case ContentType::EmailAddress:
            return digit || letter || std::string_view("@._-+").find(char(cp)) != std::string_view::npos;
        case ContentType::Standard:
        case ContentType::Password:
            return true;
    }
    return true;
}

void InputField::Notify(Event<const std::string&>& event) {
    CallLogged([&] { event.Invoke(text); }, [this] { return "InputField " + gameObject().Path() + " listener threw"; });
}

void InputField::ActivateInputField() {
    if (!IsInteractable() || readOnly) return;
    UiSystem::Get().Focus(this);
}

void InputField::DeactivateInputField() {
    // Gives up the focus only if this field holds it, so another field keeps its own.
    if (UiSystem* ui = UiSystem::Find(); ui && ui->focusedField() == this) ui->Focus(nullptr);
}

void InputField::InsertText(std::string_view utf8) {
    if (readOnly) return;
    bool changed = false;
    for (size_t i = 0; i < utf8.size();) {
        const uint32_t cp = NextCodepoint(utf8, i);
        // The limit is tested before the filter and ends the loop. In an integer field with limit
        // 3 and text 12, inserting a34 skips a, appends 3 and stops at 4, with one notification.
        if (characterLimit > 0 && CountCodepoints(text) >= size_t(characterLimit)) break;
        if (!Accepts(cp)) continue;
        AppendUtf8(text, cp);
        changed = true;
    }
    if (changed) Notify(onValueChanged);
}

void InputField::Backspace() {
    if (readOnly || text.empty()) return;
    // Steps back over UTF-8 continuation bytes (10xxxxxx) to the lead byte, so a two-byte é goes
    // whole.
    size_t i = text.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) --i;
    text.erase(i);
    Notify(onValueChanged);
}

void InputField::OnRelease(const PointerEventData&, bool over) {
    if (over) ActivateInputField();
}

void InputField::PreLayout() {
    // Code can assign text directly, so the limit is applied here too, without a notification.
    if (characterLimit > 0 && CountCodepoints(text) > size_t(characterLimit)) {
        size_t i = 0;
        for (int n = 0; n < characterLimit; ++n) NextCodepoint(text, i);
        text.erase(i);
    }
    if (Text* t = textComponent.get()) {
        std::string shown;
        if (contentType == ContentType::Password)
            shown.assign(CountCodepoints(text), '*');
        else
            shown = text;
        // A caret that blinks twice a second while focused.
        if (focused_ && std::fmod(Time::unscaledTime(), 1.0f) < 0.5f) shown += '|';
        // Typed tags have to show as plain characters.
        t->richText = false;
        t->text = std::move(shown);
    }
    if (Graphic* p = placeholder.get()) {
        const bool show = text.empty() && !focused_;
        if (p->enabled() != show) p->SetEnabled(show);
    }
}

}  // namespace engine
