#pragma once
// Internal to the physics module: one Bullet collision object and what it
// stands for. A Rigidbody has one main body (its solid colliders, compound
// when there are several) plus one follower body per trigger collider; a
// static collider has a body of its own.
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/math/Math.h"

namespace engine {

class Collider;
class Rigidbody;

inline btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }

// What the contact pass and the per-step checks read of every body comes
// first, in one cache line: a pile of bodies is walked every step.
struct alignas(64) PhysicsBody {
    std::unique_ptr<btRigidBody> object;
    Rigidbody* rigidbody = nullptr;    // owner; null for a static collider
    std::vector<Collider*> colliders;  // compound child order, or the single collider
    Vector3 velocityAtStep{0.0f};
    int layer = 0;
    bool compound = false;
    bool isMain = false;  // the Rigidbody's own body rather than a trigger follower
    bool dynamic = false;
    bool kinematic = false;  // kinematic Rigidbody, or a follower
    bool trigger = false;
    bool wasAwake = true;
    bool movedByPhysics = false;  // a MovePosition to write back after the step
    bool idle = false;            // this step has nothing to push into it

    Transform* transform = nullptr;  // the pose follows this Transform
    GameObject* layerObject = nullptr;
    uint64_t version = 0;  // of `transform` when the pose was last synced
    Vector3 offset{0.0f};  // shape origin in the Transform's frame (scaled, unrotated)
    size_t index = 0;      // in the world's list

    std::unique_ptr<btCollisionShape> shape;  // the collider's shape, or the compound
    // Of a single collider's shape (ShapeClassOf), or kCompoundShape / kEmptyShape; -1 for none.
    int shapeClass = -1;
    // A compound's parts and their classes, kept with it (also in a spare body) to be rebuilt in place.
    std::vector<std::unique_ptr<btCollisionShape>> children;
    std::vector<int> childClasses;

    Collider* ColliderAt(int childIndex) const {
        if (!compound) return colliders.empty() ? nullptr : colliders.front();
        if (childIndex < 0 || childIndex >= static_cast<int>(colliders.size())) return nullptr;
        return colliders[static_cast<size_t>(childIndex)];
    }
    static PhysicsBody* Of(const btCollisionObject* o) {
        return o ? static_cast<PhysicsBody*>(o->getUserPointer()) : nullptr;
    }
};

}  // namespace engine
