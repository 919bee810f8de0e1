// Textures on a real GL context (SDL's offscreen driver): what a quad shows
// after the first upload and after a texture changes, when its levels are
// sampled minified, and when a change needs storage of another shape (size
// kept, mipmaps switched on or off); and the context lent to a worker at
// start-up, whether the worker warms it or cannot take it; the version and
// extensions the backend decides its texture storage by.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include <SDL2/SDL.h>

#include "platform/app/GameWindow.h"
#include "platform/core/Runtime.h"
#include "platform/render/GlBackend.h"
#include "platform/render/GlFunctions.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Texture.h"

namespace {

using namespace engine;

constexpr int kView = 32;

struct TextureUpload : ::testing::Test {
    Runtime runtime;
    GameWindow window;

    void SetUp() override {
        WindowOptions options;
        options.preferOffscreen = true;
        ASSERT_TRUE(window.Open(options)) << "no OpenGL context (Mesa's EGL is needed for SDL_VIDEODRIVER=offscreen)";
    }

    // Draws `t` over a `size` x `size` square at the origin of a cleared
    // 32x32 viewport and reads back the pixel in its middle.
    std::vector<uint8_t> Draw(const Texture& t, float size) {
        RenderBackend& backend = RenderWorld::Get().backend();
        const int viewport[4] = {0, 0, kView, kView};
        backend.BeginImmediate(nullptr, viewport);
        backend.ImmediateClear(true, true, Color::Black());
        const Matrix4 ortho = glm::orthoLH_NO(0.0f, float(kView), 0.0f, float(kView), -1.0f, 1.0f);
        const uint32_t white = PackColor(Color::White());
        const Vertex2D quad[4] = {{{0, 0, 0}, {0, 0}, white},
                                  {{size, 0, 0}, {1, 0}, white},
                                  {{size, size, 0}, {1, 1}, white},
                                  {{0, size, 0}, {0, 1}, white}};
        backend.ImmediateQuad(ortho, t, quad);
        backend.EndImmediate();
        std::vector<uint8_t> rgba;
        const int at = std::max(int(size / 2), 0);
        EXPECT_TRUE(backend.ReadPixels(nullptr, at, at, 1, 1, rgba));
        return rgba;
    }

    static bool Shows(const std::vector<uint8_t>& rgba, const Color& c) {
        if (rgba.size() < 4) return false;
        const float want[3] = {c.r, c.g, c.b};
        for (int i = 0; i < 3; ++i)
            if (std::abs(float(rgba[size_t(i)]) / 255.0f - want[i]) > 0.03f) return false;
        return true;
    }
};

TEST_F(TextureUpload, ShowsEachVersionFullSizeAndMinified) {
    const Color red{0.9f, 0.1f, 0.1f, 1}, green{0.1f, 0.8f, 0.2f, 1}, blue{0.1f, 0.2f, 0.9f, 1};
    struct Step {
        const char* what;
        Color fill;
        bool mipmaps;
        float size;  // 2: minified from 64, read from a small level
    };
    const Step steps[] = {
        {"first upload, with levels, full size", red, true, 30}, {"the same storage, minified", red, true, 2},
        {"new pixels, same shape, minified", green, true, 2},    {"levels switched off", blue, false, 30},
        {"levels switched on again, minified", red, true, 2},
    };
    Texture texture(64, 64, red);
    for (const Step& step : steps) {
        texture.mipmaps = step.mipmaps;
        texture.Fill(step.fill);
        texture.Apply();
        EXPECT_TRUE(Shows(Draw(texture, step.size), step.fill)) << step.what;
    }
}

TEST_F(TextureUpload, DrawsOnceTheLentContextIsBack) {
    // Open lends the context for the first frame's warm-up: presenting before
    // anything is drawn takes it back first.
    window.Present();
    auto& gl = static_cast<GlBackend&>(RenderWorld::Get().backend());
    SDL_Window* sdl = window.sdlWindow();
    struct Case {
        const char* what;
        bool workerTakesIt;
        Color fill;
    };
    const Case cases[] = {{"the worker warms it up", true, {0.9f, 0.6f, 0.1f, 1}},
                          {"the worker cannot take it", false, {0.2f, 0.7f, 0.9f, 1}}};
    for (const Case& c : cases) {
        Texture texture(16, 16, c.fill);
        texture.mipmaps = true;
        SDL_GLContext context = SDL_GL_GetCurrentContext();
        ASSERT_NE(context, nullptr) << c.what;
        ASSERT_EQ(SDL_GL_MakeCurrent(sdl, nullptr), 0) << c.what;
        bool reclaimed = false;
        const bool take = c.workerTakesIt;
        gl.Lend(
            [sdl, context, take, &texture](GlBackend& lent) {
                struct SdlThreadStorage {  // SDL's per-thread storage, as the window's worker gives it back
                    ~SdlThreadStorage() { SDL_TLSCleanup(); }
                } releasedOnExit;
                if (!take || SDL_GL_MakeCurrent(sdl, context) != 0) return;
                lent.Prewarm({&texture, nullptr});
                SDL_GL_MakeCurrent(sdl, nullptr);
            },
            [sdl, context, &reclaimed] { reclaimed = SDL_GL_MakeCurrent(sdl, context) == 0; });
        EXPECT_TRUE(Shows(Draw(texture, 30), c.fill)) << c.what;
        EXPECT_TRUE(reclaimed) << c.what;
        EXPECT_TRUE(Shows(Draw(texture, 2), c.fill)) << c.what << ", minified";
    }
}

TEST_F(TextureUpload, TheContextReportsItsVersionAndExtensions) {
    window.Present();  // takes the lent context back
    // SDL asked for 3.3 core (or GLES 3.0); the driver may give more.
    EXPECT_GE(gl::Version(), 30);
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    ASSERT_GT(count, 0);
    const auto* last = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, GLuint(count - 1)));
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(gl::HasExtension(last));
    // Neither a prefix of a listed name nor one that is absent.
    EXPECT_FALSE(gl::HasExtension("GL_ARB"));
    EXPECT_FALSE(gl::HasExtension("GL_LC_no_such_extension"));
}

}  // namespace
