#pragma once
// The outer loop around Runtime::Tick: windowed on the real clock with a
// frame cap, headless on the fixed-step clock with the null renderer, and the
// screenshot run (`--screenshot FILE --at SECONDS`).
#include <filesystem>

#include "platform/core/Runtime.h"

namespace engine {

class GameWindow;

class AppLoop {
public:
    // Events, tick, present, until the window is closed (Esc, close button).
    // Honours Application::targetFrameRate (<= 0: vsync only). Returns 0.
    static int Run(Runtime& runtime, GameWindow& window);
    // Null renderer, fixed 1/60 s steps, `seconds` of game time.
    static void RunHeadless(Runtime& runtime, float seconds);
    // Fixed steps until game time reaches `atSeconds`, then writes the last
    // frame as PNG. Needs an open window (offscreen works). False (logged)
    // when there are no pixels or the file cannot be written.
    static bool RunScreenshot(Runtime& runtime, GameWindow& window, const std::filesystem::path& file,
                              float atSeconds);
};

}  // namespace engine
