// Cameras, renderers, canvases, UI elements and sounds declared in templates,
// built through the component registry, and the errors bad values give.
#include <gtest/gtest.h>

#include "platform/app/EngineComponents.h"
#include "platform/app/EngineServices.h"
#include "platform/app/ResetForTests.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderWorld.h"
#include "platform/resources/Template.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTestDriver.h"
#include "unit/resources/TestAssets.h"

namespace {

using namespace engine;
using testassets::ErrorLines;
using testassets::TempAssets;

// Turns JSON templates into live objects and compares the components, the error lines and the
// frame statistics with what the JSON asked for. The fixture prepares the engine and writes one
// texture and one sound into a temporary asset folder, and the templates refer to these by path
// without an extension. The stage below holds good values in several spellings and is built, run
// for two frames and clicked. The second test wraps one broken component at a time in a small
// template and expects a null result, a single error line and an empty scene.
const char* const kStage = R"({
  "name": "Stage",
  "children": [
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
     "components": [{"type": "Camera", "orthographic": true, "orthographicSize": 4,
                     "backgroundColor": "#336699", "cullingMask": ["Default", "UI"], "clearFlags": "SolidColor"}]},
    {"name": "Sun", "rotation": [50, -30, 0],
     "components": [{"type": "Light", "intensity": 0.8, "ambientLight": [0.25, 0.5, 0.75]}]},
    {"name": "Cube",
     "components": [{"type": "MeshRenderer", "mesh": "Cube",
                     "material": {"color": "#FF0000", "alpha": 0.5, "unlit": true, "texture": "Textures/dot"}}]},
    {"name": "Ball", "position": [2, 0, 0],
     "components": [{"type": "MeshFilter", "mesh": "Sphere"}, {"type": "MeshRenderer", "material": {"color": [0, 1, 0]}}]},
    {"name": "Sparks", "components": [{"type": "ParticleSystem", "bursts": [[0, 12], {"time": 0.5, "count": 3}],
                                        "emissionRate": 0, "startColor": [1, 0.8, 0.2]}]},
    {"name": "Beeper", "components": [{"type": "AudioSource", "clip": "Sounds/beep", "volume": 0.5, "loop": true}]},
    {"name": "Canvas", "components": [{"type": "Canvas", "sortingOrder": 3}, {"type": "CanvasScaler"}],
     "children": [
       {"name": "BtnPlay",
        "components": [{"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0],
                        "anchoredPosition": [0, 160], "sizeDelta": [400, 150]},
                       {"type": "Image", "shape": "RoundedRectangle", "color": "#2EC4B6"},
                       {"type": "Button", "pressedColor": [0.5, 0.5, 0.5]}],
        "children": [
          {"name": "Text", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                           "sizeDelta": [0, 0]},
                                          {"type": "Text", "text": "PLAY", "fontSize": 60, "alignment": "MiddleCenter"}]}]},
       {"name": "Timer", "components": [{"type": "RectTransform", "sizeDelta": [150, 150]},
                                        {"type": "Image", "shape": "Ring", "imageType": "Filled",
                                         "fillMethod": "Radial360", "fillAmount": 0.25, "raycastTarget": false}]}]}
  ]
})";

// Members are built in order and destroyed in reverse, so the asset folder exists before the
// Runtime and outlives it.
struct RenderTemplates : ::testing::Test {
    TempAssets assets;
    Runtime runtime;

