/*
 * Plays one ripple at a time while the pointer is held. Update places the hidden bubble at the
 * pointer, then grows and fades it; canClick stays false until the fade completes, which is what
 * spaces the ripples out.
 */
#include "levels/shared/ClickBubble.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "screens/UiTweens.h"

void ClickBubble::Awake() {
    HideBubble();
    canClick = true;
}

void ClickBubble::HideBubble() {
    if (!bubble) return;
    bubble->transform().SetLocalScale(engine::Vector3(0.0f));
    bubble->color = engine::Color{1, 1, 1, 0};
}

// Intersects the pointer's ray with the plane through the parent, or through the bubble itself
// when there is no parent. Callers must have checked bubble first.
engine::Vector3 ClickBubble::PointerInParentPlane() const {
    const engine::Vector2 screen = engine::Input::mousePosition();
    const engine::Transform* plane = parent ? &parent->transform() : &bubble->transform();
    const engine::Vector3 planePoint = plane->position();
    // A screen-space overlay has no camera: its world units are pixels.
    if (!uiCamera) return {screen.x, screen.y, planePoint.z};
    const engine::Ray ray = uiCamera->ScreenPointToRay(screen);
    const engine::Vector3 normal = plane->forward();
    const float facing = glm::dot(ray.direction, normal);
    // A ray almost parallel to the plane would divide by nearly zero, so the plane's own point is
    // used.
    if (std::abs(facing) < 1e-6f) return planePoint;
    return ray.GetPoint(glm::dot(planePoint - ray.origin, normal) / facing);
}

void ClickBubble::Update() {
    if (!bubble || !canClick || !engine::Input::GetMouseButton(0)) return;
    canClick = false;
    HideBubble();
    engine::Image& image = *bubble;
    image.transform().SetPosition(PointerInParentPlane());
    engine::Tween::Scale(image.transform(), 1.0f, GROW_TIME);
    engine::Ref<ClickBubble> self(this);
    // Two yoyo loops of 0.2 s fade in and back out, 0.4 s in all, matching GROW_TIME.
    UiTweens::FadeGraphic(image, FADE_ALPHA, FADE_TIME).SetLoops(2, engine::LoopType::Yoyo).OnComplete([self] {
        if (!self) return;
        self->canClick = true;
        if (self->bubble) self->bubble->transform().SetLocalScale(engine::Vector3(0.0f));
    });
}
