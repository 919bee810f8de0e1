/*
 * Turns a level number into a running level and reports its start and end to the game flow.
 * LoadLevel retires the current level, picks the difficulty, refreshes the name list if the
 * difficulty changed, maps the number to a name and instantiates that template under this object.
 * The mission's callbacks then lead back through the two HandleOn_ methods to GameControl. `lv` is
 * the level in play; it is empty after Reset and stays so when a load fails.
 */
#include "game/LevelController.h"

#include "game/GameControl.h"
#include "game/GameOptions.h"
#include "game/utils/JsonUtils.h"
#include "platform/core/GameObject.h"
#include "platform/render/ParticleSystem.h"
#include "platform/resources/Resources.h"
#include "platform/resources/Template.h"
#include "rewards/popups/PopupController.h"
#include "screens/CameraController.h"
#include "screens/GameScene.h"
#include "services/abtest/VexaABTest.h"
#include "services/core/VexaLog.h"

namespace {
const std::string kListPrefix = "Levels/Jsons/levels_variant_";
const std::string kPrefabPrefix = "Levels/Prefabs/";
}  // namespace

int LevelController::WrapIndex(int levelId, int count) {
    if (count <= 0) return -1;
    if (levelId < count) return levelId;
    // Past the end the last `span` levels repeat; arithmetic, not a loop, so
    // a huge stored level costs nothing.
    const int span = count < WRAP_LENGTH ? count : WRAP_LENGTH;
    // With 60 names the span is 55: level 60 gives steps 1 and index 5, level 114 gives index 59,
    // and level 115 gives steps 2 and index 5 again. With 10 names the span is 10, so level 23
    // gives steps 2 and index 3.
    const int steps = (levelId - count) / span + 1;
    return levelId - steps * span;
}

bool LevelController::RefreshLevelList(int64_t difficulty) {
    // A designer trying templates (--level NAME,...) plays only those.
    if (const auto& only = GameOptions::Current().levels; !only.empty()) {
        currentDifficulty = difficulty;
        // A hand-picked list is expected to be short, so LoadLevel's warning about that is
        // silenced.
        warnedShortList_ = true;
        currentLevelsData = only;
        return true;
    }
    auto text = engine::Resources::LoadText(kListPrefix + std::to_string(difficulty));
    if (!text) {
        VexaLog::LogE("LevelController", "Cant load json for varient: " + std::to_string(difficulty));
        currentDifficulty = 0;
        text = engine::Resources::LoadText(kListPrefix + "0");
    }
    // Records the requested difficulty even when list 0 stood in for it, so the next LoadLevel
    // with the same difficulty does not read the list again.
    currentDifficulty = difficulty;
    warnedShortList_ = false;
    currentLevelsData.clear();
    if (!text) {
        VexaLog::LogE("LevelController", "Cant load json for varient: 0");
        return false;
    }
    auto names = JsonUtils::DeserializeObject<std::vector<std::string>>(*text);
    if (!names) {
        VexaLog::LogE("LevelController",
                      "Level list for variant " + std::to_string(difficulty) + " is not a JSON list of names");
        return false;
    }
    currentLevelsData = std::move(*names);
    return true;
}

void LevelController::LoadLevel(int levelId) {
    Reset();
    // --variant on the command line wins over the remote value (a tester's
    // way to play one list).
    const std::optional<int> forced = GameOptions::Current().variant;
    const int64_t difficulty = forced ? *forced : VexaABTest::Difficulty();
    VexaLog::Log("GAME", "LOAD LEVEL:" + std::to_string(levelId) + " DIFFICULTY: " + std::to_string(difficulty));
    // currentDifficulty starts at -1, so a first load with difficulty 0 also reads its list.
    if (difficulty != currentDifficulty) RefreshLevelList(difficulty);

    const int count = static_cast<int>(currentLevelsData.size());
    if (count > 0 && count < WRAP_LENGTH && levelId >= count && !warnedShortList_) {
        warnedShortList_ = true;
        VexaLog::LogW("LevelController",
                      "Level list has " + std::to_string(count) + " names, fewer than 55; wrapping by its own length");
    }
    // A stored level can be negative, and WrapIndex would return it unchanged, so it is raised to
    // 0 first. An empty list gives -1, which skips the lookup and ends in the failure branch
    // below.
    const int index = WrapIndex(levelId < 0 ? 0 : levelId, count);
    const std::string path = kPrefabPrefix + (index >= 0 ? currentLevelsData[static_cast<size_t>(index)] : "");
    auto level = index >= 0 ? engine::Resources::Load<engine::Template>(path) : nullptr;
    engine::GameObject* instance = level ? engine::Instantiate(*level, &transform()) : nullptr;
    LevelMission* mission = instance ? instance->GetComponent<LevelMission>() : nullptr;
    if (!mission) {
        // `lv` does not point to this instance yet, so a later Reset would not remove it.
        if (instance) engine::GameObject::DestroyImmediate(instance);
        VexaLog::LogE("LevelController", "Cant load level prefab for level: " +
                                             std::to_string(index >= 0 ? index : levelId) + " path: " + path);
        if (auto* popup = PopupController::SharedInstance.get())
            popup->Show("", "New levels coming soon!", true, false, true, true, nullptr);
        return;
    }
    lv = mission;
    engine::Ref<LevelController> self(this);
    // The mission holds these callbacks, so they carry a Ref and check it before use instead of
    // relying on a bare `this`.
    mission->OnFinishLevel = [self](bool isWin) {
        if (self) self->HandleOn_LevelFinish(isWin);
    };
    mission->OnStartLevel = [self] {
        if (self) self->HandleOn_LevelStart();
    };
    if (auto* hud = GameScene::SharedInstance.get()) hud->ShowLevelQuestion(mission->LevelQuestion, 3.0f);
    if (auto* camera = CameraController::SharedInstance.get()) camera->SetCameraColor(mission->CameraColor, 0);
}

void LevelController::HandleOn_LevelStart() {
    if (GameControl* flow = GameControl::Shared()) flow->StartGame();
}

void LevelController::HandleOn_LevelFinish(bool isWin) {
    if (auto* hud = GameScene::SharedInstance.get()) hud->HideLevelQuestion(0);
    if (isWin && winParticle) winParticle->Play();
    if (GameControl* flow = GameControl::Shared()) flow->SetState(isWin ? GameState::WIN : GameState::LOSE);
}

void LevelController::Reset() {
    if (!lv) return;
    engine::Ref<engine::GameObject> level(&lv->gameObject());
    // Cleared before the routine starts, so a second Reset returns early and the same level is not
    // queued twice. The old level is deactivated at once but stays in memory during the delay,
    // while the next one may already be running.
    lv.reset();
    level->SetActive(false);
    StartRoutine(DestroyLevelLater(level));
}

engine::Routine LevelController::DestroyLevelLater(engine::Ref<engine::GameObject> level) {
    co_await engine::Wait::Seconds(DESTROY_DELAY);
    if (level) engine::GameObject::Destroy(level.get());
    // The value before the increment is compared, so the fifth retired level (seen 0, 1, 2, 3, 4)
    // triggers the unload and restarts the count.
    const int seen = trackLevelsPlayedToCallUnloadResources++;
    if (seen != 4) co_return;
    trackLevelsPlayedToCallUnloadResources = 0;
    co_await engine::Wait::Seconds(UNLOAD_DELAY);
    const int dropped = engine::Resources::UnloadUnusedAssets();
    if (onResourcesUnloaded) onResourcesUnloaded(dropped);
}

void LevelController::ChangeAvatar(int) { LoadLevel(GameControl::Level()); }
