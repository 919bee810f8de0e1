/*
 * Decides whether an element reacts to input and tints its graphic to match; a button's release
 * over itself ends in the same check.
 */
#include "platform/ui/Selectable.h"

#include "platform/core/CatchAndLog.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"

namespace engine {

bool Selectable::IsInteractable() const {
    if (!interactable || !isActiveAndEnabled()) return false;
    for (const GameObject* o = &gameObject(); o; o = o->parentObject()) {
        const auto* g = o->GetComponent<CanvasGroup>();
        if (!g) continue;
        if (!g->interactable) return false;
        // This group's own flag has already been tested; only the groups above it are skipped.
        if (g->ignoreParentGroups) break;
    }
    return true;
}

void Selectable::SetPressed(bool pressed) {
    pressed_ = pressed;
    // Applies the tint at once instead of waiting for the next frame.
    LateUpdate();
}

void Selectable::LateUpdate() {
    Graphic* g = targetGraphic ? targetGraphic.get() : GetComponent<Graphic>();
    if (!g) return;
    // Disabled wins over pressed.
    g->stateTint = !IsInteractable() ? disabledColor : pressed_ ? pressedColor : normalColor;
}

void Button::Click() {
    if (!IsInteractable()) return;
    CallLogged([this] { onClick.Invoke(); }, [this] { return "Button " + gameObject().Path() + " onClick threw"; });
}

void Button::OnRelease(const PointerEventData&, bool over) {
    if (over) Click();
}

}  // namespace engine
