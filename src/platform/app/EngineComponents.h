#pragma once
// Registers the engine's own component types (physics, rendering, UI, audio, animation)
// with the template loader. Safe to call more than once.
namespace engine {
void RegisterEngineComponents();
void RegisterPhysicsComponents();    // src/platform/physics
void RegisterRenderComponents();     // src/platform/render
void RegisterUiComponents();         // src/platform/ui
void RegisterAudioComponents();      // src/platform/audio
void RegisterAnimationComponents();  // src/platform/animation
}  // namespace engine
