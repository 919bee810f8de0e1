#pragma once
// The desktop window: SDL2 with an OpenGL 3.3 core context (GLES 3.0 on
// phones), portrait 540x960 by default, resizable and high-DPI aware. It
// installs the GL backend into the current runtime's render world and keeps
// Screen's size in step with the drawable. Every SDL event goes into the
// current runtime's input queue (mouse points scaled to drawable pixels) and
// then out through `events`; the window itself only handles closing, Esc,
// F11, resizes, and SDL's text input while a UI field has focus.
// SDL_VIDEODRIVER=offscreen gives a real context with no display (EGL on Mesa).
#include <SDL2/SDL.h>

#include <string>
#include <thread>

#include "platform/core/Event.h"

namespace engine {

class GlBackend;

struct WindowOptions {
    int width = 540;
    int height = 960;
    std::string title;  // empty: the application's product name
    bool fullscreen = false;
    bool hidden = false;
    bool vsync = true;
    // Screenshots: SDL's offscreen driver first (no display needed, nothing
    // flashes up), unless SDL_VIDEODRIVER names a driver; the default driver
    // when offscreen has no context to give.
    bool preferOffscreen = false;
    // A window for a player: when SDL, left to choose, falls back to a driver
    // that shows nothing (offscreen, dummy), Open fails as if there were no
    // display. A driver named in SDL_VIDEODRIVER is always accepted.
    bool needsDisplay = true;
    // A player's window: opens where it was left (WindowPlacement.h) and is
    // remembered when it closes. Off for screenshots, icons and tests.
    bool rememberPlacement = false;
};

class GameWindow {
public:
    GameWindow() = default;
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // False (logged) when no window or GL context can be made.
    bool Open(const WindowOptions& options = {});
    void Close();
    bool isOpen() const { return window_ != nullptr; }

    // Handles everything pending; false once the player asked to quit.
    bool PumpEvents();
    void Present();
    void RequestQuit() { quit_ = true; }
    bool quitRequested() const { return quit_; }

    void SetFullscreen(bool fullscreen);
    bool fullscreen() const { return fullscreen_; }
    // Whether presenting waits for the display, and the display's refresh
    // rate in Hz (0 when unknown).
    bool vsyncOn() const { return vsync_; }
    int refreshRate() const;
    int drawableWidth() const { return drawableW_; }
    int drawableHeight() const { return drawableH_; }
    SDL_Window* sdlWindow() const { return window_; }

    Event<const SDL_Event&> events;

private:
    // Draws the shape atlas and bakes the UI's fonts while the GL context is
    // being made, so the first frame does not wait for them.
    void WarmAtlases();
    std::thread atlasWarmer_;
    void LendForFirstFrame(GlBackend& gl);
    bool OpenWith(const WindowOptions& options);
    void UpdateDrawableSize();
    void RestorePlacement();
    void SavePlacement();
    void HandleEvent(const SDL_Event& e);

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    GlBackend* installed_ = nullptr;
    bool quit_ = false;
    bool fullscreen_ = false;
    bool rememberPlacement_ = false;
    bool vsync_ = false;
    bool textInputOn_ = false;
    int drawableW_ = 0, drawableH_ = 0;
};

}  // namespace engine
