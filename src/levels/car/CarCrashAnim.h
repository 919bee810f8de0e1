#pragma once
// The crash of a car: the first collision stops it (its listeners are told,
// with the contact point) and knocks it away from the contact and upwards.
// Later collisions are ignored.
#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace engine {
struct Collision;
}

class CarCrashAnim : public engine::Component {
public:
    static constexpr float KNOCK_BACK = 300.0f;

    std::vector<std::function<void(engine::Vector3)>> OnCrash;
    bool isCrashing = false;

    void OnCollisionEnter(const engine::Collision& collision) override { Crash(collision); }
    void Crash(const engine::Collision& collision);

    // The force (and the torque, the same vector) a car at `carPosition` gets
    // from a contact at `contact`: away from it in the plane, up by three
    // times the contact's vertical share.
    static engine::Vector3 KnockBack(const engine::Vector3& carPosition, const engine::Vector3& contact);
};
