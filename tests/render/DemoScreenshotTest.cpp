// `littlechores --demo-render --screenshot`: the picture has a 3D scene and
// the HUD, not a blank or single-colour frame.
#include <gtest/gtest.h>

#include "platform/app/RenderDemo.h"
#include "render/PngImage.h"

namespace {

using namespace engine;
using render_test::PngImage;

TEST(DemoScreenshot, ShowsTheSceneAndTheHud) {
    const auto file = std::filesystem::temp_directory_path() / "lc_demo.png";
    std::filesystem::remove(file);
    RenderDemoOptions o;
    o.screenshot = file;
    o.at = 0.5f;
    ASSERT_EQ(RunRenderDemo(o), 0);
    const PngImage png = PngImage::Load(file);
    ASSERT_EQ(png.width, o.width);
    ASSERT_EQ(png.height, o.height);
    EXPECT_GT(png.DistinctColours(), 500);  // shading, text edges, particles

    // The PLAY button (anchored bottom centre, +240 by 160 canvas units on
    // the 1080x1920 reference: half that on this 540x960 window) in its teal.
    const float s = o.width / 1080.0f;
    const Vector2 play(o.width / 2.0f + (240 - 150) * s, 160 * s);
    EXPECT_TRUE(PngImage::Near(png.At(play), {0.2f, 0.78f, 0.72f, 1}, 0.05f));
    // The white top bar behind the coin counter.
    EXPECT_TRUE(PngImage::Near(png.At(int(o.width / 2.0f + 300 * s), int(o.height - 60 * s)), Color::White(), 0.2f));
}

}  // namespace
