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

// One registration entry point per module; each lives beside its components.
void RegisterGameComponents();        // src/game, src/screens, popups, services root
void RegisterLevelComponents();       // src/levels
void RegisterRewardComponents();      // src/rewards (win screen, shop, chest, offers)
void RegisterCrossPromoComponents();  // src/services/crosspromo
void RegisterDebugComponents();       // src/services/debug (TestAds, TestRemoteConfig)
