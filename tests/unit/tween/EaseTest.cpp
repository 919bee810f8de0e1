/*
 * Checks the easing curves in two ways: against a table of known values, and by properties that
 * should hold for the whole range of the enum. The table pins the shape of a curve at one or two
 * inputs, while the second test walks the enum by number and looks at both ends and the middle.
 * EvaluateEase is called directly, so no runtime or tween is needed.
 */
#include <gtest/gtest.h>

#include "platform/tween/Ease.h"

using namespace engine;

namespace {

struct EasePoint {
    Ease ease;
    float t;
    float expected;
};

const EasePoint kPoints[] = {
    {Ease::Linear, 0.3f, 0.3f},          {Ease::InSine, 0.5f, 0.292893f},    {Ease::OutSine, 0.5f, 0.707107f},
    {Ease::InOutSine, 0.25f, 0.146447f}, {Ease::InQuad, 0.5f, 0.25f},        {Ease::OutQuad, 0.5f, 0.75f},
    {Ease::InOutQuad, 0.25f, 0.125f},    {Ease::InOutQuad, 0.75f, 0.875f},   {Ease::InCubic, 0.5f, 0.125f},
    {Ease::OutCubic, 0.5f, 0.875f},      {Ease::InOutCubic, 0.25f, 0.0625f}, {Ease::InQuart, 0.5f, 0.0625f},
    {Ease::OutQuart, 0.5f, 0.9375f},     {Ease::InOutQuart, 0.25f, 0.03125f}, {Ease::InQuint, 0.5f, 0.03125f},
    {Ease::OutQuint, 0.5f, 0.96875f},    {Ease::InOutQuint, 0.25f, 0.015625f}, {Ease::InExpo, 0.5f, 0.03125f},
    {Ease::OutExpo, 0.5f, 0.96875f},     {Ease::InOutExpo, 0.25f, 0.015625f}, {Ease::InCirc, 0.5f, 0.133975f},
    {Ease::OutCirc, 0.5f, 0.866025f},    {Ease::InOutCirc, 0.5f, 0.5f},      {Ease::InBack, 0.5f, -0.0876975f},
    {Ease::OutBack, 0.5f, 1.0876975f},   {Ease::InOutBack, 0.5f, 0.5f},      {Ease::InElastic, 0.5f, -0.015625f},
    {Ease::OutElastic, 0.5f, 1.015625f}, {Ease::InOutElastic, 0.5f, 0.5f},   {Ease::InBounce, 0.5f, 0.234375f},
    {Ease::OutBounce, 0.5f, 0.765625f},  {Ease::OutBounce, 0.9f, 0.988125f}, {Ease::InOutBounce, 0.25f, 0.1171875f},
};

}  // namespace

TEST(EaseTest, CurvesPassThroughKnownPoints) {
    for (const EasePoint& p : kPoints) {
        EXPECT_NEAR(EvaluateEase(p.ease, p.t), p.expected, 1e-5f)
            << "ease " << static_cast<int>(p.ease) << " at " << p.t;
    }
}

TEST(EaseTest, EveryCurveStartsAtZeroAndEndsAtOne) {
    // Relies on the enum values being contiguous from Linear to InOutBounce. A curve added between
    // them is tested without a change here; one added after InOutBounce is not.
    for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutBounce); ++e) {
        const Ease ease = static_cast<Ease>(e);
        EXPECT_FLOAT_EQ(EvaluateEase(ease, 0.0f), 0.0f) << e;
        EXPECT_FLOAT_EQ(EvaluateEase(ease, 1.0f), 1.0f) << e;
        // Close to the ends the curves are continuous, including the in-out seams (Circ is steep at its ends, hence the tiny step).
        EXPECT_NEAR(EvaluateEase(ease, 1e-6f), 0.0f, 0.01f) << e;
        // InCirc shows why the step matters: at 1 - 1e-6 it is about sqrt(2e-6) = 0.0014 short of
        // 1, within the tolerance, but a step of 1e-4 would leave it about 0.014 short.
        EXPECT_NEAR(EvaluateEase(ease, 1.0f - 1e-6f), 1.0f, 0.01f) << e;
        EXPECT_NEAR(EvaluateEase(ease, 0.5f - 1e-6f), EvaluateEase(ease, 0.5f + 1e-6f), 0.01f) << e;
    }
}
