#pragma once
// Internal to the physics module: Bullet shapes built from a collider's
// description, and where a body or a collider sits.
#include <memory>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"

namespace engine {

constexpr float kMinMass = 1e-4f;
// Shape classes beside ShapeClassOf's (which are zero or more).
constexpr int kCompoundShape = -2;
constexpr int kEmptyShape = -3;

// The shape of `d` under an object scale.
std::unique_ptr<btCollisionShape> MakeShape(const ShapeDesc& d, const Vector3& lossyScale);
// Rebuilds `shape`, made by MakeShape from the same description, for a new
// scale in the same memory: the objects using it keep their pointer.
void ResizeShape(btCollisionShape& shape, const ShapeDesc& d, const Vector3& lossyScale);
// Which Bullet class MakeShape makes for `d`: shapes of one class can be rebuilt in each other's memory.
int ShapeClassOf(const ShapeDesc& d);
float Volume(const ShapeDesc& d, const Vector3& lossyScale);
bool NearlyIdentity(const Quaternion& q);
// The Bullet pose of a body from its Transform and offset.
btTransform PoseOf(const PhysicsBody& body);
// Where the collider sits in the frame of `frame` (unscaled), centre included.
void RelativePose(const Collider& c, const Transform& frame, Vector3& pos, Quaternion& rot);

}  // namespace engine
