// Real OpenGL (offscreen): a Knife and a Masked views level are drawn, wiping
// shows the picture under the dust, and the mask the camera paints on the
// GPU holds as much wiped dust as the level counts on the CPU.
#include <gtest/gtest.h>

#include <cmath>

#include "bot/KnifeBot.h"
#include "game/Boot.h"
#include "levels/knife/KnifeController.h"
#include "levels/knife/KnifeLevelController.h"
#include "levels/knife/KnifeSlice.h"
#include "levels/masking/CameraMasking.h"
#include "levels/masking/MaskingLevelController.h"
#include "platform/app/EngineServices.h"
#include "platform/app/GameWindow.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/input/InputQueue.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/resources/Resources.h"
#include "platform/resources/Template.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"

namespace {

using namespace engine;

// One frame read back from the screen: four bytes per pixel, row after row, addressed in the same
// pixel coordinates that ScreenOf gives.
struct Screen2 {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    // Points outside the frame are clamped to its edge pixels. The frame must not be empty: with w
    // at 0 the clamp would have an upper bound of -1. Alpha is not read; the result is opaque.
    Color At(Vector2 p) const {
        const int x = std::clamp(int(p.x), 0, w - 1), y = std::clamp(int(p.y), 0, h - 1);
        // In a 540 wide frame the pixel (10, 2) starts at byte (2 * 540 + 10) * 4 = 4360.
        const uint8_t* px = &rgba[(size_t(y) * w + x) * 4];
        return {px[0] / 255.0f, px[1] / 255.0f, px[2] / 255.0f, 1};
    }
    // Distinct colours (to 1/16) in the box.
    int Distinct(Vector2 min, Vector2 max) const {
        // One flag for each possible key: 16 levels in three channels make 4096.
        std::vector<bool> seen(4096);
        int n = 0;
        // Every second pixel in both directions is enough to tell a drawn scene from a flat fill,
        // at a quarter of the reads. The max edge is left out.
        for (int y = int(min.y); y < int(max.y); y += 2)
            for (int x = int(min.x); x < int(max.x); x += 2) {
                const Color c = At({float(x), float(y)});
                // Packs the channels as four bits each, so nearly equal shades share a key. White
                // gives 15, 15, 15 and so 4095, the last flag.
                const int key = int(c.r * 15) << 8 | int(c.g * 15) << 4 | int(c.b * 15);
                if (!seen[size_t(key)]) ++n;
                seen[size_t(key)] = true;
            }
        return n;
    }
};

// Each channel must differ by less than the tolerance on its own; alpha is ignored.
bool Near(const Color& a, const Color& b, float tol) {
    return std::abs(a.r - b.r) < tol && std::abs(a.g - b.g) < tol && std::abs(a.b - b.b) < tol;
}

// Holds the engine for one test. The window is declared after the runtime, so it is destroyed
// before it, and both outlive TearDown. The two pointers are only set by AddGameCamera and Load,
// which a test calls in that order before it uses them.
struct LevelOnGl : ::testing::Test {
    Runtime runtime;
    GameWindow window;
    Camera* camera = nullptr;
    GameObject* root = nullptr;

    void SetUp() override {
        SettingsStore::OpenInMemory();
        // A fatal failure here ends the setup, and the test framework then skips the test body, so
        // no test draws without a context.
        ASSERT_TRUE(window.Open({.preferOffscreen = true}))
            << "no OpenGL context (Mesa's EGL is needed for SDL_VIDEODRIVER=offscreen)";
        InstallEngineServices();
        runtime.Service<PhysicsWorld>();
        RegisterAllComponents();
        // The pixel and mask checks are about real OpenGL, so another backend must fail here and
        // not pass by chance.
        ASSERT_STREQ(RenderWorld::Get().backend().name(), "opengl");
    }
    void TearDown() override { SettingsStore::Close(); }

