#pragma once
// UI text: a DejaVu font from the glyph atlas, size in canvas units,
// alignment inside the rect, word wrap, optional outline and best fit, and
// <color=#RRGGBB>...</color> tags.
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Font.h"
#include "platform/ui/Graphic.h"

namespace engine {

enum class HorizontalWrapMode { Wrap, Overflow };

class Text : public Graphic {
public:
    std::string text;
    std::string font = "DejaVuSans";
    float fontSize = 48;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool richText = true;
    float lineSpacing = 1;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    // Shrinks the size (down to resizeTextMinSize) until the text fits the rect.
    bool resizeTextForBestFit = false;
    float resizeTextMinSize = 10;
    float outlineWidth = 0;  // canvas units; 0: none
    Color outlineColor{0, 0, 0, 0.6f};

    Text() { raycastTarget = false; }

    void Populate(UiMesh& mesh, const Rect& rect) override;
    // Size the text takes at its font size, unwrapped.
    Vector2 PreferredSize();
    // The font size used at the last layout (differs under best fit).
    float appliedFontSize() const { return appliedSize_; }

private:
    void Rebuild(const Rect& rect);
    std::shared_ptr<Font> font_;
    std::vector<LaidGlyph> glyphs_;
    float appliedSize_ = 0;
    // Inputs of the cached layout.
    std::string builtText_, builtFont_;
    float builtSize_ = -1, builtSpacing_ = -1, builtMin_ = -1;
    Rect builtRect_;
    TextAnchor builtAlign_ = TextAnchor::MiddleCenter;
    Color builtColor_;
    bool builtRich_ = true, builtFit_ = false;
    HorizontalWrapMode builtWrap_ = HorizontalWrapMode::Wrap;
};

}  // namespace engine
