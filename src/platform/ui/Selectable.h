#pragma once
// Base of the interactive UI elements: interactable flag (also switched off
// by canvas groups), the pressed and disabled looks on a target graphic, and
// the pointer calls the UI system makes while a press is on it.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/input/PointerHandler.h"
#include "platform/ui/Graphic.h"

namespace engine {

class Selectable : public Component {
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;  // empty: the Graphic on this object
    Color normalColor = Color::White();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    // Interactable here and in every canvas group above.
    bool IsInteractable() const;
    bool isPressed() const { return pressed_; }

    // From the UI system while a press that began on this element lasts.
    virtual void OnPress(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData&) {}
    // `over`: the release happened over this element.
    virtual void OnRelease(const PointerEventData&, bool) {}

    void SetPressed(bool pressed);
    void LateUpdate() override;  // keeps the look in step with the state

private:
    bool pressed_ = false;
};

class Button : public Selectable {
public:
    Event<> onClick;
    // Clicks from code, as a tap would (nothing when not interactable).
    void Click();
    void OnRelease(const PointerEventData& e, bool over) override;
};

}  // namespace engine
