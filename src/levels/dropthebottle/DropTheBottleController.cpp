#include "levels/dropthebottle/DropTheBottleController.h"

#include <algorithm>

#include "levels/dropthebottle/BottleController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/input/Gestures.h"
#include "screens/GameScene.h"

namespace {
// Active in the template's own terms: the object and every ancestor below
// the level root are switched on. (During the root's Awake the children are
// not yet active in the hierarchy, so activeInHierarchy cannot tell.)
bool ActiveBelow(const engine::GameObject& object, const engine::GameObject& root) {
    for (const engine::GameObject* o = &object; o && o != &root; o = o->parentObject())
        if (!o->activeSelf()) return false;
    return true;
}
}  // namespace

void DropTheBottleController::Awake() {
    engine::Ref<DropTheBottleController> self(this);
    touchStartConn_ = engine::Gestures::Current().onTouchStart.Connect([self](const engine::Gesture& g) {
        if (self) self->HandleOn_TouchStart(g);
    });
    CollectBottles();
}

void DropTheBottleController::CollectBottles() {
    bottles.clear();
    for (BottleController* bottle : gameObject().GetComponentsInChildren<BottleController>(true))
        if (ActiveBelow(bottle->gameObject(), gameObject())) bottles.emplace_back(bottle);
    engine::Ref<DropTheBottleController> self(this);
    for (auto& bottle : bottles) {
        bottle->gameObject().SetActive(false);
        bottle->Init(margin, moveSpeed);
        bottle->OnHitedFloor = [self] {
            if (self) self->HandleOn_BottleHitFloor();
        };
    }
}

void DropTheBottleController::Start() {
    if (bottles.empty()) {
        // Nothing to hand out: the level cannot be played, but the game goes on (skip works).
        engine::Log::Error("DropTheBottleController on " + gameObject().Path() + " has no active bottle");
        return;
    }
    bottles[static_cast<size_t>(bottleIndex)]->gameObject().SetActive(true);
    if (auto* hud = GameScene::SharedInstance.get()) {
        hud->ShowLevelProgress(true);
        hud->SetLevelProgress(static_cast<float>(bottleIndex), static_cast<float>(bottleCount()));
        hud->ShowLives(lives);
    }
}

void DropTheBottleController::OnDisable() { touchStartConn_.Disconnect(); }
void DropTheBottleController::OnDestroy() { touchStartConn_.Disconnect(); }

BottleController* DropTheBottleController::CurrentBottle() const {
    if (waitingForNextBottle() || bottleIndex >= bottleCount()) return nullptr;
    BottleController* bottle = bottles[static_cast<size_t>(bottleIndex)].get();
    return bottle && bottle->canMove ? bottle : nullptr;
}

void DropTheBottleController::HandleOn_TouchStart(const engine::Gesture&) {
    if (scheduleNextBottle.IsActive() || bottleIndex >= bottleCount()) return;
    if (auto* bottle = bottles[static_cast<size_t>(bottleIndex)].get()) bottle->Drop();
    engine::Ref<DropTheBottleController> self(this);
    scheduleNextBottle = engine::Tween::DelayedCall(
                             NEXT_BOTTLE_DELAY,
                             [self] {
                                 // A level put away within the second (a skip, a replay) stays
                                 // silent: its result would land on the level that replaced it.
                                 if (!self || !self->isActiveAndEnabled()) return;
                                 self->NextBottle();
                                 self->scheduleNextBottle = {};
                             },
                             true)
                             .SetTarget(engine::Ref<engine::Object>(this));
    StartLevel();
}

void DropTheBottleController::NextBottle() {
    ++bottleIndex;
    GameScene* hud = GameScene::SharedInstance.get();
    if (bottleIndex < bottleCount()) {
        if (auto* bottle = bottles[static_cast<size_t>(bottleIndex)].get()) {
            bottle->gameObject().SetActive(true);
            bottle->MoveDirection = engine::Random::value() < 0.5f ? -1 : 1;
        }
        if (hud) hud->SetLevelProgress(static_cast<float>(bottleIndex), static_cast<float>(bottleCount()));
        return;
    }
    if (isCalledFinishLevel) return;
    isCalledFinishLevel = true;
    if (hud) hud->ShowLevelProgress(false);
    FinishLevel(true);
}

void DropTheBottleController::HandleOn_BottleHitFloor() {
    --lives;
    // Drops after a loss can take lives below zero; the HUD has no icon for that.
    if (auto* hud = GameScene::SharedInstance.get()) hud->ShowLives(std::max(lives, 0));
    if (lives == 0 && !isCalledFinishLevel) {
        isCalledFinishLevel = true;
        FinishLevel(false);
    }
}
