/*
 * Takes two screenshots of a level, one shortly after it becomes ready and one once it is won,
 * adding _start.png and _won.png to the prefix.
 */
#include "devtools/LevelShots.h"

#include "game/GameController.h"
#include "game/LevelController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/render/RenderWorld.h"

namespace devtools {

namespace {

// The reference stays valid across the wait because the caller's temporary path lives until its
// co_await expression completes.
engine::Routine Shoot(const std::filesystem::path& file) {
    // After the frame is drawn, before it is shown.
    co_await engine::Wait::EndOfFrame();
    engine::RenderWorld::Get().Screenshot(file);
}

}  // namespace

engine::Routine LevelShots::Run() {
    co_await engine::Wait::Until([] { return GameController::gameState == GameState::READY; });
    co_await engine::Wait::Seconds(START_DELAY);
    co_await Shoot(prefix.string() + "_start.png");
    co_await engine::Wait::Until([] { return GameController::gameState == GameState::WIN; });
    co_await Shoot(prefix.string() + "_won.png");
}

void StartLevelShots(const std::filesystem::path& prefix) {
    engine::GameObject* holder = engine::GameObject::Create("LevelShots");
    holder->DontDestroyOnLoad();
    // Run first reads the prefix after its two opening waits.
    holder->AddComponent<LevelShots>()->prefix = prefix;
}

}  // namespace devtools