    // The body runs after both members are constructed, so the reset happens with a Runtime
    // already alive. Registration and services follow the reset, and each test writes its own
    // templates afterwards.
    RenderTemplates() {
        ResetEngineForTests();
        RegisterEngineComponents();
        InstallEngineServices();
        // A 1x2 texture: red at the bottom, blue at the top.
        std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 0, 255, 255};
        const auto png = assets.root() / "Textures" / "dot.png";
        // A fatal ASSERT cannot be used in a constructor because it returns from the function, so
        // a failed write is recorded here and the test still runs.
        EXPECT_TRUE(WritePng(png, rgba, 1, 2));
        // The parentheses matter: they give 800 samples of value 1000, where braces would give a
        // vector of just two samples.
        const AudioClip beep("beep", 8000, 1, std::vector<int16_t>(800, 1000));
        const auto wav = beep.EncodeWav();
        // The string is built from iterators, not from a C string, so zero bytes inside the WAV
        // data do not cut it short.
        assets.Write("Sounds/beep.wav", std::string(wav.begin(), wav.end()));
    }
};

TEST_F(RenderTemplates, ACameraCubeAndCanvasTemplateBuildsAndDraws) {
    assets.Write("Scenes/Stage.json", kStage);
    // Has to exist before Instantiate runs, so that errors logged during the build are collected.
    ErrorLines errors;
    GameObject* root = Instantiate(std::string_view("Scenes/Stage"));
    ASSERT_NE(root, nullptr);
    // The streamed part is evaluated only when the expectation fails, so front() is never called
    // on an empty list.
    EXPECT_TRUE(errors.lines().empty()) << errors.lines().front();

    const Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->gameObject().name(), "Main Camera");
    EXPECT_TRUE(cam->orthographic);
    EXPECT_EQ(cam->orthographicSize, 4);
    // "Default" is layer 0 and "UI" is layer 5, so the two names become 1 | 32 = 33.
    EXPECT_EQ(cam->cullingMask, (1u << 0) | (1u << 5));
    // The last two hex digits of "#336699" are blue: 0x99 is 153, and 153 / 255 = 0.6.
    EXPECT_NEAR(cam->backgroundColor.b, 0x99 / 255.0f, 1e-3f);
    // The ambient colour is written on the Sun's Light component but lands in the global render
    // settings, not on that object.
    EXPECT_NEAR(RenderSettings::ambientLight.g, 0.5f, 1e-6f);

    // Paths start at the root's name. The result is dereferenced unchecked, so renaming an object
    // in the stage crashes the test instead of failing it.
    const auto* cube = runtime.scene().Find("Stage/Cube")->GetComponent<MeshRenderer>();
    // Compares addresses: Primitive has to hand out the same shared mesh on repeated calls.
    EXPECT_EQ(cube->DrawnMesh(), Mesh::Primitive(PrimitiveType::Cube).get());
    const Material& m = cube->activeMaterial();
    EXPECT_EQ(m.color.r, 1);
    EXPECT_EQ(m.color.a, 0.5f);
    EXPECT_TRUE(m.transparent) << "alpha below 1 blends";
    EXPECT_TRUE(m.unlit);
    ASSERT_NE(m.mainTexture, nullptr);
    EXPECT_EQ(m.mainTexture->GetPixel(0, 0).r, 1) << "the file's bottom row is the texture's row 0";
    EXPECT_EQ(m.mainTexture->GetPixel(0, 1).b, 1);

    // The ball's renderer names no mesh of its own; the sphere comes from the MeshFilter beside
    // it. Its colour has three numbers and no alpha, which must leave it opaque.
    const auto* ball = runtime.scene().Find("Stage/Ball")->GetComponent<MeshRenderer>();
    EXPECT_EQ(ball->DrawnMesh(), Mesh::Primitive(PrimitiveType::Sphere).get());
    EXPECT_FALSE(ball->activeMaterial().transparent);

    const auto* sparks = runtime.scene().Find("Stage/Sparks")->GetComponent<ParticleSystem>();
    // The stage spells its bursts in two ways, [0, 12] as a time and count pair and an object with
    // named keys. Index 1 is the object form, so order is checked too.
    ASSERT_EQ(sparks->bursts.size(), 2u);
    EXPECT_EQ(sparks->bursts[1].count, 3);
    EXPECT_EQ(sparks->bursts[1].time, 0.5f);

    const auto* beeper = runtime.scene().Find("Stage/Beeper")->GetComponent<AudioSource>();
    ASSERT_NE(beeper->clip, nullptr);
    EXPECT_EQ(beeper->clip->name(), "beep");
    EXPECT_TRUE(beeper->loop);

    const auto* timer = runtime.scene().Find("Stage/Canvas/Timer")->GetComponent<Image>();
    EXPECT_EQ(timer->type, ImageType::Filled);
    EXPECT_EQ(timer->fillMethod, FillMethod::Radial360);
    EXPECT_FALSE(timer->raycastTarget);

    runtime.RunFrames(2);
    EXPECT_TRUE(UiTestDriver::Click("Stage/Canvas/BtnPlay"));
    const FrameStats stats = RenderWorld::Get().lastStats();
    EXPECT_EQ(stats.passes, 2);  // the camera and the screen overlay
    // The stage has two MeshRenderers, the cube and the ball; particles and UI elements do not add
    // to this number.
    EXPECT_EQ(stats.instances, 2);
    // A lower bound only: the cube alone gives 6 faces x 2 = 12 triangles, and the sphere's detail
    // or the glyph count may change without breaking the test.
    EXPECT_GT(stats.triangles, 12 + 2);  // cube, ball and the HUD's text and images
}

