/*
 * Tests whether a world x lies within a slice's extent and, on the first cut, hands the slice over
 * to physics.
 */
#include "levels/knife/KnifeSlice.h"

#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderer.h"

engine::Bounds KnifeSlice::WorldBounds() const {
    if (!looked_) {
        // Remembers a failed search too, so a renderer added after the first call is not picked
        // up.
        looked_ = true;
        renderer_ = gameObject().GetComponentInChildren<engine::Renderer>();
    }
    if (renderer_) return renderer_->bounds();
    // With no size, Covers holds only when x equals the position exactly.
    return {transform().position(), engine::Vector3(0)};
}

bool KnifeSlice::Covers(float x) const {
    const engine::Bounds b = WorldBounds();
    return x >= b.min().x && x <= b.max().x;
}

void KnifeSlice::Detach(const engine::Vector3& push) {
    if (isCut) return;
    isCut = true;
    auto* body = GetComponent<engine::Rigidbody>();
    if (!body) body = gameObject().AddComponent<engine::Rigidbody>();
    body->isKinematic = false;
    body->AddForce(push, engine::ForceMode::Impulse);
}
