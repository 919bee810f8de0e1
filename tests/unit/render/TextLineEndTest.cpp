// Line ends in laid-out text: "\r\n" and a lone "\r" break a line exactly as
// "\n" does, and neither draws a glyph (a missing glyph would show as '?').
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/Font.h"

namespace {

using engine::Font;
using engine::LaidGlyph;
using engine::LayoutText;
using engine::TextSettings;

std::vector<LaidGlyph> Lay(const Font& font, const std::string& text, engine::Vector2* size = nullptr) {
    std::vector<LaidGlyph> glyphs;
    TextSettings s;
    s.rectMin = {0, 0};
    s.rectMax = {400, 300};  // bounded and wide: only line ends break lines
    const engine::Vector2 block = LayoutText(font, text, s, glyphs);
    if (size) *size = block;
    return glyphs;
}

TEST(TextLineEnds, CarriageReturnsBreakLikeNewlines) {
    const auto font = Font::Get();
    ASSERT_NE(font, nullptr);
    struct Case {
        std::string text, sameAs;
    };
    const Case cases[] = {
        {"<color=black>Milk</color>\r\n<color=black>Bread</color>\r\n",
         "<color=black>Milk</color>\n<color=black>Bread</color>\n"},
        {"Milk\r\nBread", "Milk\nBread"},
        {"Milk\rBread", "Milk\nBread"},
        {"Milk\r\n\r\nBread", "Milk\n\nBread"},
        {"Milk\n\rBread", "Milk\n\nBread"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sameAs);
        engine::Vector2 size, expectedSize;
        const auto glyphs = Lay(*font, c.text, &size);
        const auto expected = Lay(*font, c.sameAs, &expectedSize);
        EXPECT_EQ(size, expectedSize);
        ASSERT_EQ(glyphs.size(), expected.size());
        for (size_t i = 0; i < glyphs.size(); ++i) {
            EXPECT_EQ(glyphs[i].min, expected[i].min) << "glyph " << i;
            EXPECT_EQ(glyphs[i].uvMin, expected[i].uvMin) << "glyph " << i;
        }
    }
    // And it is a real break: two lines stand taller than one.
    engine::Vector2 one, two;
    Lay(*font, "MilkBread", &one);
    Lay(*font, "Milk\r\nBread", &two);
    EXPECT_GT(two.y, one.y * 1.5f);
    EXPECT_LT(two.x, one.x);
}

}  // namespace
