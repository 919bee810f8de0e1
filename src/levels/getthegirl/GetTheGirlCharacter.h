#pragma once
// What the hero, the girl and the enemies of a Get the girl level share: they
// face left or right, walk straight ahead and turn back in front of anything
// tagged "Obstacle". A turn takes 0.3 s, during which they neither walk nor
// look ahead. Their poses come from an animator whose parameter names the
// template gives.
#include <optional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsTypes.h"

namespace engine {
class Animator;
}

class GetTheGirlCharacter : public engine::Component {
public:
    static constexpr float TURN_TIME = 0.3f;

    engine::Ref<engine::Animator> animator;
    float moveSpeed = 1.0f;
    int playerDirection = 1;
    std::string normalState;
    std::string deadState;
    bool isRotating = false;
    std::optional<engine::RaycastHit> hit;
    bool canMove = true;

    // +1 faces +x, -1 faces -x; anything else is ignored.
    void ChangeFaceDirection(int direction);

    void Update() override;

protected:
    // How far ahead the character looks for an obstacle.
    virtual float LookAhead() const = 0;
    void SetBool(const std::string& parameter, bool value);
    void SetTrigger(const std::string& parameter);
    // Out of the physics world: no collider, no body. The pose stays.
    void LeavePhysics();
    void StartFacing();
    // Calls fn with the other side's collider of each contact, in order (the
    // collision's collider when it carries no contact points), until fn returns true.
    template <typename Fn>
    static void ForEachOther(const engine::Collision& collision, Fn fn);

private:
    void Look();
    // How far ahead its own collider reaches: 0 without one, -1 when not an upright capsule.
    float OwnReach() const;
};

template <typename Fn>
void GetTheGirlCharacter::ForEachOther(const engine::Collision& collision, Fn fn) {
    bool any = false;
    for (const auto& contact : collision.contacts) {
        if (!contact.otherCollider) continue;
        any = true;
        if (fn(*contact.otherCollider)) return;
    }
    if (!any && collision.collider) fn(*collision.collider);
}
