#pragma once
// Colliders: the shapes the physics world sees. A collider joins the body of
// the nearest enabled Rigidbody on its object or above it (several colliders
// under one Rigidbody make a compound body); without one it is static. Object
// scale applies to the shape. Fields are public for the template registry;
// the world notices edits at the next step or query.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/physics/PhysicsComponent.h"
#include "platform/physics/PhysicsTypes.h"

namespace engine {

class PhysicsWorld;
struct PhysicsBody;

// What the world needs to build a shape, in the collider's own (unscaled)
// space. Kept per collider to notice field edits cheaply.
struct ShapeDesc {
    enum class Kind : uint8_t { Box, Sphere, Capsule, Cylinder };
    Kind kind = Kind::Box;
    int direction = 1;  // axis of a capsule or cylinder: 0 x, 1 y, 2 z
    Vector3 center{0.0f};
    Vector3 dims{0.0f};  // box: size; sphere: radius; capsule, cylinder: radius, height
    bool isTrigger = false;
    PhysicMaterial material;
    bool operator==(const ShapeDesc&) const = default;
};

class Collider : public PhysicsComponent {
public:
    bool isTrigger = false;
    Vector3 center{0.0f};
    PhysicMaterial material;

    // The body this collider moves with, or null for a static collider.
    Rigidbody* attachedRigidbody() const;
    // True while the collider takes part in the simulation.
    bool inWorld() const { return worldId_ != 0; }

    virtual ShapeDesc Describe() const = 0;
    // Describe() == the description the shape was built from, without making one.
    inline bool MatchesBuilt() const;

    void OnEnable() override;
    void OnDisable() override;
    ~Collider() override;

private:
    friend class PhysicsWorld;
    PhysicsBody* body_ = nullptr;
    uint32_t worldId_ = 0;  // fresh each time the collider enters the world
    ShapeDesc built_;       // what the current shape was built from
    Vector3 builtScale_{1.0f};
    uint64_t builtVersion_ = 0;
};

class BoxCollider : public Collider {
public:
    Vector3 size{1.0f};
    ShapeDesc Describe() const final;
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    ShapeDesc Describe() const final;
};

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;  // end to end, caps included
    int direction = 1;    // 0 x, 1 y, 2 z
    ShapeDesc Describe() const final;
};

// Upright along the object's y axis.
class CylinderCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    ShapeDesc Describe() const final;
};

namespace detail {
// Equal bytes first: an untouched field compares as a few integers.
template <typename T>
bool SameValue(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0 || a == b;
}
}  // namespace detail

// Each kind of shape is described by one class, so the kind built tells which fields to compare.
bool Collider::MatchesBuilt() const {
    using detail::SameValue;
    const ShapeDesc& b = built_;
    if (isTrigger != b.isTrigger || !SameValue(center, b.center) || !SameValue(material, b.material)) return false;
    switch (b.kind) {
        case ShapeDesc::Kind::Box:
            return SameValue(static_cast<const BoxCollider*>(this)->size, b.dims);
        case ShapeDesc::Kind::Sphere:
            return SameValue(static_cast<const SphereCollider*>(this)->radius, b.dims.x);
        case ShapeDesc::Kind::Capsule: {
            const auto* capsule = static_cast<const CapsuleCollider*>(this);
            return SameValue(capsule->radius, b.dims.x) && SameValue(capsule->height, b.dims.y) &&
                   std::clamp(capsule->direction, 0, 2) == b.direction;
        }
        case ShapeDesc::Kind::Cylinder: {
            const auto* cylinder = static_cast<const CylinderCollider*>(this);
            return SameValue(cylinder->radius, b.dims.x) && SameValue(cylinder->height, b.dims.y);
        }
    }
    return false;
}

}  // namespace engine
