#pragma once
// Text drawn in the world, in the object's local x-y plane, readable from a
// camera looking along +z.
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Font.h"
#include "platform/render/Renderer.h"

namespace engine {

class TextMesh : public Renderer {
public:
    std::string text;
    std::string font = "DejaVuSans";
    float fontSize = 36;
    float characterSize = 1.0f / 36.0f;  // world units per font pixel
    TextAnchor anchor = TextAnchor::MiddleCenter;
    float lineSpacing = 1;
    Color color = Color::White();
    bool richText = true;

    void Emit(RenderContext& ctx) override;
    // Size of the text block in local units (before the object's scale).
    Vector2 Size();

private:
    void Rebuild();
    std::vector<LaidGlyph> glyphs_;
    std::shared_ptr<Font> font_;
    Vector2 size_{0, 0};
    // What the cached glyphs were built from.
    std::string builtText_, builtFont_;
    float builtSize_ = -1, builtChar_ = -1, builtSpacing_ = -1;
    TextAnchor builtAnchor_ = TextAnchor::MiddleCenter;
    Color builtColor_;
    bool builtRich_ = true;
};

// Pushes a textured quad given in local x-y coordinates through `model`.
void EmitLocalQuad(FrameList& frame, const Matrix4& model, Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax,
                   uint32_t color, float z = 0);

}  // namespace engine
