// A Cleaner level in the real game scene: the room's floor, walls, dirt,
// bombs and the cleaner are drawn over the level's background colour.
#include "render/LevelScreenshot.h"

namespace {

using render_test::PngImage;
using CleanerShot = render_test::LevelScreenshot;

engine::Color Rgb(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1}; }

TEST_F(CleanerShot, CleanerRoomIsDrawn) {
    const PngImage png = Shoot("Cleaner_04", 4);
    ASSERT_FALSE(png.empty());
    const float sx = png.width / 540.0f, sy = png.height / 960.0f;
    auto share = [&](float x0, float y0, float x1, float y1, const engine::Color& c, float tol) {
        const engine::Vector2 min(x0 * sx, y0 * sy), max(x1 * sx, y1 * sy);
        return png.CountNear(min, max, c, tol) / ((max.x - min.x) * (max.y - min.y));
    };
    // The room, between the HUD's top bar and its buttons.
    EXPECT_LT(share(40, 260, 500, 760, Rgb(0xFF, 0xF1, 0xE6), 0.03f), 0.05f) << "the background shows through";
    EXPECT_GT(share(40, 260, 500, 760, Rgb(0xDD, 0xB8, 0x92), 0.1f), 0.1f) << "no floor boards";
    EXPECT_GT(share(40, 260, 500, 760, Rgb(0xE6, 0x39, 0x46), 0.12f), 0.03f) << "no red rug";
    EXPECT_GT(share(40, 260, 500, 760, Rgb(0x22, 0x22, 0x3B), 0.1f), 0.003f) << "no bombs";
    EXPECT_GT(png.DistinctColours(), 500);
}

}  // namespace
