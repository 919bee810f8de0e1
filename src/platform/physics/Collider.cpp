/*
 * Turns each collider's fields into the ShapeDesc that the physics world builds from, and reports
 * the collider to that world through BodyRegistry as it is enabled, disabled or destroyed.
 */
#include "platform/physics/Collider.h"

#include "platform/core/Runtime.h"
#include "platform/physics/BodyRegistry.h"
#include "platform/physics/PhysicsBody.h"

namespace engine {

namespace {
ShapeDesc BaseDesc(const Collider& c, ShapeDesc::Kind kind) {
    ShapeDesc d;
    d.kind = kind;
    d.center = c.center;
    d.isTrigger = c.isTrigger;
    d.material = c.material;
    return d;
}
}  // namespace

Rigidbody* Collider::attachedRigidbody() const { return body_ ? body_->rigidbody : nullptr; }

void Collider::OnEnable() { BodyRegistry::Of(Runtime::Current()).OnColliderEnabled(*this); }

void Collider::OnDisable() {
    if (Runtime* rt = Runtime::TryCurrent())
        if (BodyRegistry* world = BodyRegistry::Find(*rt)) world->OnColliderDisabled(*this);
}

Collider::~Collider() {
    // Either member being set means the world still refers to this collider and must let go before
    // the memory does.
    if (worldId_ != 0 || body_) OnDisable();
}

ShapeDesc BoxCollider::Describe() const {
    ShapeDesc d = BaseDesc(*this, ShapeDesc::Kind::Box);
    d.dims = size;
    return d;
}

ShapeDesc SphereCollider::Describe() const {
    ShapeDesc d = BaseDesc(*this, ShapeDesc::Kind::Sphere);
    d.dims = Vector3(radius, 0, 0);
    return d;
}

ShapeDesc CapsuleCollider::Describe() const {
    ShapeDesc d = BaseDesc(*this, ShapeDesc::Kind::Capsule);
    d.dims = Vector3(radius, height, 0);
    // Out-of-range values are pulled in, so 5 becomes 2. MatchesBuilt clamps the same way;
    // otherwise such a collider would look edited at every check.
    d.direction = std::clamp(direction, 0, 2);
    return d;
}

ShapeDesc CylinderCollider::Describe() const {
    ShapeDesc d = BaseDesc(*this, ShapeDesc::Kind::Cylinder);
    d.dims = Vector3(radius, height, 0);
    return d;
}

}  // namespace engine
