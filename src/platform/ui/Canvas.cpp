/*
 * Works out how many pixels one canvas unit covers and keeps the UI system's list of canvases in
 * step with enabling. World-space canvases always report 1, while others ask their scaler, or a
 * default one, using the current screen size. Awake guarantees a RectTransform.
 */
#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/render/Screen.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace engine {

float CanvasScaler::ComputeScale(float w, float h) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return std::max(scaleFactor, 1e-4f);
    const float sx = w / std::max(referenceResolution.x, 1.0f);
    const float sy = h / std::max(referenceResolution.y, 1.0f);
    switch (screenMatchMode) {
        case ScreenMatchMode::Expand:
            return std::min(sx, sy);
        case ScreenMatchMode::Shrink:
            return std::max(sx, sy);
        case ScreenMatchMode::MatchWidthOrHeight: {
            const float t = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
            // Blending logarithms makes opposite ratios cancel: sx 2 and sy 0.5 at t 0.5 give 2^0
            // = 1, where a plain average would give 1.25.
            return std::pow(2.0f, std::log2(sx) * (1 - t) + std::log2(sy) * t);
        }
    }
    return 1;
}

float Canvas::scaleFactor() const {
    if (renderMode == RenderMode::WorldSpace) return 1;
    if (const auto* s = GetComponent<CanvasScaler>()) return s->ComputeScale(float(Screen::width()), float(Screen::height()));
    return CanvasScaler{}.ComputeScale(float(Screen::width()), float(Screen::height()));
}

void Canvas::Awake() {
    if (!GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
}

void Canvas::OnEnable() { UiSystem::Get().Register(this); }
void Canvas::OnDisable() {
    if (UiSystem* ui = UiSystem::Find()) ui->Unregister(this);
}

}  // namespace engine
