/*
 * Reacts to the first Player-layer collider by handing the explosion to the body that hit, telling
 * the listener and switching the obstacle off.
 */
#include "levels/shared/BoomObstacle.h"

#include "game/utils/CommonExtention.h"
#include "levels/shared/Tags.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"

void BoomObstacle::OnTriggerEnter(engine::Collider& other) {
    if (!CommonExtention::CompareLayer(other.gameObject(), Layers::Player)) return;
    if (auto* particle = explosionParticle.get()) {
        engine::Rigidbody* body = other.attachedRigidbody();
        // The collider may sit on a child of the body, so the body's transform is preferred.
        engine::Transform& carrier = body ? body->transform() : other.transform();
        particle->transform().SetParent(&carrier, true);
        particle->Play();
    }
    if (OnHitedBoom) OnHitedBoom();
    gameObject().SetActive(false);
}
