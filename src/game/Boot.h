#pragma once
// Bringing the game up inside a runtime: every component type registered with
// the template loader, then the game scene instantiated. main.cpp, the
// integration tests and the level tests all start the game through here.
namespace engine {
class GameObject;
}

// Registers the component types of every module; safe to call more than once.
void RegisterAllComponents();

// Instantiates "Scenes/Game" under the current runtime's scene and returns its
// root, or null (with a logged error) when the template cannot be built.
engine::GameObject* LoadGameScene();

// Starts reading and compiling "Scenes/Game" (with the templates, images and
// sounds it includes) on a worker thread, so that it overlaps the making of
// the window; LoadGameScene() waits for it and instantiates what it compiled.
// Registers the components first. Without a thread to be had, LoadGameScene()
// does all of it as before.
void PrefetchGameScene();

// One registration entry point per module; each lives beside its components.
// The services register theirs through RegisterServicesComponents().
void RegisterGameComponents();    // src/game, src/screens, popups
void RegisterLevelComponents();   // src/levels
void RegisterRewardComponents();  // src/rewards (win screen, shop, chest, offers)

// Puts the game's and the services' process-wide state back as a fresh
// process has it (no game state, services reset; the boot wiring stays).
// Tests and benchmarks that run several sessions in one process call it
// between them, with engine::ResetEngineForTests for the engine's.
void ResetGameForTests();
