/*
 * Lays out a string into positioned glyphs and adds them to a mesh as textured quads. The layout
 * is cached and redone only when one of its inputs differs from the stored copy, so drawing
 * unchanged text costs only the quads. Measuring the preferred size bypasses that cache.
 */
#include "platform/ui/Text.h"

namespace engine {

void Text::Rebuild(const Rect& rect) {
    const Color c = drawnColor();
    // A new property that affects glyph placement or color must join this comparison and the
    // copies below, or changing it will leave the old glyphs on screen.
    if (builtText_ == text && builtFont_ == font && builtSize_ == fontSize && builtSpacing_ == lineSpacing &&
        builtMin_ == resizeTextMinSize && builtRect_.x == rect.x && builtRect_.y == rect.y &&
        builtRect_.width == rect.width && builtRect_.height == rect.height && builtAlign_ == alignment &&
        builtColor_ == c && builtRich_ == richText && builtFit_ == resizeTextForBestFit &&
        builtWrap_ == horizontalOverflow)
        return;
    builtText_ = text;
    builtFont_ = font;
    builtSize_ = fontSize;
    builtSpacing_ = lineSpacing;
    builtMin_ = resizeTextMinSize;
    builtRect_ = rect;
    builtAlign_ = alignment;
    builtColor_ = c;
    builtRich_ = richText;
    builtFit_ = resizeTextForBestFit;
    builtWrap_ = horizontalOverflow;
    // The inputs are stored before the font lookup, so when that fails the text stays empty until
    // an input changes.
    glyphs_.clear();
    font_ = Font::Get(font);
    if (!font_) return;

    TextSettings s;
    s.fontSize = fontSize;
    s.alignment = alignment;
    s.rectMin = rect.min();
    s.rectMax = rect.max();
    // A rect with no area still places the text (around its corner).
    if (rect.width <= 0 || rect.height <= 0) s.rectMax = s.rectMin;
    s.wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
    s.lineSpacing = lineSpacing;
    s.richText = richText;
    s.color = c;
    if (resizeTextForBestFit && rect.width > 0 && rect.height > 0) {
        // Largest size (in 1-unit steps) that fits both ways.
        float size = fontSize;
        // The minimum itself is not measured. From 48.5 with a minimum of 10, the last size tried
        // is 10.5; the next step gives 9.5, which is raised to 10 below.
        for (; size > resizeTextMinSize; size -= 1) {
            s.fontSize = size;
            const Vector2 m = MeasureText(*font_, text, s);
            if (m.x <= rect.width + 0.5f && m.y <= rect.height + 0.5f) break;
        }
        s.fontSize = std::max(size, resizeTextMinSize);
    }
    appliedSize_ = s.fontSize;
    LayoutText(*font_, text, s, glyphs_);
}

Vector2 Text::PreferredSize() {
    auto f = Font::Get(font);
    if (!f) return {0, 0};
    TextSettings s;
    s.fontSize = fontSize;
    s.lineSpacing = lineSpacing;
    s.richText = richText;
    s.wrap = false;
    return MeasureText(*f, text, s);
}

void Text::Populate(UiMesh& mesh, const Rect& rect) {
    Rebuild(rect);
    if (!font_ || glyphs_.empty()) return;
    mesh.SetTexture(font_->atlas().get());
    // The outline goes in before the letters, as eight shifted copies, so each glyph takes nine
    // quads. It is read here and not cached, so changing it needs no new layout.
    if (outlineWidth > 0 && outlineColor.a > 0) {
        static const Vector2 kDirs[8] = {{1, 0},       {-1, 0},       {0, 1},        {0, -1},
                                         {0.7f, 0.7f}, {-0.7f, 0.7f}, {0.7f, -0.7f}, {-0.7f, -0.7f}};
        // Fades with the text: outline alpha 0.6 under a disabled tint of 0.5 gives 0.3.
        const Color oc{outlineColor.r, outlineColor.g, outlineColor.b, outlineColor.a * color.a * stateTint.a};
        for (const Vector2& d : kDirs) {
            const Vector2 o = d * outlineWidth;
            for (const auto& g : glyphs_) mesh.Quad(g.min + o, g.max + o, g.uvMin, g.uvMax, oc);
        }
    }
    for (const auto& g : glyphs_) mesh.Quad(g.min, g.max, g.uvMin, g.uvMax, g.color);
}

}  // namespace engine
