// Real OpenGL through SDL's offscreen driver (EGL on Mesa, no display): a
// scene with a coloured cube, a text and a button renders to a PNG whose
// pixels show each of them where the camera and the canvas put them, and a
// mouse click delivered as an SDL event reaches the button through the
// window, the input queue and the UI.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/app/AppLoop.h"
#include "platform/app/EngineServices.h"
#include "platform/app/GameWindow.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Screen.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiTestDriver.h"
#include "render/PngImage.h"

namespace {

using namespace engine;
using render_test::PngImage;

const Color kSky{0.2f, 0.4f, 0.8f, 1};
const Color kRed{0.9f, 0.1f, 0.1f, 1};
const Color kTeal{0.1f, 0.7f, 0.6f, 1};
const Color kInk{0.05f, 0.05f, 0.05f, 1};

struct GlScene : ::testing::Test {
    Runtime runtime;
    GameWindow window;
    Camera* camera = nullptr;
    Button* button = nullptr;
    int clicks = 0;
    Connection clicked;

    void SetUp() override {
        WindowOptions options;
        options.preferOffscreen = true;
        ASSERT_TRUE(window.Open(options)) << "no OpenGL context (Mesa's EGL is needed for SDL_VIDEODRIVER=offscreen)";
        InstallEngineServices();

        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        camera = cam->AddComponent<Camera>();
        camera->backgroundColor = kSky;
        cam->transform().SetPosition({0, 0, -10});
        GameObject* cube = CreatePrimitive(PrimitiveType::Cube, "Cube", nullptr, kRed);
        cube->GetComponent<MeshRenderer>()->material().unlit = true;  // exact colour, whatever the light
        cube->transform().SetPosition({0, 1.5f, 0});
        cube->transform().SetLocalScale(Vector3(2));

        GameObject* canvas = ui::CreateCanvas("Canvas");
        ui::CreateText(canvas->transform(), "Title", "HELLO", {0.5f, 1}, {0, -200}, {900, 200}, 150, kInk);
        button = ui::CreateButton(canvas->transform(), "BtnPlay", "PLAY", {0.5f, 0}, {0, 300}, {600, 200}, kTeal);
        clicked = button->onClick.Connect([this] { ++clicks; });
    }
};

TEST_F(GlScene, ScreenshotShowsTheCubeTheTextAndTheButton) {
    const auto file = std::filesystem::temp_directory_path() / "lc_scene_test.png";
    std::filesystem::remove(file);
    ASSERT_TRUE(AppLoop::RunScreenshot(runtime, window, file, 0.1f));
    const PngImage png = PngImage::Load(file);
    ASSERT_FALSE(png.empty());
    ASSERT_EQ(png.width, Screen::width());
    ASSERT_EQ(png.height, Screen::height());

    // Nothing drawn in the lower-left corner: the camera's clear colour.
    EXPECT_TRUE(PngImage::Near(png.At(5, 5), kSky, 0.02f));

    // The cube where the camera projects its centre; the sky just beside it.
    const Vector2 cube = Vector2(camera->WorldToScreenPoint({0, 1.5f, 0}));
    EXPECT_TRUE(PngImage::Near(png.At(cube), kRed, 0.02f));
    const Vector2 beside = Vector2(camera->WorldToScreenPoint({3, 1.5f, 0}));
    EXPECT_TRUE(PngImage::Near(png.At(beside), kSky, 0.02f));

    // The button's colour near its left end, where the label does not reach;
    // white label pixels in its middle.
    const Vector2 b = *UiTestDriver::ScreenPoint("Canvas/BtnPlay");
    const float s = Screen::width() / 1080.0f;  // canvas units to pixels on this portrait window
    EXPECT_TRUE(PngImage::Near(png.At(b - Vector2(250 * s, 0)), kTeal, 0.03f));
    const Vector2 half(150 * s, 60 * s);
    EXPECT_GT(png.CountNear(b - half, b + half, Color::White(), 0.1f), 50);
    EXPECT_EQ(png.CountNear(b - half, b + half, kRed, 0.1f), 0);

    // Dark glyphs inside the title's box, none in a box of sky as large.
    const Vector2 t = *UiTestDriver::ScreenPoint("Canvas/Title");
    const Vector2 box(400 * s, 80 * s);
    EXPECT_GT(png.CountNear(t - box, t + box, kInk, 0.1f), 200);
    const Vector2 sky = t - Vector2(0, 1000 * s);  // between the cube and the button
    EXPECT_TRUE(PngImage::Near(png.At(sky), kSky, 0.02f));
    EXPECT_EQ(png.CountNear(sky - box, sky + box, kInk, 0.1f), 0);
}

// A camera over the lower-right quarter clears only its own rectangle; the
// main camera's sky stays everywhere else, right up to the rectangle's edge.
TEST_F(GlScene, ACameraWithAViewportRectClearsOnlyThatRect) {
    const Color green{0.2f, 0.8f, 0.3f, 1};
    GameObject* corner = GameObject::Create("Corner Camera");
    Camera* cam = corner->AddComponent<Camera>();
    cam->backgroundColor = green;
    cam->depth = 1;
    cam->cullingMask = 0;  // nothing drawn: only its clear shows
    cam->rect = {0.5f, 0, 0.5f, 0.5f};
    const auto file = std::filesystem::temp_directory_path() / "lc_viewport_test.png";
    std::filesystem::remove(file);
    ASSERT_TRUE(AppLoop::RunScreenshot(runtime, window, file, 0.1f));
    const PngImage png = PngImage::Load(file);
    ASSERT_FALSE(png.empty());
    const int w = png.width, h = png.height;
    const struct {
        int x, y;
        Color expected;
    } points[] = {
        {w / 2 + 3, h / 10, green}, {w * 9 / 10, h / 10, green}, {w * 9 / 10, h / 2 - 3, green},
        {w / 2 - 3, h / 10, kSky},  {w / 10, h / 10, kSky},      {w * 9 / 10, h / 2 + 3, kSky},
    };
    for (const auto& p : points)
        EXPECT_TRUE(PngImage::Near(png.At(p.x, p.y), p.expected, 0.02f)) << "at " << p.x << "," << p.y;
}

TEST_F(GlScene, AMouseClickOnTheWindowClicksTheButton) {
    runtime.RunFrames(1);
    const Vector2 b = *UiTestDriver::ScreenPoint("Canvas/BtnPlay");
    // SDL counts window points from the top; the drawable may have more pixels than points.
    int pw = 1, ph = 1;
    SDL_GetWindowSize(window.sdlWindow(), &pw, &ph);
    const float perPoint = float(window.drawableWidth()) / float(pw);
    auto push = [&](Uint32 type, Vector2 at) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.which = 0;
        e.button.x = int(at.x / perPoint);
        e.button.y = int((float(window.drawableHeight()) - 1 - at.y) / perPoint);
        SDL_PushEvent(&e);
    };
    push(SDL_MOUSEBUTTONDOWN, b);
    ASSERT_TRUE(window.PumpEvents());
    runtime.Tick();
    EXPECT_TRUE(button->isPressed());
    push(SDL_MOUSEBUTTONUP, b);
    window.PumpEvents();
    runtime.Tick();
    EXPECT_EQ(clicks, 1);

    // A click on the sky above it: no click, and the window is still open.
    push(SDL_MOUSEBUTTONDOWN, b + Vector2(0, 300));
    push(SDL_MOUSEBUTTONUP, b + Vector2(0, 300));
    EXPECT_TRUE(window.PumpEvents());
    runtime.Tick();
    EXPECT_EQ(clicks, 1);
}

}  // namespace
