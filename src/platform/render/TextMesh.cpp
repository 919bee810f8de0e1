/*
 * Lays text out into cached glyph quads and draws them through the object's matrix. Size() and
 * Emit() both go through Rebuild() first, so a changed public field takes effect on the next call
 * without any notification. The material's tint is applied while emitting, so changing it needs no
 * new layout.
 */
#include "platform/render/TextMesh.h"

#include "platform/core/GameObject.h"

namespace engine {

void EmitLocalQuad(FrameList& frame, const Matrix4& m, Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax,
                   uint32_t color, float z) {
    const auto at = [&](float x, float y) { return Vector3(m * Vector4(x, y, z, 1)); };
    frame.AddQuad({at(min.x, min.y), {uvMin.x, uvMin.y}, color}, {at(min.x, max.y), {uvMin.x, uvMax.y}, color},
                  {at(max.x, max.y), {uvMax.x, uvMax.y}, color}, {at(max.x, min.y), {uvMax.x, uvMin.y}, color});
}

void TextMesh::Rebuild() {
    // Each field that feeds the layout must be compared here and stored below, or edits to it
    // would leave old glyphs on screen. The built sizes start at -1, so the first call with
    // ordinary sizes does the layout.
    if (builtText_ == text && builtFont_ == font && builtSize_ == fontSize && builtChar_ == characterSize &&
        builtSpacing_ == lineSpacing && builtAnchor_ == anchor && builtColor_ == color && builtRich_ == richText)
        return;
    builtText_ = text;
    builtFont_ = font;
    builtSize_ = fontSize;
    builtChar_ = characterSize;
    builtSpacing_ = lineSpacing;
    builtAnchor_ = anchor;
    builtColor_ = color;
    builtRich_ = richText;
    glyphs_.clear();
    font_ = Font::Get(font);
    size_ = {0, 0};
    if (!font_) return;
    TextSettings s;
    // With the defaults, 36 * 1/36 lays the text out at a size of 1 local unit.
    s.fontSize = fontSize * characterSize;
    s.alignment = anchor;
    s.lineSpacing = lineSpacing;
    s.richText = richText;
    s.color = color;
    s.wrap = false;
    size_ = LayoutText(*font_, text, s, glyphs_);
}

Vector2 TextMesh::Size() {
    Rebuild();
    return size_;
}

void TextMesh::Emit(RenderContext& ctx) {
    Rebuild();
    if (!font_ || glyphs_.empty()) return;
    const Color tint = activeMaterial().color;
    ctx.frame.BeginTriangles(font_->atlas().get(), DrawState::Transparent);
    const Matrix4& m = transform().localToWorldMatrix();
    for (const auto& g : glyphs_) {
        const Color c{g.color.r * tint.r, g.color.g * tint.g, g.color.b * tint.b, g.color.a * tint.a};
        EmitLocalQuad(ctx.frame, m, g.min, g.max, g.uvMin, g.uvMax, PackColor(c));
    }
}

}  // namespace engine
