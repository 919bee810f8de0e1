// Queries: ray casts against the world as it is now (pending bodies built,
// moved Transforms synced first).
#include <algorithm>
#include <cmath>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

// Bullet calls needsCollision for an object whose bounds the ray may meet, then addSingleResult
// for a hit on it. The fraction returned there shortens the ray, which is how the closest mode
// drops farther hits while the `all` mode keeps the full length.
struct PhysicsWorld::RayCallback final : btCollisionWorld::RayResultCallback {
    RayCallback(unsigned mask, bool hitTriggers, bool all, std::vector<RayHit>& hits)
        : mask(mask), hitTriggers(hitTriggers), all(all), hits(hits) {}

    // Only the trigger test fits here, since it holds for a whole body; layers belong to single
    // colliders and wait for addSingleResult. This override also replaces Bullet's own group and
    // mask filter.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const PhysicsBody* body = PhysicsBody::Of(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return body && (hitTriggers || !body->trigger);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const PhysicsBody* body = PhysicsBody::Of(r.m_collisionObject);
        // For a compound shape Bullet puts the child index in m_triangleIndex; a lone convex shape
        // brings no shape info and gets -1.
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = body ? body->ColliderAt(child) : nullptr;
        // Layer 3 is tested as bit value 8. A rejected hit returns the fraction unchanged, so a
        // filtered collider does not hide one behind it.
        if (!c || (mask & (1u << c->gameObject().layer())) == 0) return m_closestHitFraction;
        const btVector3 normal = normalInWorldSpace
                                     ? r.m_hitNormalLocal
                                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (!all) hits.clear();
        hits.push_back({c, r.m_hitFraction, FromBt(normal.normalized())});
        m_collisionObject = r.m_collisionObject;
        if (all) return m_closestHitFraction;
        // Bullet reads this member as well as the return value, so both must shrink; a later hit
        // then has to be nearer, and replaces this one.
        m_closestHitFraction = r.m_hitFraction;
        return r.m_hitFraction;
    }

    unsigned mask;
    bool hitTriggers;
    bool all;
    std::vector<RayHit>& hits;
};

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                                 unsigned layerMask, QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> out;
    float distance = 0;
    if (!Cast(origin, direction, maxDistance, layerMask, triggers, true, distance)) return out;
    out.reserve(rayHits_.size());
    for (const RayHit& h : rayHits_) out.push_back(MakeHit(h, origin, direction, distance));
    return out;
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                                                unsigned layerMask, QueryTriggerInteraction triggers) {
    float distance = 0;
    if (!Cast(origin, direction, maxDistance, layerMask, triggers, false, distance) || rayHits_.empty())
        return std::nullopt;
    return MakeHit(rayHits_.front(), origin, direction, distance);
}

// Returns whether a ray was cast, not whether it hit: true can come with an empty rayHits_, and
// `distance` is set only on true.
bool PhysicsWorld::Cast(const Vector3& origin, const Vector3& direction, float maxDistance, unsigned layerMask,
                        QueryTriggerInteraction triggers, bool all, float& distance) {
    rayHits_.clear();
    const float length = glm::length(direction);
    // The negated comparisons also refuse NaN, for which > is false. An infinite maxDistance
    // passes and is cut to 1000 below.
    if (!(length > 1e-8f) || !(maxDistance > 0) || !std::isfinite(length)) return false;
    SyncTransforms();
    // Bullet needs a finite segment; a kilometre is beyond any level.
    distance = std::min(maxDistance, 1000.0f);
    const Vector3 to = origin + direction / length * distance;
    const bool hitTriggers = triggers == QueryTriggerInteraction::Collide ||
                             (triggers == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
    RayCallback callback(layerMask, hitTriggers, all, rayHits_);
    world_->rayTest(ToBt(origin), ToBt(to), callback);
    // Nearest first, equal distances in the order Bullet found them. An insertion
    // sort: a ray meets few colliders, and std::stable_sort takes a heap buffer.
    for (size_t i = 1; i < rayHits_.size(); ++i)
        for (size_t j = i; j > 0 && rayHits_[j].fraction < rayHits_[j - 1].fraction; --j)
            std::swap(rayHits_[j], rayHits_[j - 1]);
    return true;
}

// `distance` must be the clamped length from Cast, because a fraction is a share of that segment:
// with maxDistance 5000 the segment is 1000, and fraction 0.25 gives 250.
RaycastHit PhysicsWorld::MakeHit(const RayHit& h, const Vector3& origin, const Vector3& direction, float distance) {
    RaycastHit hit;
    hit.collider = h.collider;
    hit.gameObject = &h.collider->gameObject();
    hit.rigidbody = h.collider->attachedRigidbody();
    hit.distance = h.fraction * distance;
    hit.point = origin + direction / glm::length(direction) * hit.distance;
    hit.normal = h.normal;
    return hit;
}

}  // namespace engine
