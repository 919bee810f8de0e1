/*
 * Builds tweens from a getter, a setter, a target and a duration. Each function passes the widget
 * as the tween's owner and captures its own reference to it, and both lambdas check that reference
 * before touching the widget. When the widget is gone, the getter gives a default value and the
 * setter does nothing. Callers get the handle back and can chain easing or a completion callback,
 * as Switch does.
 */
#include "screens/UiTweens.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"

using engine::Tween;
using engine::TweenHandle;

namespace UiTweens {

TweenHandle Fade(engine::CanvasGroup& group, float to, float duration) {
    engine::Ref<engine::CanvasGroup> g(group);
    return Tween::Value<float>(
        engine::Ref<engine::Object>(&group), [g] { return g ? g->alpha : 0.0f; },
        [g](float v) {
            if (g) g->alpha = v;
        },
        to, duration);
}

TweenHandle FadeGraphic(engine::Graphic& graphic, float to, float duration) {
    engine::Ref<engine::Graphic> g(graphic);
    return Tween::Value<float>(
        engine::Ref<engine::Object>(&graphic), [g] { return g ? g->color.a : 0.0f; },
        [g](float v) {
            // Writes alpha alone, so the graphic's red, green and blue stay as they are.
            if (g) g->color.a = v;
        },
        to, duration);
}

// Tweens the whole colour, alpha included, so it competes with FadeGraphic when both run on one
// graphic.
TweenHandle Color(engine::Graphic& graphic, const engine::Color& to, float duration) {
    engine::Ref<engine::Graphic> g(graphic);
    return Tween::Value<engine::Color>(
        engine::Ref<engine::Object>(&graphic), [g] { return g ? g->color : engine::Color{}; },
        [g](engine::Color v) {
            if (g) g->color = v;
        },
        to, duration);
}

TweenHandle AnchorPosX(engine::RectTransform& rect, float to, float duration) {
    engine::Ref<engine::RectTransform> r(rect);
    return Tween::Value<float>(
        engine::Ref<engine::Object>(&rect), [r] { return r ? r->anchoredPosition.x : 0.0f; },
        [r](float v) {
            // Only x is written, so an AnchorPosY tween can move the same rectangle at the same
            // time.
            if (r) r->anchoredPosition.x = v;
        },
        to, duration);
}

TweenHandle AnchorPosY(engine::RectTransform& rect, float to, float duration) {
    engine::Ref<engine::RectTransform> r(rect);
    return Tween::Value<float>(
        engine::Ref<engine::Object>(&rect), [r] { return r ? r->anchoredPosition.y : 0.0f; },
        [r](float v) {
            if (r) r->anchoredPosition.y = v;
        },
        to, duration);
}

TweenHandle Fill(engine::Image& image, float to, float duration) {
    engine::Ref<engine::Image> i(image);
    return Tween::Value<float>(
        engine::Ref<engine::Object>(&image), [i] { return i ? i->fillAmount : 0.0f; },
        [i](float v) {
            if (i) i->fillAmount = v;
        },
        to, duration);
}

TweenHandle SliderValue(engine::Slider& slider, float to, float duration) {
    engine::Ref<engine::Slider> s(slider);
    return Tween::Value<float>(
        engine::Ref<engine::Object>(&slider), [s] { return s ? s->value : 0.0f; },
        [s](float v) {
            // Goes through Set instead of writing the value directly, unlike the other setters
            // here.
            if (s) s->Set(v);
        },
        to, duration);
}

}  // namespace UiTweens
