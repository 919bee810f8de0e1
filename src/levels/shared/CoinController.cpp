/*
 * Spins the coin until a Player-layer collider touches it, then credits one gem and sends the coin
 * to the HUD counter. isCollected guards both halves: it stops the spin and keeps a second
 * collider from paying again. FlyToCounter runs last and its tween destroys the object on arrival.
 */
#include "levels/shared/CoinController.h"

#include "game/GameController.h"
#include "game/utils/CommonExtention.h"
#include "levels/shared/Tags.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Tween.h"
#include "screens/GameScene.h"
#include "screens/LayoutComponents.h"
#include "screens/SoundController.h"
#include "services/core/Tavrin.h"

void CoinController::Update() {
    if (isCollected) return;
    transform().Rotate({0, SPIN_DEGREES_PER_SECOND * engine::Time::deltaTime(), 0}, engine::Space::Self);
}

void CoinController::OnTriggerEnter(engine::Collider& other) {
    if (isCollected || !CommonExtention::CompareLayer(other.gameObject(), Layers::Player)) return;
    isCollected = true;
    if (auto* sound = SoundController::SharedInstance.get()) sound->PlaySound("coin_reward", false, 1.0f);
    GameController* game = GameController::SharedInstance();
    // Credited before the flight, so the gem counts even if the coin is destroyed on the way.
    game->SetGem(GameController::Gem() + 1);
    Tavrin::PlayHaptic();
    FlyToCounter();
}

void CoinController::FlyToCounter() {
    engine::GameObject* player = GameController::SharedInstance()->playerController.get();
    engine::Transform& self = transform();
    // Without a player object the coin flies in its own parent's space.
    engine::Transform* space = player ? &player->transform() : self.parent();
    const AnchorCoinCanvas* anchor = AnchorCoinCanvas::SharedInstance.get();
    const engine::Vector3 counterWorld = anchor ? anchor->CounterWorldPoint(self.position()) : self.position();
    // LocalMove works in the parent's space, so the counter's world point is converted into the
    // space the coin will have during the flight. With no anchor the target is the coin's own
    // position and it only shrinks.
    const engine::Vector3 target = space ? space->InverseTransformPoint(counterWorld) : counterWorld;

    self.SetLocalRotation(engine::Quaternion(1, 0, 0, 0));
    // Keeps the world position, so the coin starts from where it lay and then moves along with the
    // player.
    if (player) self.SetParent(&player->transform(), true);

    engine::Tween::Scale(self, 0.5f, FLY_TIME);
    engine::Ref<CoinController> coin(this);
    engine::Tween::LocalMove(self, target, FLY_TIME).OnComplete([coin] {
        if (!coin) return;
        if (coin->coinMeshGo) coin->coinMeshGo->SetActive(false);
        if (auto* hud = GameScene::SharedInstance.get()) hud->ShakeImageGem();
        engine::GameObject::Destroy(&coin->gameObject());
    });
}
