/*
 * Builds tweens from an owner, a getter and a setter, where both lambdas hold the component by
 * reference and so rely on the owner Ref to end the tween in time. Renderer colours are read
 * through activeMaterial() and written through material(), so no private copy of the material is
 * made until a value is written.
 */
#include "platform/render/RenderTweens.h"

#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"

namespace RenderTweens {

using engine::Ref;
using engine::TweenHandle;

TweenHandle BackgroundColor(engine::Camera& camera, const engine::Color& to, float duration) {
    return engine::Tween::Value<engine::Color>(
        Ref<engine::Object>(&camera), [&camera] { return camera.backgroundColor; },
        [&camera](engine::Color c) { camera.backgroundColor = c; }, to, duration);
}

TweenHandle Color(engine::Renderer& renderer, const engine::Color& to, float duration) {
    return engine::Tween::Value<engine::Color>(
        Ref<engine::Object>(&renderer), [&renderer] { return renderer.activeMaterial().color; },
        [&renderer](engine::Color c) { renderer.material().color = c; }, to, duration);
}

TweenHandle Fade(engine::Renderer& renderer, float to, float duration) {
    // Blending that alpha does not explain (a texture with see-through parts)
    // stays; blending for alpha below 1 ends when the fade reaches 1.
    const engine::Material& start = renderer.activeMaterial();
    // Decided once, before the tween writes anything. A material already blending at alpha 0.4
    // gives false, so it turns opaque on reaching 1; one blending at alpha 1 keeps blending.
    const bool wasTransparent = start.transparent && start.color.a >= 1.0f;
    return engine::Tween::Value<float>(
        Ref<engine::Object>(&renderer), [&renderer] { return renderer.activeMaterial().color.a; },
        [&renderer, wasTransparent](float a) {
            engine::Material& m = renderer.material();
            m.color.a = a;
            m.transparent = wasTransparent || a < 1.0f;
        },
        to, duration);
}

}  // namespace RenderTweens
