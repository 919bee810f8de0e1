// The largest Pipe level drawn in the real game scene (offscreen window, GL
// backend, fixed clock, fresh data folder, the stored level set to it): the
// wall with its frames and clock, the books and the desk, the owl and the
// rug show between the HUD's question and its buttons, not a flat fill.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <unistd.h>

#include "game/Boot.h"
#include "game/GameController.h"
#include "game/utils/JsonUtils.h"
#include "platform/app/AppLoop.h"
#include "platform/app/Application.h"
#include "platform/app/EngineServices.h"
#include "platform/app/GameWindow.h"
#include "platform/core/Runtime.h"
#include "platform/render/Screen.h"
#include "platform/resources/Resources.h"
#include "platform/storage/SettingsStore.h"
#include "render/PngImage.h"

namespace {

namespace fs = std::filesystem;
using namespace engine;
using render_test::PngImage;

// Scales 8-bit channels to 0..1, the range PngImage::At returns, so 214 becomes about 0.839 and
// compares directly.
Color Rgb(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1}; }

class PerfectScreenshot : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's folder, and
        // the remove_all below clears what an earlier process with the same id left.
        dir = fs::temp_directory_path() / ("lc_perfect_shot_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        // Closed before the folder goes, because settings.db lies inside it.
        SettingsStore::Close();
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
};

TEST_F(PerfectScreenshot, RoomIsDrawnUnderTheHud) {
    Application::SetPersistentDataPath(dir);
    SettingsStore::Open(dir / "settings.db");
    Runtime runtime(std::make_unique<RealClock>());
    GameWindow window;
    ASSERT_TRUE(window.Open({.preferOffscreen = true})) << "no OpenGL context";
    InstallEngineServices({.openAudioDevice = false});
    const auto text = Resources::LoadText("Levels/Jsons/levels_variant_0");
    ASSERT_TRUE(text);
    const auto names = JsonUtils::DeserializeObject<std::vector<std::string>>(*text);
    ASSERT_TRUE(names);
    const auto at = std::find(names->begin(), names->end(), "Perfect_05");
    ASSERT_NE(at, names->end());
    // The stored level is a position in the list, so it follows the template if the list is
    // reordered. It has to be written before LoadGameScene for the scene to start on it.
    SettingsStore::SetInt(GameController::KEY_LEVEL, static_cast<int>(at - names->begin()));
    ASSERT_NE(LoadGameScene(), nullptr);
    const fs::path file = dir / "perfect.png";
    ASSERT_TRUE(AppLoop::RunScreenshot(runtime, window, file, 4));
    const PngImage png = PngImage::Load(file);
    ASSERT_FALSE(png.empty());
    // The boxes below are in 540x960 units with y up. A 1080x1920 picture gives sx = sy = 2, so x
    // 120..280 there covers pixels 240..560.
    const float sx = png.width / 540.0f, sy = png.height / 960.0f;
    auto share = [&](float x0, float y0, float x1, float y1, const Color& c, float tol) {
        const Vector2 min(x0 * sx, y0 * sy), max(x1 * sx, y1 * sy);
        // Dividing the count by the box's area keeps the thresholds independent of the picture's
        // size. At scale 1 the wall box is 540 x 400 = 216000 pixels, so a share of 0.2 means more
        // than 43200 matches.
        return png.CountNear(min, max, c, tol) / ((max.x - min.x) * (max.y - min.y));
    };
    EXPECT_GT(share(0, 300, 540, 700, Rgb(214, 182, 166), 0.05f), 0.2f) << "no wall";
    EXPECT_GT(share(120, 590, 280, 680, Rgb(178, 214, 207), 0.06f), 0.01f) << "no picture in a frame";
    // Both books are looked for in the same box, each needing its own 2%, so one colour filling
    // the box fails the other check.
    EXPECT_GT(share(140, 420, 260, 520, Rgb(0, 46, 72), 0.06f), 0.02f) << "no blue book";
    EXPECT_GT(share(140, 420, 260, 520, Rgb(239, 121, 0), 0.06f), 0.02f) << "no gold book";
    EXPECT_GT(share(140, 380, 430, 430, Rgb(125, 86, 62), 0.06f), 0.1f) << "no desk";
    EXPECT_GT(share(400, 420, 500, 520, Rgb(203, 138, 89), 0.08f), 0.05f) << "no owl";
    EXPECT_GT(share(150, 220, 400, 280, Rgb(255, 217, 120), 0.06f), 0.1f) << "no rug";
}

}  // namespace
