/*
 * Loads TrueType fonts into a glyph atlas and turns UTF-8 text, with optional colour tags, into
 * positioned quads. Get caches what Load bakes; Load records glyph metrics in baked pixels and
 * hands the bitmap to an atlas texture that can rebuild it later. Layout runs in stages:
 * ParseRichText gives coloured code points, BreakLines splits them into lines, and Layout scales,
 * aligns and emits them. Measuring runs the same stages without emitting quads, so its size agrees
 * with the drawn text. The cache and font directory share one mutex.
 */
#include "platform/render/Font.h"

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <algorithm>
#include <fstream>
#include <mutex>

#include "platform/core/Log.h"

namespace engine {

namespace {
std::filesystem::path fontDirectory = "/usr/share/fonts/truetype/dejavu";
// Guards fontDirectory and fontCache, which change together.
std::mutex fontMutex;
// Looked up by string_view: a text rebuilt on the frame path asks for its
// font again, and a name past the short-string size would allocate a key.
struct NameHash {
    using is_transparent = void;
    // Must hash a string_view to the same value as the stored string key; the standard guarantees
    // this for std::hash.
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};
std::unordered_map<std::string, std::shared_ptr<Font>, NameHash, std::equal_to<>> fontCache;

// Baked on top of the contiguous ranges in AtlasCodepoints. A symbol in neither place is drawn as
// '?'.
const uint32_t kExtraCodepoints[] = {0x2026, 0x20AC, 0x2022, 0x2605, 0x2606, 0x2665, 0x2713, 0x2714,
                                     0x2190, 0x2192, 0x2191, 0x2193, 0x00D7, 0x2013, 0x2014, 0x201C,
                                     0x201D, 0x2018, 0x2019, 0x25B6, 0x23F8, 0x266A};

struct NamedColor {
    const char* name;
    Color color;
};
const NamedColor kNamedColors[] = {{"white", {1, 1, 1, 1}},      {"black", {0, 0, 0, 1}},
                                   {"red", {1, 0, 0, 1}},        {"green", {0, 0.5f, 0, 1}},
                                   {"blue", {0, 0, 1, 1}},       {"yellow", {1, 0.92f, 0.016f, 1}},
                                   {"orange", {1, 0.65f, 0, 1}}, {"grey", {0.5f, 0.5f, 0.5f, 1}}};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads a hex colour with six or eight digits, or a lower-case name, with or without quotes.
// "#FF8000" gives 1, 0.502, 0 and alpha 1. On failure out is left as it was, and ParseRichText
// shows the tag as plain text.
bool ParseColorValue(std::string_view v, Color& out) {
    if (!v.empty() && (v.front() == '"' || v.front() == '\'')) v = v.substr(1);
    if (!v.empty() && (v.back() == '"' || v.back() == '\'')) v.remove_suffix(1);
    if (!v.empty() && v[0] == '#') {
        v = v.substr(1);
        if (v.size() != 6 && v.size() != 8) return false;
        // Six digits fill only the first three slots, so alpha keeps its 1.
        float c[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < v.size(); i += 2) {
            const int hi = HexDigit(v[i]), lo = HexDigit(v[i + 1]);
            if (hi < 0 || lo < 0) return false;
            c[i / 2] = float(hi * 16 + lo) / 255.0f;
        }
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }
    for (const auto& n : kNamedColors)
        if (v == n.name) {
            out = n.color;
            return true;
        }
    return false;
}
}  // namespace

// Needs i < s.size(). It moves i forward by at least one byte whatever the input, so a loop over
// the text ends. The lead byte gives the length and the top bits, and each following byte adds six
// more: E2 80 A6 builds 0x2, 0x80, then 0x2026.
uint32_t NextCodepoint(std::string_view s, size_t& i) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    int extra = 0;
    uint32_t cp = 0;
    if (c < 0x80) {
        ++i;
        return c;
    } else if ((c & 0xE0) == 0xC0) {
        extra = 1;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        cp = c & 0x07;
    } else {
        // A continuation byte with no lead, or a byte that cannot start a sequence: skip just this
        // one.
        ++i;
        return 0xFFFD;
    }
    // The sequence runs past the end of the text; the whole tail becomes a single U+FFFD.
    if (i + extra >= s.size()) {
        i = s.size();
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) {
            // Stop at the byte that broke the sequence rather than after it, so a newline or '<'
            // there is still read as itself.
            i += k;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    i += extra + 1;
    return cp;
}

// The reverse of NextCodepoint, with the length chosen by the value: 0x20AC falls in the
// three-byte range and becomes E2 82 AC.
void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// Appends to out without clearing it. Colours nest through a stack, and one left open lasts to the
// end of the text. A '<' without a '>', an unknown tag or a colour that does not parse falls
// through and is kept as ordinary characters.
void ParseRichText(std::string_view text, bool rich, const Color& base, std::vector<StyledChar>& out) {
    std::vector<Color> stack;
    size_t i = 0;
    while (i < text.size()) {
        if (rich && text[i] == '<') {
            const size_t close = text.find('>', i);
            if (close != std::string_view::npos) {
                const std::string_view tag = text.substr(i + 1, close - i - 1);
                Color c;
                if (tag.starts_with("color=") && ParseColorValue(tag.substr(6), c)) {
                    stack.push_back(c);
                    i = close + 1;
                    continue;
                }
                if (tag == "/color") {
                    // A closing tag with nothing open is still removed from the text.
                    if (!stack.empty()) stack.pop_back();
                    i = close + 1;
                    continue;
                }
                // Styles we do not render are dropped rather than shown.
                if (tag == "b" || tag == "/b" || tag == "i" || tag == "/i" || tag.starts_with("size=") ||
                    tag == "/size") {
                    i = close + 1;
                    continue;
                }
            }
        }
        const uint32_t cp = NextCodepoint(text, i);
        Color c = stack.empty() ? base : stack.back();
        // A tag replaces the base colour but not its transparency, so fading the base fades tagged
        // text too: base alpha 0.5 and tag alpha 1 give 0.5.
        if (!stack.empty()) c.a *= base.a;
        out.push_back({cp, c});
    }
}

// Goes through the same parser as layout, so it removes exactly the tags that layout hides.
// Malformed bytes come back as an encoded U+FFFD.
std::string StripRichText(std::string_view text) {
    std::vector<StyledChar> chars;
    ParseRichText(text, true, Color::White(), chars);
    std::string out;
    for (const auto& c : chars) AppendUtf8(out, c.codepoint);
    return out;
}

void Font::SetFontDirectory(const std::filesystem::path& dir) {
    std::lock_guard lock(fontMutex);
    fontDirectory = dir;
    // Names must resolve against the new directory from now on. Fonts that callers still hold stay
    // alive through their shared_ptr.
    fontCache.clear();
}

std::shared_ptr<Font> Font::Get(std::string_view name) {
    // Held through the load as well, so two threads asking for the same new font bake it once; the
    // second waits and finds it cached.
    std::lock_guard lock(fontMutex);
    if (auto it = fontCache.find(name); it != fontCache.end()) return it->second;
    const std::string key(name);
    auto font = Load(fontDirectory / (key + ".ttf"));
    fontCache[key] = font;  // a failure is cached too, so it is logged once
    return font;
}

namespace {

// Side of the square atlas in pixels, and the divisor that turns packed positions into texture
// coordinates.
constexpr int kAtlas = 1024;

// Every font bakes the same characters: ASCII, Latin-1 and Latin Extended-A,
// and the symbols the game's texts use.
const std::vector<int>& AtlasCodepoints() {
    // The order matters: packed[k] describes codepoints[k], both in Bake and where Load fills the
    // glyph table.
    static const std::vector<int> codepoints = [] {
        std::vector<int> out;
        for (int c = 32; c < 127; ++c) out.push_back(c);
        for (int c = 160; c < 384; ++c) out.push_back(c);
        for (uint32_t c : kExtraCodepoints) out.push_back(int(c));
        return out;
    }();
    return codepoints;
}

// A file that cannot be opened gives an empty vector, which both callers treat as a failure.
std::vector<unsigned char> ReadFontFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The glyphs' coverage at `size` into a kAtlas x kAtlas bitmap (one byte a
// pixel, top row first); false when they do not all fit. The same font data
// and size always give the same bitmap and the same placement.
bool Bake(const std::vector<unsigned char>& data, float size, unsigned char* bitmap,
          std::vector<stbtt_packedchar>& packed) {
    const auto& codepoints = AtlasCodepoints();
    packed.assign(codepoints.size(), stbtt_packedchar{});
    stbtt_pack_context pc;
    // Stride 0 means tightly packed rows, and 2 is the padding that keeps neighbouring glyphs from
    // bleeding into each other when filtered. The call also clears the bitmap, so a retry at a
    // smaller size starts blank.
    if (!stbtt_PackBegin(&pc, bitmap, kAtlas, kAtlas, 0, 2, nullptr)) return false;
    stbtt_pack_range range{};
    // A positive size is a pixel height from ascent to descent, the same measure
    // stbtt_ScaleForPixelHeight uses for the metrics in Load.
    range.font_size = size;
    // stb's field is not const, but the list is only read.
    range.array_of_unicode_codepoints = const_cast<int*>(codepoints.data());
    range.num_chars = int(codepoints.size());
    range.chardata_for_range = packed.data();
    const bool ok = stbtt_PackFontRanges(&pc, data.data(), 0, &range, 1) != 0;
    stbtt_PackEnd(&pc);
    return ok;
}

// The glyphs' coverage, one byte a pixel: white where a glyph is. The bake
// that measured the glyphs is kept until a backend first reads it (headless
// runs never do); once uploaded it is dropped, and a later upload (a new GL
// context) bakes it again from the font file rather than the CPU holding a
// copy of what the GPU already has.
class GlyphAtlas final : public Texture {
public:
    GlyphAtlas(std::vector<unsigned char> bitmap, std::filesystem::path file, float bakedSize)
        : Texture(kAtlas, kAtlas, Unfilled{}, TexelLayout::WhiteAlpha), file_(std::move(file)), bakedSize_(bakedSize) {
        releasePixelsAfterUpload = true;
        pixels_ = std::move(bitmap);
        // The bitmap arrives with stb's top row first, while the glyph coordinates made in Load
        // expect the bottom row first.
        FlipRows();
    }

