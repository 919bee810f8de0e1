#include "platform/app/AppLoop.h"

#include <chrono>
#include <thread>

#include "platform/app/Application.h"
#include "platform/app/GameWindow.h"
#include "platform/app/StartupHold.h"
#include "platform/core/ApplicationPause.h"
#include "platform/core/Log.h"
#include "platform/render/RenderWorld.h"

namespace engine {

int AppLoop::Run(Runtime& runtime, GameWindow& window) {
    runtime.SetClock(std::make_unique<RealClock>());
    RenderWorld::Get();  // make sure something renders even before the first camera
    using clock = std::chrono::steady_clock;
    auto next = clock::now();
    while (window.PumpEvents() && !Application::quitRequested()) {
        runtime.Tick();
        window.Present();
        StartupHold::End();  // the first frame is up: workers may load their libraries now
        if (ApplicationPause::IsPaused()) {
            // Minimised: a frame now and then is enough, and vsync may not wait for a hidden window.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            continue;
        }
        const int fps = Application::targetFrameRate();
        // A display that refreshes no faster than the target already paces
        // the frames through vsync; sleeping as well would halve the rate.
        const int hz = window.refreshRate();
        const bool paced = window.vsyncOn() && hz > 0 && hz <= fps + 1;
        if (fps > 0 && !paced) {
            next += std::chrono::microseconds(1'000'000 / fps);
            const auto now = clock::now();
            if (next > now)
                std::this_thread::sleep_until(next);
            else
                next = now;  // late: do not try to catch up
        }
    }
    return Application::quitRequested() ? Application::exitCode() : 0;
}

bool AppLoop::RunHeadless(Runtime& runtime, float maxSeconds) {
    runtime.SetClock(std::make_unique<FixedStepClock>());
    RenderWorld::Get().SetBackend(std::make_unique<NullBackend>());
    const double end = runtime.time().unscaledTime + maxSeconds - 1e-6;
    while (!Application::quitRequested() && runtime.time().unscaledTime < end) runtime.Tick();
    return Application::quitRequested();
}

bool AppLoop::RunFixed(Runtime& runtime, GameWindow& window, float maxSeconds) {
    runtime.SetClock(std::make_unique<FixedStepClock>());
    RenderWorld::Get();
    const double end = runtime.time().unscaledTime + maxSeconds - 1e-6;
    while (window.PumpEvents() && !Application::quitRequested() && runtime.time().unscaledTime < end) {
        runtime.Tick();
        window.Present();
    }
    return Application::quitRequested();
}

bool AppLoop::RunScreenshot(Runtime& runtime, GameWindow& window, const std::filesystem::path& file, float atSeconds) {
    if (!window.isOpen()) {
        Log::Error("Screenshot: no window to render into");
        return false;
    }
    runtime.SetClock(std::make_unique<FixedStepClock>());
    RenderWorld& world = RenderWorld::Get();
    // A game that pauses time must not hold the run for ever.
    const double giveUp = runtime.time().unscaledTime + double(atSeconds) + 30.0;
    // At least one frame, so there is a picture even for --at 0.
    do {
        window.PumpEvents();
        runtime.Tick();
    } while (runtime.time().time < double(atSeconds) - 1e-6 && runtime.time().unscaledTime < giveUp);
    if (runtime.time().time < double(atSeconds) - 1e-6) {
        Log::Error("Screenshot: game time stood still at " + std::to_string(runtime.time().time) +
                   " s; no picture at " + std::to_string(atSeconds) + " s");
        return false;
    }
    const bool ok = world.Screenshot(file);
    if (ok) Log::Info("Screenshot: wrote " + file.string() + " at " + std::to_string(runtime.time().time) + " s");
    window.Present();
    return ok;
}

}  // namespace engine
