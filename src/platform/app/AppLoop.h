#pragma once
// The outer loop around Runtime::Tick: windowed on the real clock with a
// frame cap, headless on the fixed-step clock with the null renderer, and the
// screenshot run (`--screenshot FILE --at SECONDS`). Each ends early when the
// game calls Application::Quit.
#include <filesystem>

#include "platform/core/Runtime.h"

namespace engine {

class GameWindow;

class AppLoop {
public:
    // Events, tick, present, until the window is closed (Esc, close button)
    // or Application::Quit. Honours Application::targetFrameRate (<= 0: vsync
    // only). Returns Application::exitCode() after a Quit, else 0.
    static int Run(Runtime& runtime, GameWindow& window);
    // Null renderer, fixed 1/60 s steps, until Application::Quit or until
    // `maxSeconds` of unscaled time have passed (a paused game still ends).
    // True when the game asked to quit.
    static bool RunHeadless(Runtime& runtime, float maxSeconds);
    // The window drawn on fixed 1/60 s steps, as fast as it renders, until
    // Application::Quit, the window closes, or `maxSeconds` of unscaled time
    // (recordings, and the gallery's offscreen runs). True when the game asked to quit.
    static bool RunFixed(Runtime& runtime, GameWindow& window, float maxSeconds);
    // Fixed steps until game time reaches `atSeconds`, then writes the last
    // frame as PNG. Needs an open window (offscreen works). False (logged)
    // when there are no pixels, the game time never gets there (paused), or
    // the file cannot be written.
    static bool RunScreenshot(Runtime& runtime, GameWindow& window, const std::filesystem::path& file, float atSeconds);
};

}  // namespace engine