    void Prepare() override {
        // The first bake, or an earlier rebuild, is still in memory.
        if (!pixels_.empty()) return;
        // Has to come before Bake, which writes straight into this storage.
        AllocatePixels();
        // Filled by Bake and then discarded: the placement matches the first bake, so the
        // coordinates already stored in the font's glyphs still hold.
        std::vector<stbtt_packedchar> packed;
        const std::vector<unsigned char> data = ReadFontFile(file_);
        if (data.empty() || !Bake(data, bakedSize_, pixels_.data(), packed)) {
            // Clear glyphs rather than a crash: the text is invisible until the file is back.
            if (!failureLogged_) Log::Error("Font: cannot bake " + file_.string() + " again for its atlas");
            failureLogged_ = true;
            std::fill(pixels_.begin(), pixels_.end(), 0);
            return;
        }
        FlipRows();
    }

private:
    // The atlas is stored bottom row first: stb row r becomes texture row H-1-r.
    void FlipRows() {
        const size_t row = size_t(width_);
        // Swaps rows from the outside in, up to the middle: row 0 with 1023, then 1 with 1022.
        for (int y = 0; y < height_ / 2; ++y)
            std::swap_ranges(pixels_.begin() + ptrdiff_t(size_t(y) * row),
                             pixels_.begin() + ptrdiff_t(size_t(y + 1) * row),
                             pixels_.begin() + ptrdiff_t(size_t(height_ - 1 - y) * row));
    }

