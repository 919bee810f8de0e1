#include "levels/getthegirl/GetTheGirlCharacter.h"

#include <algorithm>
#include <cmath>

#include "levels/shared/Tags.h"
#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/Tween.h"

void GetTheGirlCharacter::StartFacing() {
    ChangeFaceDirection(playerDirection);
    canMove = true;
    SetBool(normalState, true);
}

void GetTheGirlCharacter::ChangeFaceDirection(int direction) {
    if (direction != 1 && direction != -1) return;
    playerDirection = direction;
    isRotating = true;
    // The tween has this component as its target, so it never call back
    // once it is gone: a plain `this` does (and needs no allocation, a Ref does).
    engine::Tween::LocalRotate(transform(), {0, direction > 0 ? 90.0f : -90.0f, 0}, TURN_TIME)
        .SetTarget(engine::Ref<engine::Object>(this))
        .OnComplete([this] { isRotating = false; });
}

void GetTheGirlCharacter::Update() {
    if (isRotating) return;
    if (canMove) transform().Translate(engine::math::Forward() * (moveSpeed * engine::Time::deltaTime()));
    Look();
}

void GetTheGirlCharacter::Look() {
    const engine::Vector3 origin = transform().position();
    const engine::Vector3 ahead = transform().forward();
    hit.reset();
    // The ray starts inside the character's own collider; what it meets first
    // beyond the character is what the character sees. With a capsule (or no
    // collider left) one nearest-hit cast from its skin does, which allocates
    // nothing when nothing is in reach; otherwise the character's own hits are skipped.
    const float skin = OwnReach();
    if (skin >= 0 && skin < LookAhead()) {
        hit = engine::Physics::Raycast(origin + ahead * skin, ahead, LookAhead() - skin,
                                       engine::Physics::kDefaultRaycastLayers, engine::QueryTriggerInteraction::Ignore);
        if (hit) hit->distance += skin;
    } else {
        for (auto& h : engine::Physics::RaycastAll(origin, ahead, LookAhead(), engine::Physics::kDefaultRaycastLayers,
                                                   engine::QueryTriggerInteraction::Ignore)) {
            if (h.gameObject && h.gameObject->transform().IsChildOf(transform())) continue;
            hit = h;
            break;
        }
    }
    if (hit && hit->gameObject && hit->gameObject->CompareTag(Tags::Obstacle)) ChangeFaceDirection(-playerDirection);
}

float GetTheGirlCharacter::OwnReach() const {
    // A hair inside the skin, so the cast starts clear of the capsule's surface
    // but misses nothing that touches it.
    const auto* capsule = gameObject().GetComponent<engine::CapsuleCollider>();
    if (!capsule || !capsule->enabled() || capsule->direction != 1 || capsule->center != engine::Vector3(0.0f))
        return 0;
    const engine::Vector3 scale = transform().lossyScale();
    return capsule->radius * std::max(std::abs(scale.x), std::abs(scale.z)) + 0.005f;
}

void GetTheGirlCharacter::SetBool(const std::string& parameter, bool value) {
    if (animator) animator->SetBool(parameter, value);
}

void GetTheGirlCharacter::SetTrigger(const std::string& parameter) {
    if (animator) animator->SetTrigger(parameter);
}

void GetTheGirlCharacter::LeavePhysics() {
    if (auto* collider = gameObject().GetComponent<engine::Collider>()) collider->SetEnabled(false);
    if (auto* body = gameObject().GetComponent<engine::Rigidbody>()) engine::GameObject::Destroy(body);
}
