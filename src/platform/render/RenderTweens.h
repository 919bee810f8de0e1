#pragma once
// Tweens of renderer colours, each tied to its component so it dies with it:
// a level's camera colour fading in, an object flashing or fading out.
//
//   RenderTweens::BackgroundColor(*Camera::main(), mission.CameraColor, 0.5f);
//   RenderTweens::Color(*renderer, {1, 0, 0, 1}, 0.2f).SetLoops(2, LoopType::Yoyo);
#include "platform/math/Math.h"
#include "platform/tween/Tween.h"

namespace engine {
class Camera;
class Renderer;
}  // namespace engine

namespace RenderTweens {
// The camera's clear colour.
engine::TweenHandle BackgroundColor(engine::Camera& camera, const engine::Color& to, float duration);
// The renderer's own material colour (the first change makes the copy, so
// objects sharing a material are left alone).
engine::TweenHandle Color(engine::Renderer& renderer, const engine::Color& to, float duration);
// Its alpha only; the material blends while alpha is below 1 (and always
// when it blended at full alpha before, as a see-through texture needs).
engine::TweenHandle Fade(engine::Renderer& renderer, float to, float duration);
}  // namespace RenderTweens
