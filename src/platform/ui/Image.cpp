/*
 * Turns an image's settings into quads or a triangle fan for the canvas mesh. Populate picks the
 * texture or an atlas cell, shrinks the rect if the aspect must be kept, then turns the fill
 * amount into a clip box. Radial fills go to PopulateRadial and untextured rounded rectangles to
 * PopulateSliced; the rest is a single clipped quad. The texture is set first, because that begins
 * the triangle batch the later geometry goes into.
 */
#include "platform/ui/Image.h"

#include <cmath>

namespace engine {

namespace {
// Cuts a quad to the clip box and trims its UVs by the same fractions, so the picture is cropped,
// not squeezed: a quad from x 0 to 100 clipped at 25 keeps the first quarter of its UV range.
// Nothing is emitted when the overlap is empty.
void ClippedQuad(UiMesh& mesh, Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax, Vector2 clipMin,
                 Vector2 clipMax, const Color& c) {
    const Vector2 a = glm::max(min, clipMin), b = glm::min(max, clipMax);
    if (a.x >= b.x || a.y >= b.y) return;
    const Vector2 size = glm::max(max - min, Vector2(1e-6f));
    const Vector2 ta = (a - min) / size, tb = (b - min) / size;
    mesh.Quad(a, b, uvMin + (uvMax - uvMin) * ta, uvMin + (uvMax - uvMin) * tb, c);
}
}  // namespace

void Image::Populate(UiMesh& mesh, const Rect& rectIn) {
    Rect rect = rectIn;
    Vector2 uvMin, uvMax;
    float pictureAspect = 0;
    if (texture) {
        mesh.SetTexture(texture.get());
        uvMin = {uvRect.x, uvRect.y};
        uvMax = {uvRect.x + uvRect.z, uvRect.y + uvRect.w};
        pictureAspect = (texture->width() * uvRect.z) / std::max(texture->height() * uvRect.w, 1e-6f);
    } else {
        mesh.SetTexture(&ShapeAtlas::Get());
        // A rounded rectangle borrows the circle's cell, whose quadrants become its corners in
        // PopulateSliced.
        ShapeAtlas::Get().CellUv(shape == Shape::RoundedRectangle ? Shape::Circle : shape, uvMin, uvMax);
        if (shape != Shape::Rectangle && shape != Shape::RoundedRectangle) pictureAspect = 1;
    }
    // Shrinks one side and centres the result: a 200x100 rect with a square picture becomes 100
    // wide and moves 50 to the right. An aspect of 0 means the shape simply stretches.
    if (preserveAspect && pictureAspect > 0 && rect.width > 0 && rect.height > 0) {
        const float rectAspect = rect.width / rect.height;
        if (rectAspect > pictureAspect) {
            const float w = rect.height * pictureAspect;
            rect.x += (rect.width - w) * 0.5f;
            rect.width = w;
        } else {
            const float h = rect.width / pictureAspect;
            rect.y += (rect.height - h) * 0.5f;
            rect.height = h;
        }
    }
    const Color c = drawnColor();
    const float amount = type == ImageType::Filled ? math::Clamp01(fillAmount) : 1.0f;
    if (amount <= 0) return;

    Vector2 clipMin = rect.min(), clipMax = rect.max();
    if (amount < 1) {
        if (fillMethod == FillMethod::Horizontal) {
            if (fillOrigin == 1)
                clipMin.x = rect.x + rect.width * (1 - amount);
            else
                clipMax.x = rect.x + rect.width * amount;
        } else if (fillMethod == FillMethod::Vertical) {
            if (fillOrigin == 1)
                clipMin.y = rect.y + rect.height * (1 - amount);
            else
                clipMax.y = rect.y + rect.height * amount;
        } else {
            // The radial fan stretches one cell over the whole rect, which would turn the circle
            // cell into an ellipse, so the plain rectangle cell replaces it.
            if (!texture && shape == Shape::RoundedRectangle) ShapeAtlas::Get().CellUv(Shape::Rectangle, uvMin, uvMax);
            PopulateRadial(mesh, rect, uvMin, uvMax);
            return;
        }
    }
    if (!texture && shape == Shape::RoundedRectangle) {
        // The clip limits are passed with each maximum before its minimum.
        PopulateSliced(mesh, rect, clipMax.x, clipMin.x, clipMax.y, clipMin.y);
        return;
    }
    ClippedQuad(mesh, rect.min(), rect.max(), uvMin, uvMax, clipMin, clipMax, c);
}

void Image::PopulateSliced(UiMesh& mesh, const Rect& rect, float clipMaxX, float clipMinX, float clipMaxY,
                           float clipMinY) {
    // Nine pieces: the corners are the quadrants of the atlas' circle, the rest
    // stretches its centre.
    Vector2 uvMin, uvMax;
    ShapeAtlas::Get().CellUv(Shape::Circle, uvMin, uvMax);
    const Vector2 uvMid = (uvMin + uvMax) * 0.5f;
    // The radius is capped at half the shorter side so opposite corners can't overlap: 24 on a
    // 100x40 rect becomes 20. The middle row then has no height and is skipped below.
    const float r = std::max(0.0f, std::min({cornerRadius, rect.width * 0.5f, rect.height * 0.5f}));
    const float xs[4] = {rect.x, rect.x + r, rect.x + rect.width - r, rect.x + rect.width};
    const float ys[4] = {rect.y, rect.y + r, rect.y + rect.height - r, rect.y + rect.height};
    // The repeated middle value gives the centre strips a zero-width UV span, so they stretch the
    // circle's middle without distorting the corners.
    const float us[4] = {uvMin.x, uvMid.x, uvMid.x, uvMax.x};
    const float vs[4] = {uvMin.y, uvMid.y, uvMid.y, uvMax.y};
    const Color c = drawnColor();
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
            ClippedQuad(mesh, {xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]}, {us[i + 1], vs[j + 1]},
                        {clipMinX, clipMinY}, {clipMaxX, clipMaxY}, c);
        }
}

