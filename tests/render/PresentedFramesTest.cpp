// Frames presented to SDL's offscreen window (a pbuffer, where a swap hands
// nothing to the driver) are each submitted to Mesa's software rasteriser as
// they are presented, not left queued in its scene frame after frame: the
// process's anonymous memory stays flat over hundreds of frames of a HUD.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/app/EngineServices.h"
#include "platform/app/GameWindow.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/UiFactory.h"

namespace {

using namespace engine;

long RssAnonKb() {
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = -1;
    while (status >> key) {
        if (key == "RssAnon:") {
            status >> value;
            return value;
        }
        status.ignore(256, '\n');
    }
    return -1;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kFreedMemoryIsHeld = true;  // the sanitizer quarantines what is freed
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kFreedMemoryIsHeld = true;
#else
constexpr bool kFreedMemoryIsHeld = false;
#endif
#else
constexpr bool kFreedMemoryIsHeld = false;
#endif

TEST(PresentedFrames, DoNotPileUpInTheDriver) {
    // The driver frees and remakes buffers every frame; held in quarantine
    // they would grow the process's memory whether frames are queued or not.
    if (kFreedMemoryIsHeld) GTEST_SKIP() << "resident memory is not a measure under AddressSanitizer";
    Runtime runtime;
    GameWindow window;
    WindowOptions options;
    options.preferOffscreen = true;
    options.vsync = false;
    ASSERT_TRUE(window.Open(options)) << "no OpenGL context (Mesa's EGL is needed for SDL_VIDEODRIVER=offscreen)";
    InstallEngineServices();

    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>()->backgroundColor = {0.2f, 0.4f, 0.8f, 1};
    cam->transform().SetPosition({0, 0, -10});
    CreatePrimitive(PrimitiveType::Sphere, "Ball", nullptr, {0.9f, 0.1f, 0.1f, 1});
    Transform& canvas = ui::CreateCanvas("Canvas")->transform();
    ui::CreateText(canvas, "Title", "LEVEL 12", {0.5f, 1}, {0, -200}, {900, 200}, 120, Color::Black());
    for (int i = 0; i < 3; ++i)
        ui::CreateButton(canvas, "Button" + std::to_string(i), "PLAY", {0.5f, 0}, {0, 300.0f + 250 * i}, {600, 200},
                         {0.1f, 0.7f, 0.6f, 1});

    auto present = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            runtime.RunFrames(1);
            window.Present();
        }
    };
    present(100);  // shaders, textures and the driver's first scenes made
    const long before = RssAnonKb();
    ASSERT_GT(before, 0);
    present(500);
    // Queued unflushed, each of these frames kept its commands and its vertex
    // data in the driver: about 140 MB by frame 600. Flushed, the driver's
    // threads and their malloc arenas still settle by 3-13 MB here, more on a
    // loaded machine, so the bar sits well between the two.
    EXPECT_LT(RssAnonKb() - before, 32 * 1024) << "anonymous memory grew over 500 presented frames";
}

}  // namespace
