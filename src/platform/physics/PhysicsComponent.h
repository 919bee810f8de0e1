#pragma once
// The base of the physics world's own components, Collider and Rigidbody.
#include "platform/core/Component.h"
#include "platform/physics/PhysicsTypes.h"

namespace engine {

// Hears nothing of its own contacts: the world skips the pair's own collider
// and body when it delivers them, so the hooks are final and empty, and a
// subclass cannot expect to be called.
class PhysicsComponent : public Component {
public:
    void OnCollisionEnter(const Collision&) final {}
    void OnCollisionStay(const Collision&) final {}
    void OnCollisionExit(const Collision&) final {}
    void OnTriggerEnter(Collider&) final {}
    void OnTriggerStay(Collider&) final {}
    void OnTriggerExit(Collider&) final {}
};

}  // namespace engine
