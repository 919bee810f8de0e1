#pragma once
// Windowed start-up keeps worker threads from loading large libraries
// (the sound device, the HTTP module with the first request)
// until the first frame is on screen. A dlopen holds the loader's lock and
// the address-space lock while it maps and relocates a library tree; the GL
// driver takes both on the main thread while it makes its first draws, so
// such a load running beside them delays the first present by its own length.
// Nothing is lost by waiting: the recorder stands in for the sound device and
// requests are answered asynchronously anyway.
#include <chrono>

namespace engine::StartupHold {

// From now on workers that call WaitWhileHeld() wait. The thread that calls
// Begin() never waits itself (a module it asks for loads at once).
void Begin();
// Lets every waiting worker go; safe to call when nothing is held, and again.
void End();
bool held();

// Returns when the hold ends, at once when nothing is held or when called
// on the thread that began the hold, and in any case after `limit` (a hold
// that is never ended holds nothing up for good).
void WaitWhileHeld(std::chrono::milliseconds limit = std::chrono::seconds(5));

// Ends the hold when it goes out of scope, whatever way start-up leaves.
struct EndOnExit {
    EndOnExit() = default;
    EndOnExit(const EndOnExit&) = delete;
    EndOnExit& operator=(const EndOnExit&) = delete;
    ~EndOnExit() { End(); }
};

}  // namespace engine::StartupHold
