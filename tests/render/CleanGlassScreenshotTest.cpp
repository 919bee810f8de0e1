// A Clean glass level in the real game scene: the window with its frame,
// curtains and dirty glass, and the spray bottle beside it.
#include "render/LevelScreenshot.h"

namespace {

using render_test::PngImage;
using CleanGlassShot = render_test::LevelScreenshot;

engine::Color Rgb(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1}; }

TEST_F(CleanGlassShot, CleanGlassWindowIsDrawn) {
    const PngImage png = Shoot("CleanGlass_02", 4);
    ASSERT_FALSE(png.empty());
    const float sx = png.width / 540.0f, sy = png.height / 960.0f;
    auto share = [&](float x0, float y0, float x1, float y1, const engine::Color& c, float tol) {
        const engine::Vector2 min(x0 * sx, y0 * sy), max(x1 * sx, y1 * sy);
        return png.CountNear(min, max, c, tol) / ((max.x - min.x) * (max.y - min.y));
    };
    // The dirty glass fills the middle of the window; the red frame and curtains surround it.
    EXPECT_LT(share(40, 260, 500, 760, Rgb(0xCA, 0xF0, 0xF8), 0.03f), 0.05f) << "the background shows through";
    EXPECT_GT(share(120, 420, 420, 700, Rgb(0xAE, 0x9E, 0x85), 0.1f), 0.5f) << "no dirt on the glass";
    EXPECT_GT(share(10, 400, 530, 760, Rgb(0xE6, 0x39, 0x46), 0.15f), 0.1f) << "no frame or curtains";
    // The bottle, right of the PLAY button.
    EXPECT_GT(share(410, 190, 490, 290, Rgb(0x2A, 0x9D, 0x8F), 0.15f), 0.1f) << "no spray bottle";
    EXPECT_GT(png.DistinctColours(), 300);
}

}  // namespace
