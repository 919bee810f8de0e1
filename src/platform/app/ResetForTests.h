#pragma once
// One call that puts the engine's process-wide state back as a fresh process
// has it: the screen size, the SDK instances (back to the local ones), the
// rating prompt's state and clock, the URL hook, the internet override, the
// command line and a requested quit. Tests and benchmarks that run several
// sessions in one process call it between them. What lives in a Runtime
// (the ad SDK, haptics) goes with the Runtime and is not touched.
namespace engine {

void ResetEngineForTests();

}  // namespace engine
