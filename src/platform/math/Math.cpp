/*
 * Builds rotations, angles and interpolations for the left-handed, y-up convention out of free
 * functions that share no state. Euler chains three AngleAxis turns and ToEuler takes that same
 * product apart again, so a change to the order in one has to be made in the other.
 */
#include "platform/math/Math.h"

namespace engine {

Color Color::FromRgba8(unsigned rgba) {
    // The top byte is red and the lowest is alpha: 0xFF800000 gives r 1, g 128/255 (about 0.5), b
    // 0 and a 0.
    return {((rgba >> 24) & 0xff) / 255.0f, ((rgba >> 16) & 0xff) / 255.0f, ((rgba >> 8) & 0xff) / 255.0f,
            (rgba & 0xff) / 255.0f};
}

Color Color::Lerp(const Color& a, const Color& b, float t) {
    // Unlike the scalar Lerp, t is not clamped here, so a t outside 0 to 1 extrapolates past the
    // two colours.
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

namespace math {

Quaternion Identity() { return Quaternion(1, 0, 0, 0); }

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    return glm::angleAxis(degrees * kDeg2Rad, glm::normalize(axis));
}

Quaternion Euler(const Vector3& d) {
    // In a quaternion product the rightmost factor acts first, so this turns about z, then x, then
    // y.
    return AngleAxis(d.y, {0, 1, 0}) * AngleAxis(d.x, {1, 0, 0}) * AngleAxis(d.z, {0, 0, 1});
}

Vector3 ToEuler(const Quaternion& q) {
    // Reads the angles back from M = Ry Rx Rz: m12 = -sin x, m02/m22 give y, m10/m11 give z.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // glm indexes a matrix by column first; the lambda swaps the indices back to row and column.
    auto at = [&m](int row, int col) { return m[col][row]; };
    // Rounding can push the sine slightly past 1, where asin would return NaN.
    const float sx = std::clamp(-at(1, 2), -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(at(0, 2), at(2, 2));
        z = std::atan2(at(1, 0), at(1, 1));
    } else {  // gimbal lock: fold z into y
        // At x = ±90 both entries used for z vanish. With z taken as 0, m20 is -sin y and m00 is
        // cos y, which still give y.
        y = std::atan2(-at(2, 0), at(0, 0));
        z = 0;
    }
    return {x * kRad2Deg, Repeat360(y * kRad2Deg), Repeat360(z * kRad2Deg)};
}

Quaternion LookRotation(const Vector3& forwardIn, const Vector3& upIn) {
    if (glm::length(forwardIn) < 1e-6f) return Identity();
    const Vector3 f = glm::normalize(forwardIn);
    Vector3 r = glm::cross(upIn, f);
    // An up parallel to forward leaves no right vector, so another axis stands in: looking
    // straight up, f.y is 1 and the x axis is used.
    if (glm::length(r) < 1e-6f) r = glm::cross(std::abs(f.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(1, 0, 0), f);
    r = glm::normalize(r);
    const Vector3 u = glm::cross(f, r);
    glm::mat3 m;
    m[0] = r;  // columns: right, up, forward
    m[1] = u;
    m[2] = f;
    return glm::normalize(glm::quat_cast(m));
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) { return glm::slerp(a, b, Clamp01(t)); }

float Angle(const Quaternion& a, const Quaternion& b) {
    // q and -q are the same rotation, hence abs; the cap at 1 keeps acos in its domain. The dot
    // product is the cosine of half the angle, hence the doubling below.
    const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return 2.0f * std::acos(d) * kRad2Deg;
}

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }
float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
float Repeat360(float degrees) {
    float r = std::fmod(degrees, 360.0f);
    // fmod keeps the sign of its input: -90 stays -90 and becomes 270 here.
    if (r < 0) r += 360.0f;
    if (r >= 360.0f - 1e-4f) r = 0;  // keep 359.99997 from reading as a full turn
    return r;
}
float DeltaAngle(float current, float target) {
    // From 350 to 10 the difference is -340, which the last correction turns into +20, the short
    // way round.
    float d = std::fmod(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return d;
}
bool Approximately(float a, float b, float epsilon) { return std::abs(a - b) <= epsilon; }
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistance) {
    const Vector3 delta = target - current;
    const float dist = glm::length(delta);
    if (dist <= maxDistance || dist == 0.0f) return target;
    return current + delta / dist * maxDistance;
}
Matrix4 TRS(const Vector3& p, const Quaternion& r, const Vector3& s) {
    Matrix4 m = glm::mat4_cast(r);
    // Scaling the columns applies the scale along the object's own axes, before the rotation.
    m[0] *= s.x;
    m[1] *= s.y;
    m[2] *= s.z;
    m[3] = Vector4(p, 1.0f);
    return m;
}

}  // namespace math
}  // namespace engine
