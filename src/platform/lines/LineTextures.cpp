/*
 * Builds white textures whose shape lies in the alpha channel alone. The Make functions raise
 * sizes that are too small, work out alpha from the distance of each pixel's centre to an edge or
 * middle, and call Apply once the pixels are set. The functions without Make build one fixed size
 * on the first call and return that same texture from then on.
 */
#include "platform/lines/LineTextures.h"

#include <algorithm>
#include <cmath>

namespace engine::lines {

namespace {
// Alpha of a hard edge at `d` (pixels inside the shape, negative outside), one pixel of smoothing.
float Coverage(float d) { return std::clamp(d + 0.5f, 0.0f, 1.0f); }
}  // namespace

std::shared_ptr<Texture> MakeLineBodyTexture(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 2);
    auto tex = std::make_shared<Texture>(width, height);
    const float half = 0.5f * float(height);
    for (int y = 0; y < height; ++y) {
        // For height 32, row 0 has inside = 0.5 and alpha 0.5, row 1 has 1.5 and alpha 1, so just
        // the outermost rows are soft.
        const float inside = half - std::abs(float(y) + 0.5f - half);  // pixels to the nearer edge
        const float a = Coverage(inside - 0.5f);
        for (int x = 0; x < width; ++x) tex->SetPixel(x, y, {1, 1, 1, a});
    }
    tex->name = "LineBody";
    tex->Apply();
    return tex;
}

std::shared_ptr<Texture> MakeRoundCapTexture(int height) {
    height = std::max(height, 2);
    const int width = std::max(height / 2, 1);
    auto tex = std::make_shared<Texture>(width, height);
    const float r = 0.5f * float(height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Centre of the disc on the flat (x = 0) side.
            const float dx = float(x) + 0.5f, dy = float(y) + 0.5f - r;
            // Inset by half a pixel like the body, so the soft edges meet where the two join: at x
            // = 0 the outermost row is about 0.5 here too.
            const float a = Coverage(r - 0.5f - std::sqrt(dx * dx + dy * dy));
            tex->SetPixel(x, y, {1, 1, 1, a});
        }
    tex->name = "RoundCap";
    tex->Apply();
    return tex;
}

std::shared_ptr<Texture> MakeEraserBrushTexture(int size) {
    size = std::max(size, 2);
    auto tex = std::make_shared<Texture>(size, size);
    const float r = 0.5f * float(size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = float(x) + 0.5f - r, dy = float(y) + 0.5f - r;
            const float t = std::sqrt(dx * dx + dy * dy) / r;  // 0 centre, 1 rim
            // Full strength up to three quarters of the radius, then a straight fall: t = 0.875
            // gives 1 - 0.125 / 0.25 = 0.5.
            const float a = t >= 1 ? 0.0f : t <= 0.75f ? 1.0f : 1.0f - (t - 0.75f) / 0.25f;
            tex->SetPixel(x, y, {1, 1, 1, a});
        }
    tex->name = "EraserBrush";
    tex->Apply();
    return tex;
}

std::shared_ptr<Texture> LineBodyTexture() {
    static const std::shared_ptr<Texture> tex = MakeLineBodyTexture(8, 32);
    return tex;
}

std::shared_ptr<Texture> RoundCapTexture() {
    static const std::shared_ptr<Texture> tex = MakeRoundCapTexture(64);
    return tex;
}

std::shared_ptr<Texture> EraserBrushTexture() {
    static const std::shared_ptr<Texture> tex = MakeEraserBrushTexture(64);
    return tex;
}

}  // namespace engine::lines
