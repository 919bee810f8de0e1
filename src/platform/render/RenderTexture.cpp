/*
 * Composites quads into the CPU pixels and measures how much alpha they hold. DrawQuad reads,
 * blends and writes pixel by pixel, then calls Apply once for the whole quad. The two measurements
 * walk the same bytes, four per pixel with alpha last, so they see a draw at once.
 */
#include "platform/render/RenderTexture.h"

#include <cmath>

namespace engine {

void RenderTexture::DrawQuad(Vector2 min, Vector2 max, const Color& color, const Texture* brush, QuadBlend blend) {
    if (max.x < min.x) std::swap(min.x, max.x);
    if (max.y < min.y) std::swap(min.y, max.y);
    // Floor and ceil take in partly covered pixels: x from 0.4 to 2.2 visits 0, 1 and 2.
    const int x0 = std::max(0, int(std::floor(min.x))), x1 = std::min(width_, int(std::ceil(max.x)));
    const int y0 = std::max(0, int(std::floor(min.y))), y1 = std::min(height_, int(std::ceil(max.y)));
    // Keeps the brush coordinates finite for a quad of zero width or height.
    const Vector2 size = glm::max(max - min, Vector2(1e-6f));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            Color src = color;
            if (brush) {
                const Color b = brush->Sample((Vector2(x + 0.5f, y + 0.5f) - min) / size);
                src = {src.r * b.r, src.g * b.g, src.b * b.b, src.a * b.a};
            }
            Color dst = GetPixel(x, y);
            if (blend == QuadBlend::Erase) {
                dst.a *= 1.0f - src.a;
            } else {
                // Colours are not premultiplied, hence the division by a: 0.5 over 0.5 leaves
                // alpha 0.75.
                const float a = src.a + dst.a * (1 - src.a);
                if (a > 0) {
                    dst.r = (src.r * src.a + dst.r * dst.a * (1 - src.a)) / a;
                    dst.g = (src.g * src.a + dst.g * dst.a * (1 - src.a)) / a;
                    dst.b = (src.b * src.a + dst.b * dst.a * (1 - src.a)) / a;
                }
                dst.a = a;
            }
            SetPixel(x, y, dst);
        }
    Apply();
}

float RenderTexture::AverageAlpha() const {
    double sum = 0;
    for (size_t i = 3; i < pixels_.size(); i += 4) sum += pixels_[i];
    return float(sum / (255.0 * double(width_) * height_));
}

float RenderTexture::FractionTransparent(float threshold) const {
    // Rounded to a byte: the default 0.05 becomes 13, and alpha 13 still counts.
    const int limit = int(threshold * 255.0f + 0.5f);
    size_t count = 0;
    for (size_t i = 3; i < pixels_.size(); i += 4) count += pixels_[i] <= limit;
    return float(double(count) / (double(width_) * height_));
}

}  // namespace engine
