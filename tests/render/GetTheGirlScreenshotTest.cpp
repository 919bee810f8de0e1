// The real game scene as `littlechores --screenshot FILE --at 8` starts it,
// with the stored level set to GetTheGirl_01: the frame shows the first Get the girl level: the hero, the girl, the
// floor and the pin between them in the level's region, over its own backdrop (not a flat clear colour).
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
#include "platform/sdk/ads/LocalAdNetwork.h"
#include "platform/sdk/ads/UiAdPresenter.h"
#include "platform/storage/SettingsStore.h"
#include "render/PngImage.h"

namespace {

namespace fs = std::filesystem;
using namespace engine;
using render_test::PngImage;

Color Rgb(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1}; }

// Where the level list puts the template (the content issue reorders it).
int LevelIndexOf(const std::string& name) {
    const auto text = Resources::LoadText("Levels/Jsons/levels_variant_0");
    if (!text) return -1;
    const auto names = JsonUtils::DeserializeObject<std::vector<std::string>>(*text);
    if (!names) return -1;
    const auto it = std::find(names->begin(), names->end(), name);
    return it == names->end() ? -1 : static_cast<int>(it - names->begin());
}

class GetTheGirlScreenshot : public ::testing::Test {
protected:
    fs::path dir;

    void SetUp() override {
        dir = fs::temp_directory_path() / ("lc_getthegirl_shot_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        SettingsStore::Close();
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }

    // main's --screenshot run, step for step, on a fresh install.
    PngImage Shoot(float atSeconds) {
        Application::SetPersistentDataPath(dir);
        SettingsStore::Open(dir / "settings.db");
        const int index = LevelIndexOf("GetTheGirl_01");
        if (index < 0) {
            ADD_FAILURE() << "GetTheGirl_01 is not in the level list";
            return {};
        }
        SettingsStore::SetInt(GameController::KEY_LEVEL, index);
        Runtime runtime(std::make_unique<RealClock>());
        GameWindow window;
        if (!window.Open({.preferOffscreen = true})) {
            ADD_FAILURE() << "no OpenGL context (Mesa's EGL is needed for SDL_VIDEODRIVER=offscreen)";
            return {};
        }
        InstallEngineServices({.openAudioDevice = false});
        // The shipped settings have the test network fail or go unfilled on a
        // share of its loads; this one always fills, so the banner is there
        // whatever the draw. The services keep an SDK that is already in.
        LocalAdNetworkSettings alwaysFills;
        alwaysFills.fillRate = 1;
        alwaysFills.failureRate = 0;
        LocalAdNetwork::InstallInRuntime(alwaysFills, std::make_unique<UiAdPresenter>());
        if (!LoadGameScene()) {
            ADD_FAILURE() << "the game scene did not load";
            return {};
        }
        const fs::path file = dir / "game.png";
        if (!AppLoop::RunScreenshot(runtime, window, file, atSeconds)) {
            ADD_FAILURE() << "no screenshot written";
            return {};
        }
        PngImage png = PngImage::Load(file);
        EXPECT_EQ(png.width, Screen::width());
        EXPECT_EQ(png.height, Screen::height());
        return png;
    }
};

TEST_F(GetTheGirlScreenshot, ShowsTheLevelUnderTheHud) {
    const PngImage png = Shoot(8);  // past the start-up gate even on a busy machine
    ASSERT_FALSE(png.empty());
    const float sx = png.width / 540.0f, sy = png.height / 960.0f;
    // Pixels within `tol` of `c` in the level's part of the screen (540x960 units, y up).
    auto count = [&](const Color& c, float tol) {
        return png.CountNear(Vector2(20 * sx, 120 * sy), Vector2(520 * sx, 800 * sy), c, tol);
    };
    EXPECT_GT(png.DistinctColours(), 500) << "a blank or flat frame";
    // The hero's blue shirt, the girl's pink dress and the wooden floor between the walls.
    EXPECT_GT(count(Rgb(47, 128, 237), 0.16f), 150) << "no hero";
    EXPECT_GT(count(Rgb(244, 91, 154), 0.16f), 150) << "no girl";
    EXPECT_GT(count(Rgb(141, 110, 99), 0.12f), 2000) << "no floor";
    EXPECT_GT(count(Rgb(176, 190, 197), 0.12f), 100) << "no pin";
}

}  // namespace
