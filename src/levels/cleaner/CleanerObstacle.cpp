/*
 * Makes one contact with a Player-layer body start a single suction. The hit flag closes the
 * trigger first, then two tweens of equal length shrink and move the dirt, and the end of the move
 * destroys it and calls the callback.
 */
#include "levels/cleaner/CleanerObstacle.h"

#include "game/utils/CommonExtention.h"
#include "levels/shared/Tags.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/Tween.h"

void CleanerObstacle::OnTriggerEnter(engine::Collider& other) {
    if (isHited || !CommonExtention::CompareLayer(other.gameObject(), Layers::Player)) return;
    isHited = true;
    // Spent: its zones need not follow the shrinking (each change of scale
    // would rebuild the shape in the physics world).
    gameObject().ForEachComponent<engine::Collider>([](engine::Collider& zone) { zone.SetEnabled(false); });
    engine::Rigidbody* body = other.attachedRigidbody();
    // Read once at contact, so the dirt does not chase a body that drives on. The rigidbody's
    // position is preferred because the touching collider may sit off its centre.
    const engine::Vector3 target = body ? body->transform().position() : other.transform().position();
    engine::Tween::Scale(transform(), transform().localScale() * SUCK_SCALE, SUCK_TIME);
    engine::Ref<CleanerObstacle> self(this);
    engine::Tween::Move(transform(), target, SUCK_TIME).OnComplete([self] {
        if (!self) return;
        engine::GameObject::Destroy(&self->gameObject());
        if (self->OnZonePlayer) self->OnZonePlayer();
    });
}
