// The shape and glyph atlases make their pixels only when a backend asks
// (Prepare) and may drop them after the upload: a second Prepare must give
// the same picture, without a new version that would make every backend
// upload it again. Their compact layouts read back as RGBA.
#include <gtest/gtest.h>

#include <vector>

#include "platform/render/Font.h"
#include "platform/render/Shapes.h"

namespace {

using engine::Texture;

void ExpectRefillsTheSamePicture(Texture& atlas) {
    atlas.Prepare();
    ASSERT_EQ(atlas.pixels().size(),
              size_t(atlas.width()) * size_t(atlas.height()) * size_t(engine::BytesPerTexel(atlas.layout())));
    const std::vector<uint8_t> drawn = atlas.pixels();
    const auto version = atlas.version();

    atlas.ReleasePixels();
    EXPECT_TRUE(atlas.pixels().empty());
    // Reads of a released texture are safe: clear, and writes do nothing.
    EXPECT_EQ(atlas.GetPixel(3, 3).a, 0.0f);
    atlas.SetPixel(3, 3, engine::Color::White());
    EXPECT_TRUE(atlas.pixels().empty());

    atlas.Prepare();
    EXPECT_EQ(atlas.pixels(), drawn);
    EXPECT_EQ(atlas.version(), version);
}

TEST(AtlasPixels, ShapeAtlasDrawsAgainAfterARelease) {
    auto& atlas = engine::ShapeAtlas::Get();
    EXPECT_TRUE(atlas.releasePixelsAfterUpload);
    ExpectRefillsTheSamePicture(atlas);
    // Coverage somewhere inside the circle's cell: the picture is really there.
    engine::Vector2 uvMin, uvMax;
    atlas.CellUv(engine::Shape::Circle, uvMin, uvMax);
    const engine::Color centre = atlas.Sample((uvMin + uvMax) * 0.5f);
    EXPECT_GT(centre.a, 0.9f);
    EXPECT_EQ(centre.r, centre.g);  // grey: one value stands for all three
    EXPECT_EQ(centre.g, centre.b);
}

TEST(AtlasPixels, GlyphAtlasIsWhiteWithTheCoverageInAlpha) {
    const auto font = engine::Font::Get();
    ASSERT_NE(font, nullptr);
    Texture& atlas = *font->atlas();
    EXPECT_TRUE(atlas.releasePixelsAfterUpload);
    EXPECT_EQ(atlas.layout(), engine::TexelLayout::WhiteAlpha);
    ExpectRefillsTheSamePicture(atlas);
    // Every texel reads as white; somewhere there is a glyph's coverage.
    bool anyGlyph = false;
    for (int y = 0; y < atlas.height(); y += 3)
        for (int x = 0; x < atlas.width(); x += 3) {
            const engine::Color c = atlas.GetPixel(x, y);
            ASSERT_EQ(c.r, 1.0f);
            ASSERT_EQ(c.b, 1.0f);
            anyGlyph = anyGlyph || c.a > 0.5f;
        }
    EXPECT_TRUE(anyGlyph);
}

}  // namespace
