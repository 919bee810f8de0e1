// The first Sort stuff level on screen: shelves drawn over the clear colour,
// every item where the camera puts it and not lost in the wall behind, and
// the countdown text under the top bar.
#include "render/SortStuffShot.h"

namespace {

using namespace engine;
using render_test::PngImage;
using render_test::SortingScreenshot;

TEST_F(SortingScreenshot, SortStuffShowsShelvesItemsAndTheCountdown) {
    const auto shot = Shoot("SortStuff_01", 6);
    const PngImage& png = shot.png;
    ASSERT_FALSE(png.empty());
    const float sx = png.width / 540.0f, sy = png.height / 960.0f;
    EXPECT_GT(png.DistinctColours(), 500) << "a blank or flat frame";

    // The level's region (between the top bar and the buttons) is scene, not clear colour.
    const Vector2 min(0, 330 * sy), max(540 * sx, 760 * sy);
    const float area = (max.x - min.x) * (max.y - min.y);
    EXPECT_LT(png.CountNear(min, max, shot.cameraColor, 0.04f) / area, 0.2f);

    const Color wall{246 / 255.0f, 231 / 255.0f, 203 / 255.0f, 1};
    ASSERT_EQ(shot.items.size(), 4u);
    for (const Vector2& p : shot.items) {
        ASSERT_TRUE(p.x > 0 && p.x < png.width && p.y > 0 && p.y < png.height) << "item off screen";
        const Color c = png.At(p);
        EXPECT_FALSE(PngImage::Near(c, wall, 0.1f)) << "no item drawn at " << p.x << "," << p.y;
        EXPECT_FALSE(PngImage::Near(c, shot.cameraColor, 0.05f)) << "no item drawn at " << p.x << "," << p.y;
    }

    // "30.00" in white under the level title.
    const Vector2 tmin(200 * sx, 820 * sy), tmax(340 * sx, 855 * sy);
    const float tarea = (tmax.x - tmin.x) * (tmax.y - tmin.y);
    EXPECT_GT(png.CountNear(tmin, tmax, Color::White(), 0.08f) / tarea, 0.08f) << "no countdown text";
}

}  // namespace