// Builds a fan around the centre whose outer points lie on the rect's border, from the origin
// angle through the filled part of a turn. Angles grow counter-clockwise with y up, so a clockwise
// fill sweeps negatively.
void Image::PopulateRadial(UiMesh& mesh, const Rect& rect, Vector2 uvMin, Vector2 uvMax) {
    static const float kOriginAngles[4] = {-90, 0, 90, 180};
    const float start = kOriginAngles[std::clamp(fillOrigin, 0, 3)] * math::kDeg2Rad;
    const float sweep = math::Clamp01(fillAmount) * 2 * math::kPi * (fillClockwise ? -1.0f : 1.0f);
    // One step per 4 degrees or less: a full turn takes about 90, and tiny fills still get two.
    const int steps = std::max(2, int(std::ceil(std::abs(sweep) / (4 * math::kDeg2Rad))));
    const Vector2 center = rect.center();
    const Vector2 half = rect.size() * 0.5f;
    const auto uvOf = [&](Vector2 p) {
        const Vector2 t = (p - rect.min()) / glm::max(rect.size(), Vector2(1e-6f));
        return uvMin + (uvMax - uvMin) * t;
    };
    // Kept between calls to reuse their memory, so they must be cleared each time. The centre goes
    // in first because Fan joins every triangle to points[0].
    thread_local std::vector<Vector2> points, uvs;
    points.clear();
    uvs.clear();
    points.push_back(center);
    uvs.push_back(uvOf(center));
    for (int i = 0; i <= steps; ++i) {
        const float a = start + sweep * float(i) / float(steps);
        const Vector2 d(std::cos(a), std::sin(a));
        // Where the ray from the centre leaves the rectangle.
        const float tx = std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e30f;
        // The nearer side wins: with half size (50, 20) at 45 degrees, ty of about 28.3 beats tx
        // of 70.7, putting the point at (20, 20) from the centre. The huge fallback avoids
        // dividing by zero when the ray runs parallel to a side.
        const float ty = std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e30f;
        const Vector2 p = center + d * std::min(tx, ty);
        points.push_back(p);
        uvs.push_back(uvOf(p));
    }
    mesh.Fan(points.data(), uvs.data(), int(points.size()), drawnColor());
}

}  // namespace engine