    std::filesystem::path file_;
    float bakedSize_;
    bool failureLogged_ = false;
};

}  // namespace

// Reads the file, bakes it at the largest size that fits, converts the metrics to baked pixels and
// builds the glyph table. Returns null, after logging, if the data is not a usable font or no size
// fits. It bypasses the cache; Get adds that.
std::shared_ptr<Font> Font::Load(const std::filesystem::path& file) {
    const std::vector<unsigned char> data = ReadFontFile(file);
    stbtt_fontinfo info;
    if (data.empty() || stbtt_GetNumberOfFonts(data.data()) < 1 ||
        !stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) {
        Log::Error("Font: cannot load " + file.string());
        return nullptr;
    }
    auto font = std::make_shared<Font>();
    font->name_ = file.stem().string();
    std::vector<unsigned char> bitmap(size_t(kAtlas) * kAtlas);
    std::vector<stbtt_packedchar> packed;
    bool ok = false;
    // Tries 64, 56, 48, 40, 32 and 24 and stops at the first that fits. Layout divides by the size
    // kept here, so a smaller bake changes sharpness and not the text's size.
    for (float size = 64; size >= 24 && !ok; size -= 8) {
        ok = Bake(data, size, bitmap.data(), packed);
        if (ok) font->bakedSize_ = size;
    }
    if (!ok) {
        Log::Error("Font: cannot bake " + file.string());
        return nullptr;
    }
    // Converts the font's own units to baked pixels, the unit the glyph quads use.
    const float scale = stbtt_ScaleForPixelHeight(&info, font->bakedSize_);
    int ascent, descent, gap;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    font->ascent_ = ascent * scale;
    font->descent_ = descent * scale;
    font->lineGap_ = gap * scale;

    const auto& codepoints = AtlasCodepoints();
    for (size_t k = 0; k < codepoints.size(); ++k) {
        // stb measures y downward and Glyph measures it upward, so the signs flip and top and
        // bottom trade places: yoff -40 and yoff2 0 become y0 = 0 and y1 = 40. Texture rows flip
        // likewise: packed rows 100 to 140 become v0 = 1 - 140/1024 = 0.863 and v1 = 0.902.
        const auto& p = packed[k];
        // Nothing to draw and no advance: left out, so Find falls back to '?'. A blank with an
        // advance, such as a space, is kept.
        if (p.x1 <= p.x0 && p.xadvance == 0) continue;
        // The atlas is stored bottom row first: stb row r becomes texture row H-1-r.
        font->glyphs_[uint32_t(codepoints[k])] = {p.xoff,
                                                  -p.yoff2,
                                                  p.xoff2,
                                                  -p.yoff,
                                                  float(p.x0) / kAtlas,
                                                  1.0f - float(p.y1) / kAtlas,
                                                  float(p.x1) / kAtlas,
                                                  1.0f - float(p.y0) / kAtlas,
                                                  p.xadvance};
    }
    auto atlas = std::make_shared<GlyphAtlas>(std::move(bitmap), file, font->bakedSize_);
    atlas->mipmaps = true;
    atlas->name = "Font " + font->name_;
    font->atlas_ = std::move(atlas);
    return font;
}

// Null only when '?' is missing as well, so callers still have to check. The pointer refers into
// this font's own table.
const Glyph* Font::Find(uint32_t cp) const {
    if (auto it = glyphs_.find(cp); it != glyphs_.end()) return &it->second;
    if (auto it = glyphs_.find('?'); it != glyphs_.end()) return &it->second;
    return nullptr;
}

namespace {
struct Line {
    size_t begin, end;  // indices into the styled characters
    float width;
};

// Greedy wrapping; a maxWidth of 0 breaks at line ends only. With advances of 10 and a maxWidth of
// 40, "aa bb" overflows at the last b, goes back to the space, and gives two lines of width 20.
void BreakLines(const Font& font, const std::vector<StyledChar>& chars, float scale, float maxWidth,
                std::vector<Line>& lines) {
    size_t lineStart = 0;
    float width = 0;
    size_t lastSpace = SIZE_MAX;
    float widthAtSpace = 0;
    for (size_t i = 0; i < chars.size(); ++i) {
        const uint32_t cp = chars[i].codepoint;
        if (cp == '\n' || cp == '\r') {
            lines.push_back({lineStart, i, width});
            // "\r\n" (texts written for Windows tools) is one line end, not two.
            if (cp == '\r' && i + 1 < chars.size() && chars[i + 1].codepoint == '\n') ++i;
            lineStart = i + 1;
            width = 0;
            lastSpace = SIZE_MAX;
            continue;
        }
        const Glyph* g = font.Find(cp);
        const float adv = g ? g->advance * scale : 0;
        if (cp == ' ') {
            lastSpace = i;
            // The width before the space, which becomes the line's width if it breaks here.
            widthAtSpace = width;
        }
        // The 0.01 keeps a box exactly as wide as its text from wrapping through rounding.
        // Requiring i > lineStart puts at least one character on a line, however narrow the box.
        // Spaces may hang over the edge.
        if (maxWidth > 0 && width + adv > maxWidth + 0.01f && i > lineStart && cp != ' ') {
            if (lastSpace != SIZE_MAX && lastSpace > lineStart) {
                lines.push_back({lineStart, lastSpace, widthAtSpace});
                // What has been measured since the space moves to the new line; the space itself
                // belongs to neither.
                width -= widthAtSpace + (font.Find(' ') ? font.Find(' ')->advance * scale : 0);
                lineStart = lastSpace + 1;
            } else {
                // No space to go back to, so the word is split before this character.
                lines.push_back({lineStart, i, width});
                lineStart = i;
                width = 0;
            }
            // The remembered space lies in the finished line and must not be used again.
            lastSpace = SIZE_MAX;
        }
        width += adv;
    }
    // Pushed even for empty text, so there is at least one line and Layout can subtract 1 from the
    // count.
    lines.push_back({lineStart, chars.size(), width});
    // Trailing spaces do not count for alignment.
    for (auto& l : lines)
        while (l.end > l.begin && chars[l.end - 1].codepoint == ' ') {
            const Glyph* g = font.Find(' ');
            l.width -= g ? g->advance * scale : 0;
            --l.end;
        }
}

// Shared by LayoutText and MeasureText; a null out stops after the size is known. Without a box of
// positive width and height, text is unwrapped and aligned around rectMin.
Vector2 Layout(const Font& font, std::string_view text, const TextSettings& s, std::vector<LaidGlyph>* out) {
    // Kept between calls to reuse their memory, one set per thread, and cleared on entry because
    // ParseRichText and BreakLines append.
    thread_local std::vector<StyledChar> chars;
    thread_local std::vector<Line> lines;
    chars.clear();
    lines.clear();
    ParseRichText(text, s.richText, s.color, chars);
    // Baked pixels to local units: a font baked at 64 and drawn at 32 scales by 0.5.
    const float scale = s.fontSize / font.bakedSize();
    const Vector2 boxSize = s.rectMax - s.rectMin;
    const bool bounded = boxSize.x > 0 && boxSize.y > 0;
    BreakLines(font, chars, scale, bounded && s.wrap ? boxSize.x : 0, lines);

    const float lineHeight = font.lineHeight() * scale * s.lineSpacing;
    const float ascent = font.ascent() * scale;
    const float descent = -font.descent() * scale;
    // Line spacing applies between lines only, so three lines add two line heights to one ascent
    // and descent.
    const float blockHeight = ascent + descent + lineHeight * float(lines.size() - 1);
    float blockWidth = 0;
    for (const auto& l : lines) blockWidth = std::max(blockWidth, l.width);
    if (!out) return {blockWidth, blockHeight};

    // Relies on TextAnchor listing its values row by row, three to a row: MiddleRight is 5, giving
    // column 2 and row 1.
    const int col = static_cast<int>(s.alignment) % 3;  // 0 left, 1 centre, 2 right
    const int row = static_cast<int>(s.alignment) / 3;  // 0 upper, 1 middle, 2 lower
    float top;
    if (bounded) {
        top = row == 0   ? s.rectMax.y
              : row == 1 ? (s.rectMin.y + s.rectMax.y + blockHeight) * 0.5f
                         : s.rectMin.y + blockHeight;
    } else {
        // The anchor is a point here: upper text hangs below it, lower text stands on it.
        top = s.rectMin.y + (row == 0 ? 0 : row == 1 ? blockHeight * 0.5f : blockHeight);
    }
    float baseline = top - ascent;
    for (const auto& l : lines) {
        float x;
        if (bounded)
            x = col == 0   ? s.rectMin.x
                : col == 1 ? (s.rectMin.x + s.rectMax.x - l.width) * 0.5f
                           : s.rectMax.x - l.width;
        else
            x = s.rectMin.x - (col == 0 ? 0 : col == 1 ? l.width * 0.5f : l.width);
        for (size_t i = l.begin; i < l.end; ++i) {
            const Glyph* g = font.Find(chars[i].codepoint);
            // Takes no room, matching the zero advance BreakLines gives it.
            if (!g) continue;
            // Blank glyphs move the pen but make no quad.
            if (g->x1 > g->x0 && chars[i].codepoint != ' ')
                out->push_back({{x + g->x0 * scale, baseline + g->y0 * scale},
                                {x + g->x1 * scale, baseline + g->y1 * scale},
                                {g->u0, g->v0},
                                {g->u1, g->v1},
                                chars[i].color});
            x += g->advance * scale;
        }
        // y points up, so the next line is lower.
        baseline -= lineHeight;
    }
    return {blockWidth, blockHeight};
}
}  // namespace

Vector2 LayoutText(const Font& font, std::string_view text, const TextSettings& settings, std::vector<LaidGlyph>& out) {
    // A glyph a byte at most. The room doubles, from a short line's worth, when the text outgrows
    // it: a text growing a character at a time (a till's display) takes few blocks, not one each.
    constexpr size_t kMinGlyphRoom = 32;
    // Counts what out already holds, since quads are appended. With 32 slots full, one more byte
    // asks for 33 and gets 64.
    if (out.size() + text.size() > out.capacity())
        out.reserve(std::max({out.size() + text.size(), 2 * out.capacity(), kMinGlyphRoom}));
    return Layout(font, text, settings, &out);
}

Vector2 MeasureText(const Font& font, std::string_view text, const TextSettings& settings) {
    return Layout(font, text, settings, nullptr);
}

}  // namespace engine
