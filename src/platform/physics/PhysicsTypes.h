#pragma once
// Value types shared by the physics components, the world and game code:
// force modes, freeze flags, materials, contacts and ray hits.
#include <cstdint>
#include <span>

#include "platform/core/Object.h"
#include "platform/math/Math.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;

enum class ForceMode {
    Force,           // mass * distance / time^2, spread over the next fixed step
    Acceleration,    // distance / time^2, ignores mass, over the next fixed step
    Impulse,         // mass * distance / time, applied at once
    VelocityChange,  // distance / time, ignores mass, applied at once
};

enum class RigidbodyConstraints : uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
    return static_cast<RigidbodyConstraints>(~static_cast<uint32_t>(a) &
                                             static_cast<uint32_t>(RigidbodyConstraints::FreezeAll));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<uint32_t>(set) & static_cast<uint32_t>(flag)) != 0;
}

enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

// Surface response of a collider. Two touching colliders use the average of
// their values. The solver has a single friction coefficient, so a contact
// uses staticFriction while the bodies are nearly at rest relative to each
// other and dynamicFriction otherwise (decided when the contact is made).
struct PhysicMaterial {
    float dynamicFriction = 0.6f;
    float staticFriction = 0.6f;
    float bounciness = 0.0f;
    bool operator==(const PhysicMaterial&) const = default;
};

struct ContactPoint {
    Vector3 point{0.0f};
    Vector3 normal{0.0f};  // unit, points away from otherCollider, towards thisCollider
    float separation = 0;  // negative while the surfaces overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// What a collision hook sees about the other side. The pointers and the
// contacts are valid during the hook only; keep a Ref to hold on to them.
struct Collision {
    Collider* collider = nullptr;      // the other collider
    GameObject* gameObject = nullptr;  // the other collider's object
    Rigidbody* rigidbody = nullptr;    // the other collider's body, null for a static collider
    Vector3 relativeVelocity{0.0f};    // the other's velocity minus ours, as they met this step
    std::span<const ContactPoint> contacts;

    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int index) const { return contacts[static_cast<size_t>(index)]; }
};

struct RaycastHit {
    Ref<Collider> collider;
    Ref<GameObject> gameObject;
    Ref<Rigidbody> rigidbody;
    Vector3 point{0.0f};
    Vector3 normal{0.0f};
    float distance = 0;
};

}  // namespace engine
