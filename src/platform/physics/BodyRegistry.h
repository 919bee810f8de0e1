#pragma once
// What colliders and rigidbodies tell the world that simulates them. The
// components see the world only through this, so they do not depend on it:
// the world implements it and hands out the runtime's instance.
#include "platform/math/Math.h"

namespace engine {

class Collider;
class Rigidbody;
class Runtime;

class BodyRegistry {
public:
    virtual void OnColliderEnabled(Collider& c) = 0;
    virtual void OnColliderDisabled(Collider& c) = 0;
    virtual void OnRigidbodyEnabled(Rigidbody& rb) = 0;
    virtual void OnRigidbodyDisabled(Rigidbody& rb) = 0;
    virtual void ApplyTorqueImpulse(Rigidbody& rb, const Vector3& torqueImpulse) = 0;

    // The runtime's registry, made on first use (the first collider brings the world up).
    static BodyRegistry& Of(Runtime& runtime);
    // Null while the runtime has none: nothing to tell on the way out.
    static BodyRegistry* Find(Runtime& runtime);

protected:
    ~BodyRegistry() = default;
};

}  // namespace engine
