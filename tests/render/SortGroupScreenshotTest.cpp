// The first Sort group level on screen, seen from the camera pose the level
// sets: baskets and table drawn over the clear colour, every item on screen
// and drawn, and the countdown text under the top bar.
#include "render/SortStuffShot.h"

namespace {

using namespace engine;
using render_test::PngImage;
using render_test::SortingScreenshot;

TEST_F(SortingScreenshot, SortGroupShowsBasketsItemsAndTheCountdown) {
    const auto shot = Shoot("SortGroup_01", 6);
    const PngImage& png = shot.png;
    ASSERT_FALSE(png.empty());
    const float sx = png.width / 540.0f, sy = png.height / 960.0f;
    EXPECT_GT(png.DistinctColours(), 500) << "a blank or flat frame";

    const Vector2 min(0, 330 * sy), max(540 * sx, 760 * sy);
    const float area = (max.x - min.x) * (max.y - min.y);
    EXPECT_LT(png.CountNear(min, max, shot.cameraColor, 0.04f) / area, 0.2f);

    // The two baskets: red on the left, blue on the right, above the table.
    const Color red{231 / 255.0f, 111 / 255.0f, 81 / 255.0f, 1}, blue{93 / 255.0f, 169 / 255.0f, 233 / 255.0f, 1};
    EXPECT_GT(png.CountNear({60 * sx, 500 * sy}, {260 * sx, 760 * sy}, red, 0.12f), 500) << "no red basket";
    EXPECT_GT(png.CountNear({280 * sx, 500 * sy}, {480 * sx, 760 * sy}, blue, 0.12f), 500) << "no blue basket";

    const Color wall{239 / 255.0f, 230 / 255.0f, 221 / 255.0f, 1};
    ASSERT_EQ(shot.items.size(), 4u);
    for (const Vector2& p : shot.items) {
        ASSERT_TRUE(p.x > 0 && p.x < png.width && p.y > 0 && p.y < png.height) << "item off screen";
        EXPECT_FALSE(PngImage::Near(png.At(p), wall, 0.1f)) << "no item drawn at " << p.x << "," << p.y;
    }

    const Vector2 tmin(200 * sx, 820 * sy), tmax(340 * sx, 855 * sy);
    const float tarea = (tmax.x - tmin.x) * (tmax.y - tmin.y);
    EXPECT_GT(png.CountNear(tmin, tmax, Color::White(), 0.08f) / tarea, 0.08f) << "no countdown text";
}

}  // namespace
