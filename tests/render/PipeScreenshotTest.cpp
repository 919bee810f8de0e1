// The largest Pipe level drawn in the real game scene (offscreen window, GL
// backend, fixed clock, fresh data folder, the stored level set to it): the
// board between the HUD's question and its buttons shows the segments' grey
// pipes on their tiles, the tank's valve and the flower pot, not a flat fill.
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

Color Rgb(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1}; }

class PipeScreenshot : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("lc_pipe_shot_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        SettingsStore::Close();
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
};

TEST_F(PipeScreenshot, BoardOfPipesIsDrawnUnderTheHud) {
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
    const auto at = std::find(names->begin(), names->end(), "Pipe_05");
    ASSERT_NE(at, names->end());
    SettingsStore::SetInt(GameController::KEY_LEVEL, static_cast<int>(at - names->begin()));
    ASSERT_NE(LoadGameScene(), nullptr);
    const fs::path file = dir / "pipe.png";
    ASSERT_TRUE(AppLoop::RunScreenshot(runtime, window, file, 4));
    const PngImage png = PngImage::Load(file);
    ASSERT_FALSE(png.empty());
    const float sx = png.width / 540.0f, sy = png.height / 960.0f;
    auto share = [&](float x0, float y0, float x1, float y1, const Color& c, float tol) {
        const Vector2 min(x0 * sx, y0 * sy), max(x1 * sx, y1 * sy);
        return png.CountNear(min, max, c, tol) / ((max.x - min.x) * (max.y - min.y));
    };
    // The board, between the question banner and the restart button (540x960 units, y up).
    const float x0 = 90, y0 = 330, x1 = 500, y1 = 660;
    EXPECT_GT(share(x0, y0, x1, y1, Rgb(154, 165, 177), 0.08f), 0.08f) << "no grey pipes";
    EXPECT_GT(share(x0, y0, x1, y1, Rgb(255, 255, 245), 0.04f), 0.1f) << "no tiles";
    EXPECT_GT(share(60, 300, 160, 660, Rgb(253, 62, 78), 0.1f), 0.005f) << "no valve on the water tank";
    EXPECT_GT(share(x0, y0, x1, y1 + 60, Rgb(223, 93, 68), 0.08f), 0.005f) << "no flower pot";
}

}  // namespace
