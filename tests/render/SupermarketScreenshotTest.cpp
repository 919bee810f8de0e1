// A supermarket till drawn through real OpenGL (offscreen), played by its bot:
// once the scan is done the till shows the code on tiles in the digits'
// colours, and after the last good the bill stands on screen with a line per
// good. Places are taken from the camera and the canvas, not hard-coded.
#include <gtest/gtest.h>

#include <filesystem>

#include "bot/SupermarketBot.h"
#include "game/Boot.h"
#include "levels/supermarket/SuperMarketController.h"
#include "levels/supermarket/SuperMarketNumber.h"
#include "platform/app/AppLoop.h"
#include "platform/app/EngineServices.h"
#include "platform/app/GameWindow.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/resources/Resources.h"
#include "platform/resources/Template.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiTestDriver.h"
#include "render/PngImage.h"
#include "screens/CameraController.h"

namespace {

using namespace engine;
using render_test::PngImage;

struct SupermarketShot : ::testing::Test {
    Runtime runtime;
    GameWindow window;
    Camera* camera = nullptr;

    void SetUp() override {
        ASSERT_TRUE(window.Open({.preferOffscreen = true})) << "no OpenGL context";
        InstallEngineServices({.openAudioDevice = false});
        SettingsStore::OpenInMemory();
        RegisterAllComponents();
        GameObject* cam = GameObject::Create("GameCamera");
        cam->SetTag("MainCamera");
        camera = cam->AddComponent<Camera>();
        camera->fieldOfView = 60;
        cam->AddComponent<CameraController>();
        GameObject::Create("Sun")->AddComponent<Light>();
    }
    void TearDown() override { SettingsStore::Close(); }

    PngImage Shoot(const std::string& name) {
        const auto file = std::filesystem::temp_directory_path() / ("lc_supermarket_" + name + ".png");
        std::filesystem::remove(file);
        EXPECT_TRUE(AppLoop::RunScreenshot(runtime, window, file, float(runtime.time().time) + 0.02f));
        return PngImage::Load(file);
    }
};

TEST_F(SupermarketShot, TillShowsTheCodeInColourAndTheBillListsTheGoods) {
    const auto level = Resources::Load<Template>("Levels/Prefabs/SuperMarket_03");
    ASSERT_NE(level, nullptr);
    auto* mission = Instantiate(*level)->GetComponent<SuperMarketController>();
    ASSERT_NE(mission, nullptr);
    bool won = false;
    mission->OnFinishLevel = [&](bool) { won = true; };
    auto* player = GameObject::Create("Bot")->AddComponent<bot::SupermarketBot>();
    player->Play(*mission);
    runtime.RunUntil([&] { return !bot::SupermarketBot::ShownCode(*mission).empty(); }, 20.0f);
    const std::string code = bot::SupermarketBot::ShownCode(*mission);
    ASSERT_EQ(code.size(), 3u);

    const PngImage till = Shoot("till");
    ASSERT_FALSE(till.empty());
    EXPECT_GT(till.DistinctColours(), 400) << "a flat frame";
    for (size_t k = 0; k < 3; ++k) {
        // A corner of the tile, clear of its glyph: the digit's own (unlit) colour.
        const Transform& tile = mission->requestNumbers[k]->renderer->transform();
        const Vector3 corner = tile.TransformPoint({0.38f, 0.38f, -0.5f});
        const Color expected = mission->numberMaterials[size_t(code[k] - '1')].color;
        EXPECT_TRUE(PngImage::Near(till.At(Vector2(camera->WorldToScreenPoint(corner))), expected, 0.04f))
            << "tile " << k << " of code " << code;
    }

    runtime.RunUntil(
        [&] {
            return mission->billRTransform->gameObject().activeSelf() &&
                   mission->billRTransform->anchoredPosition.y > -1.0f;
        },
        60.0f);
    const PngImage bill = Shoot("bill");
    ASSERT_FALSE(bill.empty());
    const auto items = UiTestDriver::ScreenPoint("SuperMarket_03/Bill/Paper/Items");
    ASSERT_TRUE(items);
    const float s = Screen::width() / 1080.0f;
    // The items column (470 x 560 canvas units, hung from its top-left corner): one band of ink per good.
    const Vector2 min = *items - Vector2(235, 280) * s, max = *items + Vector2(235, 280) * s;
    int bands = 0;
    bool inked = false;
    for (int y = int(max.y); y > int(min.y); --y) {
        const bool row = bill.CountNear({min.x, float(y)}, {max.x, float(y + 1)}, Color::Black(), 0.2f) > 0;
        bands += row && !inked;
        inked = row;
    }
    EXPECT_EQ(bands, 3) << "lines of the bill's item column";
    EXPECT_GT(bill.CountNear(min, max, {1, 0.992f, 0.96f, 1}, 0.03f), int((max.x - min.x) * (max.y - min.y) * 0.5f))
        << "no paper under the column";
    runtime.RunUntil([&] { return won; }, 10.0f);
    EXPECT_TRUE(won);
}

}  // namespace
