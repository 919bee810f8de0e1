#pragma once
// Easing curves: map the linear fraction of a tween's loop to the fraction of
// the way its value has gone. Back and Elastic leave [0, 1] on purpose.
#include <string_view>

namespace engine {

enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

// What a new tween uses unless told otherwise, as in the tweening libraries
// the game's code was written against.
constexpr Ease kDefaultEase = Ease::OutQuad;

// t in [0, 1]; Evaluate(e, 0) == 0 and Evaluate(e, 1) == 1 for every curve.
float EvaluateEase(Ease ease, float t);

}  // namespace engine
