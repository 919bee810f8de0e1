#pragma once
// Decides which template is level N for the active difficulty variant,
// puts it in the scene, wires its mission to the game controller, and
// disposes of the previous level in deferred steps.
#include <cstdint>
#include <string>
#include <vector>

#include "game/GameState.h"
#include "game/LevelMission.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace engine {
class ParticleSystem;
}

class LevelController : public engine::Component {
public:
    static constexpr int WRAP_LENGTH = 55;
    static constexpr float DESTROY_DELAY = 5.0f;
    static constexpr float UNLOAD_DELAY = 2.0f;

    engine::Ref<engine::ParticleSystem> winParticle;
    engine::Ref<LevelMission> lv;
    int64_t currentDifficulty = -1;
    std::vector<std::string> currentLevelsData;
    int trackLevelsPlayedToCallUnloadResources = 0;

    void LoadLevel(int levelId);
    void HandleOn_LevelStart();
    void HandleOn_LevelFinish(bool isWin);
    void Reset();
    void ShowHint() {}
    void ChangeAvatar(int collectionId);

    // Index into a list of `count` names for level `levelId`: past the end
    // it cycles through the last 55 (or the whole list when it is shorter).
    static int WrapIndex(int levelId, int count);

    // Raised after UnloadUnusedAssets ran, with how many resources went.
    std::function<void(int)> onResourcesUnloaded;

private:
    bool RefreshLevelList(int64_t difficulty);
    engine::Routine DestroyLevelLater(engine::Ref<engine::GameObject> level);
    bool warnedShortList_ = false;
};
