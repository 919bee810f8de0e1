#include "platform/app/GameWindow.h"

#include "platform/app/Application.h"
#include "platform/app/WindowPlacement.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>
#include <vector>

#include "platform/app/AppPauseEvents.h"
#include "platform/core/Log.h"
#include "platform/input/InputQueue.h"
#include "platform/input/SdlInput.h"
#include "platform/render/Font.h"
#include "platform/render/GlBackend.h"
#include "platform/render/GlFunctions.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Screen.h"
#include "platform/render/Shapes.h"
#include "platform/ui/UiSystem.h"

namespace engine {

namespace {
#if defined(__ANDROID__) || defined(__IPHONEOS__)
constexpr bool kGles = true;
#else
constexpr bool kGles = false;
#endif
}  // namespace

GameWindow::~GameWindow() { Close(); }

namespace {
// What the first frame of every window samples: the shape atlas and the UI's fonts.
std::vector<std::shared_ptr<Texture>> FirstFrameAtlases() {
    std::vector<std::shared_ptr<Texture>> atlases{ShapeAtlas::Shared()};
    for (const char* name : {"DejaVuSans", "DejaVuSans-Bold"})
        if (const auto font = Font::Get(name)) atlases.push_back(font->atlas());
    return atlases;
}
}  // namespace

void GameWindow::WarmAtlases() {
    if (atlasWarmer_.joinable()) return;
    try {
        atlasWarmer_ = std::thread([] {
            for (const auto& atlas : FirstFrameAtlases()) atlas->PrepareAhead();
        });
    } catch (const std::system_error&) {
        // No thread to be had: the first frame draws them, as headless runs would.
    }
}

bool GameWindow::Open(const WindowOptions& options) {
    if (window_) return true;
    WarmAtlases();
    if (options.preferOffscreen && !std::getenv("SDL_VIDEODRIVER")) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        const bool opened = OpenWith(options);
        unsetenv("SDL_VIDEODRIVER");  // read once by SDL's video start-up; later windows choose afresh
        if (opened) return true;
        Log::Warning("GameWindow: the offscreen driver failed; trying the default video driver");
    }
    if (!OpenWith(options)) return false;
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const bool invisible = driver == "offscreen" || driver == "dummy";
    if (options.needsDisplay && !options.preferOffscreen && invisible && !std::getenv("SDL_VIDEODRIVER")) {
        Log::Info("GameWindow: no display (SDL fell back to its " + driver + " driver)");
        Close();
        return false;
    }
    return true;
}

bool GameWindow::OpenWith(const WindowOptions& options) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error(std::string("GameWindow: SDL video unavailable: ") + SDL_GetError());
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, kGles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, kGles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    const std::string title = options.title.empty() ? Application::productName() : options.title;
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                               options.height, flags);
    if (!window_) {
        Log::Error(std::string("GameWindow: cannot create a window: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    rememberPlacement_ = options.rememberPlacement && !options.hidden && !options.fullscreen;
    if (rememberPlacement_) RestorePlacement();
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        Log::Error(std::string("GameWindow: no OpenGL 3.3 context: ") + SDL_GetError());
        Close();
        return false;
    }
    vsync_ = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!vsync_) SDL_GL_SetSwapInterval(0);
    fullscreen_ = options.fullscreen;
    auto backend = GlBackend::Create(kGles);
    if (!backend) {
        Close();
        return false;
    }
    installed_ = backend.get();
    GlBackend& gl = *backend;
    RenderWorld::Get().SetBackend(std::move(backend));
    UpdateDrawableSize();
    float dpi = 0;
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window_), &dpi, nullptr, nullptr) == 0 && dpi > 0)
        Screen::SetDpi(dpi);
    const char* driver = SDL_GetCurrentVideoDriver();
    Log::Info(std::string("GameWindow: ") + (driver ? driver : "?") + " video, " +
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + ", " +
              reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    quit_ = false;
    LendForFirstFrame(gl);
    return true;
}

