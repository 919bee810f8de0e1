/*
 * Checks how Euler angles in degrees turn into quaternions and back, which axis turns first, and
 * how single angles wrap. Where several Euler spellings describe one rotation, the tests measure
 * the angle between the two rotations. Where the spelling itself matters, they compare component
 * by component.
 */
#include <gtest/gtest.h>

#include "platform/math/Math.h"

using namespace engine;

namespace {
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(MathTest, EulerRoundTripsInTheGameConvention) {
    // Already canonical: x in [-90, 90], y and z in [0, 360).
    const Vector3 canonical[] = {{0, 0, 0},    {30, 45, 60},   {-45, 270, 10}, {89, 359, 1},
                                 {-89.5f, 0, 180}, {10, 180, 300}, {0, 90, 0},     {45, 0, 0}};
    // The comparison is per component, so a y of 0 read back as 359.999 would fail although the
    // rotation is nearly the same.
    for (const Vector3& e : canonical) ExpectNear(math::ToEuler(math::Euler(e)), e, 2e-3f);

    // Other spellings come back canonical and mean the same rotation.
    const Vector3 other[] = {{0, -90, 0}, {180, 0, 0}, {120, 30, 0}, {0, 0, -30}, {0, 720, 0}};
    // (120, 30, 0) reads back as about (60, 210, 180), so only ranges and the rotation can be
    // checked, not equality with e.
    for (const Vector3& e : other) {
        const Vector3 back = math::ToEuler(math::Euler(e));
        EXPECT_GE(back.x, -90.0f);
        EXPECT_LE(back.x, 90.0f);
        EXPECT_GE(back.y, 0.0f);
        EXPECT_LT(back.y, 360.0f);
        EXPECT_GE(back.z, 0.0f);
        EXPECT_LT(back.z, 360.0f);
        EXPECT_LT(math::Angle(math::Euler(back), math::Euler(e)), 0.05f) << e.x << "," << e.y << "," << e.z;
    }
}

// At x = 90 or -90 the Y and Z turns share one axis, so just their combination survives: (90, 30,
// 20) equals (90, 10, 0), and (-90, 10, 50) equals (-90, 60, 0). Y and z are therefore not
// compared.
TEST(MathTest, GimbalLockReadsBackTheSameRotation) {
    for (const Vector3& e : {Vector3(90, 30, 20), Vector3(-90, 10, 50)}) {
        const Vector3 back = math::ToEuler(math::Euler(e));
        EXPECT_NEAR(std::abs(back.x), 90.0f, 1e-2f);
        EXPECT_LT(math::Angle(math::Euler(back), math::Euler(e)), 0.1f);
    }
}

TEST(MathTest, DirectionsOfKnownRotations) {
    ExpectNear(math::Euler(0, 90, 0) * math::Forward(), {1, 0, 0});
    ExpectNear(math::Euler(90, 0, 0) * math::Up(), {0, 0, 1});
    ExpectNear(math::Euler(90, 0, 0) * math::Forward(), {0, -1, 0});
    ExpectNear(math::Euler(0, 0, 90) * math::Right(), {0, 1, 0});
    // Z first, then X, then Y.
    ExpectNear(math::Euler(90, 90, 0) * math::Up(), {1, 0, 0});
    // Z turns right into up, which the Y turn leaves alone. With Y first the result would be (0,
    // 0, -1).
    ExpectNear(math::Euler(0, 90, 90) * math::Right(), {0, 1, 0});
    const Quaternion look = math::LookRotation({1, 0, 0});
    ExpectNear(math::ToEuler(look), {0, 90, 0}, 1e-3f);
}

TEST(MathTest, AngleHelpers) {
    EXPECT_FLOAT_EQ(math::Repeat360(-30), 330);
    EXPECT_FLOAT_EQ(math::Repeat360(720), 0);
    EXPECT_FLOAT_EQ(math::DeltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(math::DeltaAngle(10, 350), -20);
    // 540 wraps to 180, exactly half a turn, and the tie goes to +180 rather than -180.
    EXPECT_FLOAT_EQ(math::DeltaAngle(0, 540), 180);
}