    // The game's camera as the game scene has it, posed as given.
    void AddGameCamera(Vector3 position, Vector3 euler, Color background) {
        GameObject* cam = GameObject::Create("GameCamera");
        cam->SetTag("MainCamera");
        cam->transform().SetPosition(position);
        cam->transform().SetEulerAngles(euler);
        camera = cam->AddComponent<Camera>();
        camera->backgroundColor = background;
        camera->farClipPlane = 200;
        GameObject* light = GameObject::Create("Light");
        light->transform().SetEulerAngles({50, -30, 0});
        light->AddComponent<Light>()->intensity = 0.75f;
    }
    // Gives null both when the template is missing and when its root lacks the Mission component,
    // so callers assert on the result before using it. The instance stays in root.
    template <typename Mission>
    Mission* Load(const std::string& name) {
        const auto level = Resources::Load<Template>("Levels/Prefabs/" + name);
        if (!level) return nullptr;
        root = Instantiate(*level);
        return root ? root->GetComponent<Mission>() : nullptr;
    }
    Screen2 Read() {
        Screen2 s;
        // A non-fatal check, since the fatal kind can't be used in a function that returns a
        // value. After a failed read the caller still gets a Screen2.
        EXPECT_TRUE(RenderWorld::Get().ReadScreen(s.rgba, s.w, s.h));
        return s;
    }
    // Needs AddGameCamera to have run, as it goes through the camera's current pose.
    Vector2 ScreenOf(Vector3 world) const { return Vector2(camera->WorldToScreenPoint(world)); }
};

TEST_F(LevelOnGl, TheKnifeLevelShowsItsVegetablesHandsKnifeAndSlider) {
    AddGameCamera({0, 4, -10}, {15, 0, 0}, {0.8f, 0.9f, 1, 1});
    auto* mission = Load<KnifeLevelController>("Knife_04");
    ASSERT_NE(mission, nullptr);
    // The level's own colour is known only after loading, so it replaces the one passed to
    // AddGameCamera before any frame is run and read.
    camera->backgroundColor = mission->CameraColor;
    runtime.RunFrames(3);
    const Screen2 shot = Read();
    ASSERT_FALSE(shot.rgba.empty());
    // The level's band is not a flat clear colour.
    EXPECT_GT(shot.Distinct({0, shot.h * 0.3f}, {float(shot.w), shot.h * 0.7f}), 20);
    // A carrot slice shows orange-ish where the camera puts it, a finger skin-coloured.
    const KnifeSlice* slice = mission->slices.front().get();
    const Color sliceColour = shot.At(ScreenOf(slice->WorldBounds().center));
    EXPECT_GT(sliceColour.r, sliceColour.b + 0.2f) << "no slice where one lies";
    const Bounds finger = mission->fingers.front()->bounds();
    // Aims above the middle of the finger by half its y extent, still inside its bounds.
    const Color fingerColour = shot.At(ScreenOf(finger.center + Vector3(0, finger.extents.y * 0.5f, 0)));
    EXPECT_GT(fingerColour.r, 0.5f);
    EXPECT_FALSE(Near(fingerColour, mission->CameraColor, 0.05f)) << "no finger";
    // The slider track is drawn in the lower part of the screen.
    Vector3 corners[4];
    const auto* rect = mission->knife->SlideToCut->GetComponent<RectTransform>();
    ASSERT_NE(rect, nullptr);
    rect->GetWorldCorners(corners);
    // Corners 0 and 2 lie diagonally opposite, so their average is the middle of the rectangle.
    // The values are used as screen pixels directly, without ScreenOf.
    const Vector2 track((corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f);
    EXPECT_LT(track.y, shot.h * 0.4f);
    // Looks a fifth of the screen width to the right of the middle, 108 pixels on a 540 wide
    // screen.
    EXPECT_TRUE(Near(shot.At(track + Vector2(shot.w * 0.2f, 0)), Color(1, 1, 1, 1), 0.25f)) << "no slider track";
}

TEST_F(LevelOnGl, WipingTheDustShowsThePictureAndTheGpuMaskAgreesWithTheCpuCount) {
    AddGameCamera({0, 4, -10}, {0, 0, 0}, {0.8f, 0.9f, 1, 1});
    auto* mission = Load<MaskingLevelController>("Masking_01");
    ASSERT_NE(mission, nullptr);
    mission->winCoverage = 1.0f;  // keep going past the win, to compare a good share
    runtime.RunFrames(3);
    CameraMasking& masking = *mission->masking;
    ASSERT_TRUE(masking.ready());
    ASSERT_EQ(masking.rt->width(), Screen::width());
    const ScreenRectValue r = masking.ScreenRect;
    const Vector2 centre = ScreenOf({r.x + r.width * 0.5f, r.y + r.height * 0.5f, 0});
    // Taken before any wiping, as the reference for both later comparisons. The zigzag passes over
    // this very spot, so it couldn't be sampled afterwards.
    const Color dusty = Read().At(centre);

    // Zigzag over the left half of the dust, one stamp apart and a bit.
    InputQueue& input = InputQueue::Current();
    // Only the first point presses; all later ones move, so the nine rows form one unbroken
    // stroke.
    bool down = false;
    for (int row = 0; row < 9; ++row) {
        // Rows go down from 0.95 to 0.15 of the height in steps of 0.1.
        const float y = r.y + r.height * (0.95f - 0.1f * row);
        for (int i = 0; i <= 16; ++i) {
            const float t = float(i) / 16;
            // Odd rows run backwards, so each row begins at the side where the last one ended and
            // the stroke makes no long jump across the dust. It reaches 0.55 of the width.
            const float x = r.x + r.width * 0.55f * (row % 2 ? 1 - t : t);
            const Vector2 p = ScreenOf({x, y, 0});
            if (!down)
                input.Press(p);
            else
                input.Move(p);
            down = true;
            // A frame after each point lets the level handle it before the next one is queued.
            runtime.Tick();
        }
    }
    input.Release(ScreenOf({r.x, r.y, 0}));
    runtime.RunFrames(2);
    const float cpu = mission->coverage().coverage();
    // The rows span 0.55 of the width and 0.8 of the height, about 0.44 of the dust before the
    // stamp's own size is added. The limits leave room for that but catch a stroke that wiped
    // almost nothing or nearly everything.
    EXPECT_GT(cpu, 0.3f);
    EXPECT_LT(cpu, 0.8f);

    // The mask read back once: wiped is white, dust everywhere (a rectangle).
    std::vector<uint8_t> mask;
    const int w = masking.rt->width(), h = masking.rt->height();
    ASSERT_TRUE(RenderWorld::Get().backend().ReadPixels(masking.rt.get(), 0, 0, w, h, mask));
    size_t wiped = 0;
    // Looks at the first byte of each four-byte pixel; half brightness or more counts as wiped, so
    // soft edges fall to one side or the other.
    for (size_t i = 0; i < mask.size(); i += 4) wiped += mask[i] >= 128;
    // Dividing by the whole texture matches the CPU's share only because this level's dust fills
    // its rectangle; a shaped dust would need its empty pixels left out.
    const float gpu = float(wiped) / float(size_t(w) * h);
    EXPECT_NEAR(gpu, cpu, 0.02f) << "GPU " << gpu << " CPU " << cpu;

    // Where wiped the sky of the picture shows; the right side is still dust.
    const Screen2 shot = Read();
    // This point lies between the rows at 0.95 and 0.85 and well inside the wiped 0.55, so it also
    // shows that neighbouring rows leave no gap there.
    const Color wipedSky = shot.At(ScreenOf({r.x + r.width * 0.3f, r.y + r.height * 0.9f, 0}));
    EXPECT_FALSE(Near(wipedSky, dusty, 0.08f)) << "the wiped part still looks dusty";
    EXPECT_GT(wipedSky.b, wipedSky.r + 0.2f) << "no sky behind the wiped dust";
    // At 0.85 of the width the point is 0.3 beyond where the stroke turned, so it must still match
    // the colour sampled before wiping.
    EXPECT_TRUE(Near(shot.At(ScreenOf({r.x + r.width * 0.85f, r.y + r.height * 0.5f, 0})), dusty, 0.12f))
        << "the unwiped part lost its dust";
}

}  // namespace
