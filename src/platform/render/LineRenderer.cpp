/*
 * Measures along a polyline and turns it into a camera-facing or fixed-plane ribbon. The distance
 * queries walk the raw positions, while Emit first moves them to world space and stores running
 * lengths, which then drive width, colour and texture along the line. Neighbouring quads share
 * their edge points, so the strip has no gaps at bends.
 */
#include "platform/render/LineRenderer.h"

#include "platform/core/GameObject.h"

namespace engine {

Vector3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= int(positions.size())) return Vector3(0);
    return positions[size_t(index)];
}

float LineRenderer::GetTotalLength() const {
    float total = 0;
    for (size_t i = 1; i < positions.size(); ++i) total += glm::length(positions[i] - positions[i - 1]);
    return total;
}

Vector3 LineRenderer::GetPointAtDistance(float distance) const {
    if (positions.empty()) return Vector3(0);
    if (distance <= 0) return positions.front();
    for (size_t i = 1; i < positions.size(); ++i) {
        const float len = glm::length(positions[i] - positions[i - 1]);
        // With segments of length 3 and 4, a distance of 5 passes the first, leaves 2, and gives
        // the point 2/4 of the way along the second.
        if (distance <= len && len > 0) return positions[i - 1] + (positions[i] - positions[i - 1]) * (distance / len);
        distance -= len;
    }
    return positions.back();
}

Vector3 LineRenderer::GetDirectionAtDistance(float distance) const {
    for (size_t i = 1; i < positions.size(); ++i) {
        const Vector3 d = positions[i] - positions[i - 1];
        const float len = glm::length(d);
        if (len <= 0) continue;
        // The last segment answers for distances beyond the end, and a negative distance gets the
        // first usable direction.
        if (distance <= len || i + 1 == positions.size()) return d / len;
        distance -= len;
    }
    return Vector3(0);
}

void LineRenderer::Emit(RenderContext& ctx) {
    const size_t n = positions.size();
    if (n < 2) return;
    const Matrix4 m = useWorldSpace ? Matrix4(1.0f) : transform().localToWorldMatrix();
    // Scratch space that keeps its capacity between calls, so emitting each frame does not
    // allocate again.
    thread_local std::vector<Vector3> world;
    world.clear();
    cumulative_.assign(n, 0.0f);
    for (size_t i = 0; i < n; ++i) {
        world.push_back(Vector3(m * Vector4(positions[i], 1)));
        if (i) cumulative_[i] = cumulative_[i - 1] + glm::length(world[i] - world[i - 1]);
    }
    const float total = cumulative_.back();
    // When all points coincide the length is 0, and the divisions by total below would fail.
    if (total <= 0) return;
    const Vector3 planeNormal = transform().forward();
    const Color tint = activeMaterial().color;
    const auto colorAt = [&](float t) {
        const Color c = Color::Lerp(startColor, endColor, t);
        return PackColor({c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a});
    };
    const auto uAt = [&](float d, float width) {
        return textureMode == LineTextureMode::Stretch ? d / total : d / std::max(width, 1e-4f);
    };
    const auto sideAt = [&](size_t i, Vector3& tangent) {
        // An inner point uses the direction between its two neighbours, which turns the edge
        // halfway through the bend. An end point has only one neighbour and stands in for the
        // other itself.
        const Vector3 a = world[i > 0 ? i - 1 : i], b = world[i + 1 < n ? i + 1 : i];
        tangent = b - a;
        tangent = glm::length(tangent) > 1e-8f ? glm::normalize(tangent) : Vector3(1, 0, 0);
        const Vector3 normal =
            alignment == LineAlignment::View ? glm::normalize(ctx.cameraPosition - world[i]) : -planeNormal;
        Vector3 side = glm::cross(normal, tangent);
        // A line seen end-on has no sideways direction, so the camera's up vector replaces it and
        // avoids normalizing a zero vector.
        return glm::length(side) > 1e-8f ? glm::normalize(side) : ctx.cameraUp;
    };

    ctx.frame.BeginTriangles(texture ? texture.get() : nullptr, DrawState::Transparent);
    Vector3 prevL{}, prevR{}, tangent{};
    Vector2 prevUvL{}, prevUvR{};
    uint32_t prevColor = 0;
    for (size_t i = 0; i < n; ++i) {
        const float t = cumulative_[i] / total;
        const float half = 0.5f * math::Lerp(startWidth, endWidth, t);
        const Vector3 side = sideAt(i, tangent) * half;
        const Vector3 l = world[i] + side, r = world[i] - side;
        const float u = uAt(cumulative_[i], half * 2);
        const uint32_t color = colorAt(t);
        if (i > 0)
            ctx.frame.AddQuad({prevL, prevUvL, prevColor}, {l, {u, 1}, color}, {r, {u, 0}, color},
                              {prevR, prevUvR, prevColor});
        prevL = l;
        prevR = r;
        prevUvL = {u, 1};
        prevUvR = {u, 0};
        prevColor = color;
        // Round caps: a half fan around each end.
        if ((i == 0 || i + 1 == n) && numCapVertices > 0) {
            const Vector3 out = i == 0 ? -tangent : tangent;
            const int steps = numCapVertices + 1;
            Vector3 last = l;
            for (int k = 1; k <= steps; ++k) {
                // side already has length half, while out is a unit vector and is scaled by half
                // to keep the arc round. Six cap vertices make 7 triangles of about 26 degrees
                // each, the last ending on the right edge.
                const float a = math::kPi * float(k) / float(steps);
                // Sweep from the left edge through `out` to the right edge.
                const Vector3 p = world[i] + side * std::cos(a) + out * (std::sin(a) * half);
                ctx.frame.AddTriangle({world[i], {u, 0.5f}, color}, {last, {u, 1}, color}, {p, {u, 0}, color});
                last = p;
            }
        }
    }
}

}  // namespace engine
