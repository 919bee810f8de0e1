#pragma once
// Tweens of UI values (opacity, colours, anchored position, fill, slider
// value), each tied to the widget so it dies with it.
#include "platform/math/Math.h"
#include "platform/tween/Tween.h"

namespace engine {
class CanvasGroup;
class Graphic;
class Image;
class RectTransform;
class Slider;
}  // namespace engine

namespace UiTweens {
engine::TweenHandle Fade(engine::CanvasGroup& group, float to, float duration);
engine::TweenHandle FadeGraphic(engine::Graphic& graphic, float to, float duration);
engine::TweenHandle Color(engine::Graphic& graphic, const engine::Color& to, float duration);
engine::TweenHandle AnchorPosX(engine::RectTransform& rect, float to, float duration);
engine::TweenHandle AnchorPosY(engine::RectTransform& rect, float to, float duration);
engine::TweenHandle Fill(engine::Image& image, float to, float duration);
engine::TweenHandle SliderValue(engine::Slider& slider, float to, float duration);
}  // namespace UiTweens
