/*
 * Spends the key once on a collider that CanPickUp accepts, then shrinks it while the HUD
 * animation runs.
 */
#include "levels/shared/ChestKey.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Tween.h"
#include "screens/GameScene.h"

void ChestKey::OnTriggerEnter(engine::Collider& other) {
    if (isHited || !CanPickUp(other.gameObject())) return;
    // Set before the slot lookup, so a key touched while there is no HUD is spent too.
    isHited = true;
    GameScene* hud = GameScene::SharedInstance.get();
    engine::GameObject* slot = hud ? hud->GetNextChestTreasureKey() : nullptr;
    // Every slot lit already: the key stays where it is, spent.
    if (!slot) return;
    engine::Tween::Scale(transform(), 0.0f, SHRINK_TIME);
    StartRoutine(hud->ShowCollectedChestTreasureKeyWithAnimation(slot));
}
