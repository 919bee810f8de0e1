/*
 * Emits one transparent quad per call, textured by the sprite or by a shape's atlas cell and
 * tinted by its own colour times the material's.
 */
#include "platform/render/SpriteRenderer.h"

#include "platform/core/GameObject.h"
#include "platform/render/TextMesh.h"

namespace engine {

void SpriteRenderer::Emit(RenderContext& ctx) {
    Vector2 uvMin, uvMax;
    const Texture* tex;
    if (sprite) {
        tex = sprite.get();
        uvMin = {uvRect.x, uvRect.y};
        uvMax = {uvRect.x + uvRect.z, uvRect.y + uvRect.w};
    } else {
        tex = &ShapeAtlas::Get();
        ShapeAtlas::Get().CellUv(shape, uvMin, uvMax);
    }
    if (flipX) std::swap(uvMin.x, uvMax.x);
    if (flipY) std::swap(uvMin.y, uvMax.y);
    const Color tint = activeMaterial().color;
    const Color c{color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a};
    // The pivot is a fraction of the size: size {2, 1} with pivot {0.5, 0.5} spans {-1, -0.5} to
    // {1, 0.5}.
    const Vector2 min = -pivot * size;
    ctx.frame.BeginTriangles(tex, DrawState::Transparent);
    EmitLocalQuad(ctx.frame, transform().localToWorldMatrix(), min, min + size, uvMin, uvMax, PackColor(c));
}

}  // namespace engine