TEST_F(RenderTemplates, BadValuesNameTheFieldAndBuildNothing) {
    struct Case {
        const char* component;
        const char* expected;  // in the error line
    };
    // Each entry has exactly one mistake, because the loop insists on exactly one error line. They
    // cover unknown enum, layer and key names, a string where a number belongs, a burst with one
    // number instead of two, and missing resources.
    const Case cases[] = {
        {R"({"type": "MeshRenderer", "mesh": "Teapot"})", "'Teapot' is not a PrimitiveType"},
        {R"({"type": "MeshRenderer", "material": {"colour": [1, 0, 0]}})", "unknown key 'colour'"},
        {R"({"type": "MeshRenderer", "material": {"alpha": "half"}})", "material alpha"},
        {R"({"type": "MeshRenderer", "material": {"texture": "Textures/none"}})", "texture 'Textures/none' not found"},
        {R"({"type": "Camera", "cullingMask": ["Default", "Nowhere"]})", "'Nowhere' is not a layer name"},
        {R"({"type": "Camera", "clearFlags": "Skybox"})", "'Skybox' is not a CameraClearFlags"},
        {R"({"type": "ParticleSystem", "bursts": [[0.5]]})", "burst"},
        {R"({"type": "Image", "shape": "Hexagon"})", "'Hexagon' is not a Shape"},
        {R"({"type": "AudioSource", "clip": "Sounds/missing"})", "resource 'Sounds/missing' not found"},
    };
    // Gives every case its own path, Scenes/Bad0 to Scenes/Bad8, so no case can be served a
    // template loaded for an earlier one.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        const std::string path = "Scenes/Bad" + std::to_string(n++);
        // The broken component sits on a child, so a null result shows that one bad child rejects
        // the whole tree.
        assets.Write(path + ".json", std::string(R"({"name": "Bad", "children": [{"name": "Piece", "components": [)") +
                                         c.component + "]}]}");
        ErrorLines errors;
        EXPECT_EQ(Instantiate(std::string_view(path)), nullptr);
        // Fatal, because the lines below index the first entry; a failure here also skips the
        // remaining cases.
        ASSERT_EQ(errors.lines().size(), 1u);
        EXPECT_NE(errors.lines()[0].find(c.expected), std::string::npos) << errors.lines()[0];
        // The error must give the object's path inside the template. The asset path, such as
        // Scenes/Bad0, does not contain this text and cannot satisfy the check by accident.
        EXPECT_NE(errors.lines()[0].find("Bad/Piece"), std::string::npos) << errors.lines()[0];
    }
    // Checked once after all the cases, so a half-built object left behind by any of them would
    // show up here.
    EXPECT_TRUE(runtime.scene().roots().empty());
}

}  // namespace
