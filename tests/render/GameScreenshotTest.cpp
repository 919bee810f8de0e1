// The real game scene, started as `littlechores --screenshot FILE --at 6`
// starts it (offscreen window, GL backend, fixed clock, fresh data folder;
// only the test ad network is told to always fill),
// renders a frame whose pixels show the HUD over the first Drop the bottle
// level: the loading overlay gone, the level title, the coin counter, the
// lives, the table and its landing zone, the buttons and the banner strip.
// Places are taken on the 540x960 default window and scaled to the picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

#include <unistd.h>

#include "game/Boot.h"
#include "platform/app/AppLoop.h"
#include "platform/app/Application.h"
#include "platform/app/EngineServices.h"
#include "platform/app/GameWindow.h"
#include "platform/core/Runtime.h"
#include "platform/render/Screen.h"
#include "platform/sdk/ads/LocalAdNetwork.h"
#include "platform/sdk/ads/UiAdPresenter.h"
#include "platform/storage/SettingsStore.h"
#include "render/PngImage.h"

namespace {

namespace fs = std::filesystem;
using namespace engine;
using render_test::PngImage;

Color Rgb(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1}; }

// As drawn (blending and shading included) on the default window.
const Color kSky = Rgb(189, 228, 244);
const Color kPill = Rgb(151, 182, 195);  // the counter's translucent pill over the sky
const Color kCoin = Rgb(232, 191, 58);   // between the coin's face and its rim
const Color kWhite = Rgb(255, 255, 255);
const Color kHeart = Rgb(255, 107, 107);
const Color kTableTop = Rgb(159, 100, 67);
const Color kLandingZone = Rgb(255, 214, 88);
const Color kFloor = Rgb(226, 154, 102);
const Color kPlay = Rgb(67, 193, 90);
const Color kSkip = Rgb(255, 126, 182);
const Color kAdStrip = Rgb(31, 31, 41);
const Color kBannerBackground = Rgb(45, 48, 71);
const Color kLoadingBlue = Rgb(77, 150, 255);

constexpr float kFlat = 0.06f;  // tolerance for flat fills

class GameScreenshot : public ::testing::Test {
protected:
    fs::path dir;

    void SetUp() override {
        dir = fs::temp_directory_path() / ("lc_game_shot_" + std::to_string(::getpid()));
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

TEST_F(GameScreenshot, ShowsTheHudOverTheFirstLevel) {
    const PngImage png = Shoot(6);
    ASSERT_FALSE(png.empty());
    const float sx = png.width / 540.0f, sy = png.height / 960.0f;
    auto at = [&](float x, float y) { return png.At(Vector2(x * sx, y * sy)); };
    // Share of the pixels in a box (540x960 units, y up) within `tol` of `c`.
    auto share = [&](float x0, float y0, float x1, float y1, const Color& c, float tol = kFlat) {
        const Vector2 min(x0 * sx, y0 * sy), max(x1 * sx, y1 * sy);
        const float area = (max.x - min.x) * (max.y - min.y);
        return png.CountNear(min, max, c, tol) / area;
    };

    EXPECT_GT(png.DistinctColours(), 500) << "a blank or flat frame";
    // The gate has opened: the loading overlay no longer covers the screen.
    EXPECT_LT(share(0, 0, 540, 960, kLoadingBlue, 0.05f), 0.01f);
    // Sky between the top bar and the question banner area.
    EXPECT_TRUE(PngImage::Near(at(30, 800), kSky, kFlat));
    EXPECT_TRUE(PngImage::Near(at(510, 700), kSky, kFlat));

    // Level title, top centre: white letters where the sky shows on either side.
    EXPECT_GT(share(205, 895, 335, 930, kWhite, 0.08f), 0.08f) << "no \"LEVEL 1\" text";
    EXPECT_EQ(share(100, 895, 180, 930, kWhite, 0.08f), 0) << "white beside the level text";

    // Coin counter, top right: the pill, the coin at its left end, white digits.
    EXPECT_GT(share(500, 895, 515, 915, kPill), 0.8f) << "no counter pill";
    EXPECT_GT(share(383, 893, 407, 917, kCoin, 0.12f), 0.5f) << "no coin";
    EXPECT_GT(share(425, 893, 495, 917, kWhite, 0.08f), 0.1f) << "no coin count";

    // Three full hearts under the level question.
    for (float x : {217.f, 270.f, 322.f}) EXPECT_TRUE(PngImage::Near(at(x, 660), kHeart, 0.03f)) << "heart at x=" << x;

    // The table in the middle of the scene and the landing zone before it.
    EXPECT_GT(share(200, 462, 340, 478, kTableTop), 0.8f) << "no table top";
    EXPECT_GT(share(120, 340, 420, 380, kLandingZone), 0.7f) << "no landing zone";
    EXPECT_TRUE(PngImage::Near(at(30, 250), kFloor, kFlat));

    // Start overlay PLAY and the HUD's skip button.
    EXPECT_GT(share(180, 190, 220, 230, kPlay), 0.8f) << "no PLAY button";
    EXPECT_GT(share(385, 135, 400, 165, kSkip), 0.8f) << "no skip button";

    // Banner strip along the bottom: the ad over its background, with its text.
    EXPECT_GT(share(0, 4, 150, 44, kAdStrip), 0.95f) << "no banner";
    EXPECT_GT(share(0, 54, 540, 76, kBannerBackground), 0.95f) << "no banner background";
    EXPECT_GT(share(160, 14, 380, 38, kWhite, 0.1f), 0.025f) << "no banner text";
}

}  // namespace
