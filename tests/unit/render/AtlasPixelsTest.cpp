// The shape and glyph atlases make their pixels only when a backend asks
// (Prepare) and may drop them after the upload: a second Prepare must give
// the same picture, without a new version that would make every backend
// upload it again. Their compact layouts read back as RGBA.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/core/Log.h"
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

// A glyph atlas dropped after its upload bakes itself again from the font
// file; with the file gone since, it is clear (one logged error), not a crash,
// and a later Prepare neither logs again nor leaves the pixels missing.
TEST(AtlasPixels, GlyphAtlasWhoseFontFileWentAwayIsClear) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("lc-atlas-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path file = dir / "Copied.ttf";
    fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", file, fs::copy_options::overwrite_existing);
    const auto font = engine::Font::Load(file);
    ASSERT_NE(font, nullptr);
    Texture& atlas = *font->atlas();
    atlas.Prepare();
    const std::vector<uint8_t> baked = atlas.pixels();
    atlas.ReleasePixels();
    atlas.Prepare();
    EXPECT_EQ(atlas.pixels(), baked);  // the same bake as the first, from the file

    atlas.ReleasePixels();
    fs::remove_all(dir);
    engine::LogCapture log;
    atlas.Prepare();
    atlas.ReleasePixels();
    atlas.Prepare();
    EXPECT_EQ(log.Count("cannot bake"), 1);
    ASSERT_EQ(atlas.pixels().size(), baked.size());
    EXPECT_EQ(std::count(atlas.pixels().begin(), atlas.pixels().end(), 0), ptrdiff_t(baked.size()));
    EXPECT_NE(font->Find('A'), nullptr);  // layout still works from the measured glyphs
}

// The window's warm-up makes the atlases' smaller levels ahead of the first
// upload; odd sizes repeat nothing and drop the last column, as the backend's
// own averaging does.
TEST(AtlasPixels, MipmapsMadeAheadAreTheAveragesAndGoWithThePixels) {
    Texture t(5, 2);
    t.mipmaps = true;
    const uint8_t row[5] = {0, 40, 80, 120, 200};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 5; ++x)
            for (int k = 0; k < 4; ++k) t.pixels()[size_t((y * 5 + x) * 4 + k)] = k == 3 ? 255 : row[x];
    EXPECT_TRUE(t.mipmapChain().empty());
    t.PrepareAhead();
    // 2x1 (the averages of 0,40 and 80,120), then 1x1 (of 20 and 100, rounded down from 60.5).
    const std::vector<uint8_t> levels = {20, 20, 20, 255, 100, 100, 100, 255, 60, 60, 60, 255};
    EXPECT_EQ(t.mipmapChain(), levels);

    t.Apply();  // changed pixels: the levels no longer match them
    EXPECT_TRUE(t.mipmapChain().empty());
    t.PrepareAhead();
    EXPECT_EQ(t.mipmapChain(), levels);

    Texture plain(4, 4);  // no mipmaps asked for: no levels
    plain.PrepareAhead();
    EXPECT_TRUE(plain.mipmapChain().empty());

    // An atlas dropped after its upload drops its levels too; the next window's warm-up makes both again.
    auto& atlas = engine::ShapeAtlas::Get();
    atlas.PrepareAhead();
    EXPECT_FALSE(atlas.mipmapChain().empty());
    atlas.ReleasePixels();
    EXPECT_TRUE(atlas.mipmapChain().empty());
    atlas.PrepareAhead();
    EXPECT_FALSE(atlas.pixels().empty());
    EXPECT_FALSE(atlas.mipmapChain().empty());
}

}  // namespace
