#include "levels/car/CarCrashAnim.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/Rigidbody.h"

engine::Vector3 CarCrashAnim::KnockBack(const engine::Vector3& carPosition, const engine::Vector3& contact) {
    const engine::Vector3 towards = contact - carPosition;
    const float length = glm::length(towards);
    // A contact at the car's own centre has no direction: push it straight up
    // rather than with the NaNs a normalised zero vector would give.
    const engine::Vector3 n = length > 1e-6f ? towards / length : engine::Vector3(0, -1, 0);
    return engine::Vector3(-n.x, 3.0f * std::abs(n.y), -n.z) * KNOCK_BACK;
}

void CarCrashAnim::Crash(const engine::Collision& collision) {
    if (isCrashing) return;
    isCrashing = true;
    const engine::Vector3 point = collision.contactCount() > 0 ? collision.GetContact(0).point : transform().position();
    // Copied: a listener may add or drop listeners while it runs.
    const auto listeners = OnCrash;
    for (const auto& listener : listeners)
        if (listener) listener(point);
    const engine::Vector3 d = KnockBack(transform().position(), point);
    if (auto* rb = gameObject().GetComponentInParent<engine::Rigidbody>()) {
        rb->AddForce(d);
        rb->AddTorque(d);
    }
}
