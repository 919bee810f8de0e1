#pragma once
// TrueType fonts (DejaVu from the system's font package) baked once into a
// glyph atlas with stb_truetype, and the text layout shared by UI text and 3D
// text: wrapping, alignment, line spacing and <color=#RRGGBB> tags.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/math/Math.h"
#include "platform/render/Texture.h"

namespace engine {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

struct Glyph {
    // Quad relative to the pen on the baseline, y up, in baked pixels.
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
    float advance;
};

class Font {
public:
    // A font from the font directory by file name without extension
    // ("DejaVuSans", "DejaVuSans-Bold"), baked on first use and cached.
    // Null (with a logged error) when the file is missing or broken.
    static std::shared_ptr<Font> Get(std::string_view name = "DejaVuSans");
    static void SetFontDirectory(const std::filesystem::path& dir);
    static std::shared_ptr<Font> Load(const std::filesystem::path& file);

    const Glyph* Find(uint32_t codepoint) const;  // '?' for missing glyphs
    const std::shared_ptr<Texture>& atlas() const { return atlas_; }
    float bakedSize() const { return bakedSize_; }
    float ascent() const { return ascent_; }   // baked pixels above the baseline
    float descent() const { return descent_; }  // negative
    float lineHeight() const { return ascent_ - descent_ + lineGap_; }
    const std::string& name() const { return name_; }

private:
    std::string name_;
    float bakedSize_ = 64;
    float ascent_ = 0, descent_ = 0, lineGap_ = 0;
    std::unordered_map<uint32_t, Glyph> glyphs_;
    std::shared_ptr<Texture> atlas_;
};

struct TextSettings {
    float fontSize = 36;
    TextAnchor alignment = TextAnchor::UpperLeft;
    Vector2 rectMin{0, 0};  // layout box in local units; a zero-size box means
    Vector2 rectMax{0, 0};  // no wrapping, aligned around rectMin
    bool wrap = true;
    float lineSpacing = 1;
    bool richText = true;
    Color color = Color::White();
};

struct LaidGlyph {
    Vector2 min, max;
    Vector2 uvMin, uvMax;
    Color color;
};

// Appends the glyph quads of `text` to `out`; returns the size of the text block.
Vector2 LayoutText(const Font& font, std::string_view text, const TextSettings& settings,
                   std::vector<LaidGlyph>& out);
// Size of the block `text` would take, without producing quads.
Vector2 MeasureText(const Font& font, std::string_view text, const TextSettings& settings);

// Characters of a rich text with their colours (tags removed).
struct StyledChar {
    uint32_t codepoint;
    Color color;
};
void ParseRichText(std::string_view text, bool rich, const Color& base, std::vector<StyledChar>& out);
// Text with the markup removed.
std::string StripRichText(std::string_view text);
// Next UTF-8 code point; malformed bytes read as U+FFFD.
uint32_t NextCodepoint(std::string_view text, size_t& i);
void AppendUtf8(std::string& out, uint32_t codepoint);

}  // namespace engine
