#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/app/RenderDemo.h"

using namespace engine;

TEST(DemoScreenshot, WritesPng) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const auto file = std::filesystem::temp_directory_path() / "lc_demo.png";
    std::filesystem::remove(file);
    RenderDemoOptions o;
    o.screenshot = file;
    o.at = 0.5f;
    ASSERT_EQ(RunRenderDemo(o), 0);
    EXPECT_GT(std::filesystem::file_size(file), 1000u);
}
