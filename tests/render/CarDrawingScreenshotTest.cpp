// A Car drawing level on real OpenGL (offscreen): the road, the cars and
// their bays are drawn, and a route dragged from the red car through the
// input queue shows as a line in the car's colour, about as wide on screen
// as the line's pixel width, with road on either side of it.
#include <gtest/gtest.h>

#include <filesystem>

#include "game/Boot.h"
#include "levels/car/CarController.h"
#include "levels/car/CarDraw.h"
#include "levels/car/CarDrawingController.h"
#include "platform/app/AppLoop.h"
#include "platform/app/EngineServices.h"
#include "platform/app/GameWindow.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/input/InputQueue.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/resources/Resources.h"
#include "platform/resources/Template.h"
#include "platform/storage/SettingsStore.h"
#include "render/PngImage.h"

namespace {

using namespace engine;
using render_test::PngImage;

TEST(CarDrawingScreenshot, TheLevelAndADrawnRouteAreOnScreen) {
    SettingsStore::OpenInMemory();
    Runtime runtime;
    GameWindow window;
    ASSERT_TRUE(window.Open({.preferOffscreen = true}))
        << "no OpenGL context (Mesa's EGL is needed for SDL_VIDEODRIVER=offscreen)";
    InstallEngineServices({.openAudioDevice = false});
    runtime.Service<PhysicsWorld>();
    RegisterAllComponents();

    GameObject* cam = GameObject::Create("GameCamera");
    cam->SetTag("MainCamera");
    Camera* camera = cam->AddComponent<Camera>();
    camera->farClipPlane = 200;
    cam->transform().SetPosition({0, 4, -10});
    cam->transform().SetEulerAngles({15, 0, 0});

    const auto level = Resources::Load<Template>("Levels/Prefabs/CarDrawing_06");
    ASSERT_NE(level, nullptr);
    GameObject* root = Instantiate(*level);
    auto* mission = root->GetComponent<CarDrawingController>();
    ASSERT_NE(mission, nullptr);
    camera->backgroundColor = mission->CameraColor;
    runtime.RunFrames(2);
    CarController* red = nullptr;
    for (const auto& car : mission->cars)
        if (car->Id == 1) red = car.get();
    ASSERT_NE(red, nullptr);

    // Press the red car and drag straight up the road, holding on (the car waits).
    const Vector3 start = red->transform().position();
    const Vector2 from(camera->WorldToScreenPoint(start));
    const Vector2 to(camera->WorldToScreenPoint({start.x, start.y + 1.6f, 0.5f}));
    InputQueue& input = InputQueue::Current();
    input.Press(from);
    runtime.Tick();
    for (int i = 1; i <= 20; ++i) {
        input.Move(from + (to - from) * (float(i) / 20.0f));
        runtime.Tick();
    }
    ASSERT_GT(red->carDraw->Line()->pointCount(), 10);

    const auto file = std::filesystem::temp_directory_path() / "lc_car_drawing_shot.png";
    std::filesystem::remove(file);
    ASSERT_TRUE(AppLoop::RunScreenshot(runtime, window, file, 0.05f));
    const PngImage png = PngImage::Load(file);
    ASSERT_FALSE(png.empty());

    // The level's region is drawn, not a flat clear colour.
    const Vector2 roadMin(camera->WorldToScreenPoint({-2.6f, -2.8f, 0.5f}));
    const Vector2 roadMax(camera->WorldToScreenPoint({2.6f, 4.2f, 0.5f}));
    EXPECT_LT(png.CountNear(roadMin, roadMax, mission->CameraColor, 0.02f),
              0.05f * (roadMax.x - roadMin.x) * (roadMax.y - roadMin.y));
    EXPECT_GT(png.DistinctColours(), 100);

    // Across the route, halfway up: the line's colour over about its width, road beside it.
    const Color lineColor = red->LineColor;
    const Vector2 mid(camera->WorldToScreenPoint({start.x, start.y + 0.9f, 0.5f}));
    const float width = red->carDraw->capLineWidth;
    const int across = png.CountNear({mid.x - 2 * width, mid.y}, {mid.x + 2 * width, mid.y + 1}, lineColor, 0.12f);
    EXPECT_GT(across, int(width * 0.7f)) << "line thinner than its pixel width";
    EXPECT_LT(across, int(width * 1.3f)) << "line wider than its pixel width";
    EXPECT_TRUE(PngImage::Near(png.At(mid), lineColor, 0.12f));
    EXPECT_FALSE(PngImage::Near(png.At(mid + Vector2(1.5f * width, 0)), lineColor, 0.2f));

    // Past the last point the round cap: line colour on the axis, road at its corners.
    const Vector2 end(camera->WorldToScreenPoint(red->carDraw->Line()->points3.back()));
    const Vector2 inCap = end + Vector2(0, 0.3f * width);
    EXPECT_TRUE(PngImage::Near(png.At(inCap), lineColor, 0.12f)) << "no cap past the end";
    EXPECT_FALSE(PngImage::Near(png.At(inCap + Vector2(0.42f * width, 0.1f * width)), lineColor, 0.2f))
        << "a square end, not a round cap";

    GameObject::DestroyImmediate(root);
    SettingsStore::Close();
}

}  // namespace