void GameWindow::LendForFirstFrame(GlBackend& gl) {
    // The first frame's uploads and the driver's first draws (its set-up for
    // a new context and a shader variant for each texture format and state)
    // are done on a worker while this thread builds the scene; the backend
    // takes the context back before it draws. Where the context cannot move
    // between threads, the worker does nothing and the first frame does it all.
    SDL_Window* window = window_;
    SDL_GLContext context = context_;
    if (SDL_GL_MakeCurrent(window, nullptr) != 0) return;
    gl.Lend(
        [window, context](GlBackend& lent) {
            // SDL keeps the current context and its error text in storage of
            // its own per thread, which only its own threads give back.
            struct SdlThreadStorage {
                ~SdlThreadStorage() { SDL_TLSCleanup(); }
            } releasedOnExit;
            if (SDL_GL_MakeCurrent(window, context) != 0) return;
            std::vector<const Texture*> textures;
            const auto atlases = FirstFrameAtlases();
            for (const auto& atlas : atlases) textures.push_back(atlas.get());
            lent.Prewarm(textures);
            SDL_GL_MakeCurrent(window, nullptr);
        },
        [window, context] {
            if (SDL_GL_MakeCurrent(window, context) != 0)
                Log::Error(std::string("GameWindow: the OpenGL context could not be made current again: ") +
                           SDL_GetError());
        });
}

int GameWindow::refreshRate() const {
    SDL_DisplayMode mode;
    if (!window_ || SDL_GetWindowDisplayMode(window_, &mode) != 0) return 0;
    return mode.refresh_rate;
}

void GameWindow::RestorePlacement() {
    std::vector<WindowRect> displays;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect r;
        if (SDL_GetDisplayUsableBounds(i, &r) == 0) displays.push_back({r.x, r.y, r.w, r.h});
    }
    const WindowRect placed = window_placement::Place(window_placement::Load(), displays);
    SDL_SetWindowSize(window_, placed.w, placed.h);
    SDL_SetWindowPosition(window_, placed.x, placed.y);
}

void GameWindow::SavePlacement() {
    // A full-screen window says nothing about where the windowed one belongs.
    if (!window_ || !rememberPlacement_ || fullscreen_) return;
    WindowRect r;
    SDL_GetWindowPosition(window_, &r.x, &r.y);
    SDL_GetWindowSize(window_, &r.w, &r.h);
    if (r.w > 0 && r.h > 0) window_placement::Save(r);
}

void GameWindow::Close() {
    if (atlasWarmer_.joinable()) atlasWarmer_.join();
    SavePlacement();
    if (installed_) {
        // The GL objects must go while the context still exists.
        if (RenderWorld* w = RenderWorld::Find(); w && &w->backend() == installed_) w->SetBackend(nullptr);
        installed_ = nullptr;
    }
    if (context_) SDL_GL_DeleteContext(context_);
    context_ = nullptr;
    if (window_) {
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    window_ = nullptr;
}

void GameWindow::UpdateDrawableSize() {
    SDL_GL_GetDrawableSize(window_, &drawableW_, &drawableH_);
    Screen::SetSize(drawableW_, drawableH_);
}

void GameWindow::SetFullscreen(bool fullscreen) {
    if (!window_) return;
    if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning(std::string("GameWindow: fullscreen switch failed: ") + SDL_GetError());
        return;
    }
    fullscreen_ = fullscreen;
    Screen::SetFullScreenFlag(fullscreen);
    UpdateDrawableSize();
}

void GameWindow::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
                UpdateDrawableSize();
            break;
        case SDL_KEYDOWN:
            if (e.key.keysym.sym == SDLK_ESCAPE) quit_ = true;
            if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) SetFullscreen(!fullscreen_);
            break;
        default:
            break;
    }
}

bool GameWindow::PumpEvents() {
    if (!window_) return false;
    // Mouse positions come in window points; the game counts drawable pixels.
    int pointsW = 1, pointsH = 1;
    SDL_GetWindowSize(window_, &pointsW, &pointsH);
    InputQueue& input = InputQueue::Current();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        HandleEvent(e);
        FeedPauseEvent(e);
        const float pixelsPerPoint = float(drawableW_) / float(std::max(pointsW, 1));
        FeedSdlEvent(input, e, drawableW_, drawableH_, pixelsPerPoint);
        events.Invoke(e);
    }
    UiSystem* ui = UiSystem::Find();
    const bool wantText = ui && ui->wantsTextInput();
    if (wantText != textInputOn_) {
        wantText ? SDL_StartTextInput() : SDL_StopTextInput();
        textInputOn_ = wantText;
    }
    return !quit_;
}

void GameWindow::Present() {
    if (!window_) return;
    // A window presented before anything was drawn takes its context back here.
    if (RenderWorld* w = RenderWorld::Find(); w && installed_ && &w->backend() == installed_) installed_->Reclaim();
    // A swap hands the frame to the driver only for an on-screen surface;
    // offscreen (a pbuffer) it does nothing, and Mesa's software rasteriser
    // then kept binning frame after frame into one scene, about 70 MB of heap
    // before it flushed by itself. The frame is whole here either way.
    glFlush();
    SDL_GL_SwapWindow(window_);
}

}  // namespace engine
