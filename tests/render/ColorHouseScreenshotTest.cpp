// The four-walled Color house level drawn in the real game scene (offscreen window, GL
// backend, fixed clock, fresh data folder, the stored level set to it): the
// house between the HUD's question and its buttons shows its wall of cells
// with windows, the roof, the painted start cell and the lawn, not a flat fill.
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

// Maps 8-bit channels to the 0 to 1 range the picture is compared in, with full alpha: 243 becomes
// about 0.953.
Color Rgb(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1}; }

class ColorHouseScreenshot : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's folder;
        // clearing it first drops what an earlier run with the same id left.
        dir = fs::temp_directory_path() / ("lc_house_shot_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        SettingsStore::Close();
        // With an error code a failed removal doesn't throw out of the teardown. The store is
        // closed first because its database lies in this folder.
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
};

TEST_F(ColorHouseScreenshot, HouseIsDrawnUnderTheHud) {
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
    const auto at = std::find(names->begin(), names->end(), "ColorHouse_06");
    ASSERT_NE(at, names->end());
    // The stored level is a zero-based position in the name list, so it is looked up by name and
    // still fits when the list is reordered. It has to be written before the scene loads.
    SettingsStore::SetInt(GameController::KEY_LEVEL, static_cast<int>(at - names->begin()));
    ASSERT_NE(LoadGameScene(), nullptr);
    const fs::path file = dir / "house.png";
    ASSERT_TRUE(AppLoop::RunScreenshot(runtime, window, file, 4));
    const PngImage png = PngImage::Load(file);
    ASSERT_FALSE(png.empty());
    const float sx = png.width / 540.0f, sy = png.height / 960.0f;
    // Boxes are given in 540x960 units with y up and scaled to the picture; the result is the
    // fraction of the box near the colour. At 1:1 the wall box is 260 by 170, or 44200 pixels, so
    // a share of 0.3 means more than 13260.
    auto share = [&](float x0, float y0, float x1, float y1, const Color& c, float tol) {
        const Vector2 min(x0 * sx, y0 * sy), max(x1 * sx, y1 * sy);
        return png.CountNear(min, max, c, tol) / ((max.x - min.x) * (max.y - min.y));
    };
    EXPECT_GT(share(140, 390, 400, 560, Rgb(240, 238, 246), 0.05f), 0.3f) << "no wall of unpainted cells";
    EXPECT_GT(share(140, 390, 400, 560, Rgb(149, 200, 241), 0.08f), 0.02f) << "no window";
    EXPECT_GT(share(140, 560, 400, 700, Rgb(243, 82, 7), 0.08f), 0.3f) << "no roof";
    // The purple covers little of the wall box, so 0.005 is enough, about 221 pixels at 1:1.
    EXPECT_GT(share(140, 390, 400, 560, Rgb(131, 56, 236), 0.2f), 0.005f) << "no purple start cell or roller";
    EXPECT_GT(share(0, 250, 540, 350, Rgb(166, 234, 200), 0.1f), 0.3f) << "no lawn";
}

}  // namespace
