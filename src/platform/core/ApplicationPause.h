#pragma once
// The application's pause notification: the game went to the background
// (window minimised or hidden, focus lost, the system's background event) or
// came back. The window reports changes (platform/app/AppPauseEvents.h);
// anything that must stop while nobody looks listens here: the ad SDK and
// attribution through the services root, later the game clock and sounds.
//
//   pauseConn_ = engine::ApplicationPause::Listen([self](bool paused) {
//       if (self) self->OnApplicationPause(paused);
//   });
//
// Listeners hear each change once (pause, then resume, never two pauses in a
// row), in the order they connected, on the main thread; dropping the
// connection stops it. State and listeners belong to the runtime, so a new
// runtime (a relaunch in a test) starts resumed and with no listeners.
#include <functional>

#include "platform/core/Event.h"

namespace engine {

class Runtime;

class ApplicationPause {
public:
    [[nodiscard]] static Connection Listen(std::function<void(bool paused)> listener);
    [[nodiscard]] static Connection Listen(Runtime& runtime, std::function<void(bool paused)> listener);

    // The forms without a runtime use the current one (Set and IsPaused do
    // nothing and say false while none runs; Listen needs one).
    // Reports the state; a repeat of the current one is not delivered.
    static void Set(bool paused);
    static void Set(Runtime& runtime, bool paused);

    static bool IsPaused();
    static bool IsPaused(Runtime& runtime);
};

}  // namespace engine
