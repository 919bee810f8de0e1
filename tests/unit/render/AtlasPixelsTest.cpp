// The shape and glyph atlases make their pixels only when a backend asks
// (Prepare) and may drop them after the upload: a second Prepare must give
// the same picture, without a new version that would make every backend
// upload it again.
#include <gtest/gtest.h>

#include <vector>

#include "platform/render/Font.h"
#include "platform/render/Shapes.h"

namespace {

using engine::Texture;

void ExpectRefillsTheSamePicture(Texture& atlas) {
    atlas.Prepare();
    ASSERT_EQ(atlas.pixels().size(), size_t(atlas.width()) * size_t(atlas.height()) * 4);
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
    EXPECT_GT(atlas.Sample((uvMin + uvMax) * 0.5f).a, 0.9f);
}

TEST(AtlasPixels, GlyphAtlasIsWhiteWithTheCoverageInAlpha) {
    const auto font = engine::Font::Get();
    ASSERT_NE(font, nullptr);
    Texture& atlas = *font->atlas();
    EXPECT_TRUE(atlas.releasePixelsAfterUpload);
    ExpectRefillsTheSamePicture(atlas);
    const auto& px = atlas.pixels();
    bool anyGlyph = false;
    for (size_t i = 0; i < px.size(); i += 4) {
        ASSERT_EQ(px[i], 255);
        ASSERT_EQ(px[i + 1], 255);
        ASSERT_EQ(px[i + 2], 255);
        anyGlyph = anyGlyph || px[i + 3] > 0;
    }
    EXPECT_TRUE(anyGlyph);
}

}  // namespace
