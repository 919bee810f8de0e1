#pragma once
// Everything the loop of one runtime needs, installed in one place so main,
// the demo, the tests and the benchmarks start the same engine: tweens,
// input (the UI first, then world picking and gestures), physics, the render
// world with the null backend (a window swaps in GL when it opens), the UI
// and audio (the recorder until the device is opened).
namespace engine {

struct EngineServiceOptions {
    // Open the sound device (the window; on a worker, it takes over when
    // open); headless runs keep the
    // recording backend so tests can assert on what played.
    bool openAudioDevice = false;
};

// Into the current runtime. Safe to call again (services already there stay).
void InstallEngineServices(const EngineServiceOptions& options = {});

// The process-wide picking hooks of every input manager: a press or a
// gesture picks the collider under it with a ray from the main camera
// through the press (Physics::Raycast on the camera's layers), touch points
// map to the world at a given depth and world points to the screen through
// the same camera. Called by InstallEngineServices and the template
// registration, so any runtime that loads the game scene picks.
void ConnectWorldPicking();

}  // namespace engine
