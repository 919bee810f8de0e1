#pragma once
// A texture that can be drawn into: by a camera (its targetTexture; the GL
// backend renders into it on the GPU) or immediately from code with quads
// drawn on the CPU copy, which works headless too and can be read back at
// once (how much of a dusty layer has been wiped, for example).
#include "platform/render/Texture.h"

namespace engine {

enum class QuadBlend {
    Alpha,  // paint over
    Erase,  // remove alpha where the brush covers (wiping)
};

class RenderTexture : public Texture {
public:
    RenderTexture(int width, int height, Color fill = Color::Clear()) : Texture(width, height, fill) {}
    // Only ever a camera's target, drawn and read on the GPU: no CPU copy (a
    // screen-sized one is 8 MB a headless run would carry for nothing). It
    // starts clear on the GPU; the CPU reads below see it as empty.
    struct GpuOnly {};
    RenderTexture(int width, int height, GpuOnly) : Texture(width, height, Unfilled{}) {}

    void Clear(const Color& c) { Fill(c); }
    // Quad in pixel coordinates of this texture (origin bottom-left), optionally
    // stamped with `brush` (stretched over the quad), tinted by `color`.
    void DrawQuad(Vector2 min, Vector2 max, const Color& color, const Texture* brush = nullptr,
                  QuadBlend blend = QuadBlend::Alpha);
    // Average alpha over the whole texture, 0..1.
    float AverageAlpha() const;
    // Fraction of pixels whose alpha is at most `threshold`.
    float FractionTransparent(float threshold = 0.05f) const;
};

}  // namespace engine
