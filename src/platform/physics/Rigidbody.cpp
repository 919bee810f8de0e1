/*
 * Collects what game code asks of a body between fixed steps. Forces, moves and sleep requests
 * wait in pending members with queued_ set, while impulses and velocity changes edit the public
 * velocity at once. An impulse of torque goes straight to the world through BodyRegistry, which
 * enabling and disabling also use to announce the component.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/Runtime.h"
#include "platform/physics/BodyRegistry.h"
#include "platform/physics/PhysicsBody.h"

namespace engine {

Vector3 Rigidbody::LinearFactor() const {
    return {HasFlag(constraints, RigidbodyConstraints::FreezePositionX) ? 0.0f : 1.0f,
            HasFlag(constraints, RigidbodyConstraints::FreezePositionY) ? 0.0f : 1.0f,
            HasFlag(constraints, RigidbodyConstraints::FreezePositionZ) ? 0.0f : 1.0f};
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (isKinematic) return;
    queued_ = true;
    switch (mode) {
        case ForceMode::Force:
            pendingForce_ += force;
            break;
        case ForceMode::Acceleration:
            // Uses the mass at the time of the call: an acceleration of 10 on mass 2 queues a
            // force of 20, whatever mass is set to before the step.
            pendingForce_ += force * mass;
            break;
        case ForceMode::Impulse:
            // The floor keeps a zero or negative mass from dividing by zero or flipping the push.
            // An impulse of (6, 6, 0) on mass 2 with Y frozen adds (3, 0, 0).
            velocity += force / std::max(mass, 1e-4f) * LinearFactor();
            break;
        case ForceMode::VelocityChange:
            velocity += force * LinearFactor();
            break;
    }
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (isKinematic) return;
    queued_ = true;
    switch (mode) {
        case ForceMode::Force:
            pendingTorque_ += torque;
            break;
        case ForceMode::Acceleration:
            pendingAngularAcceleration_ += torque;
            break;
        case ForceMode::Impulse:
            if (Runtime* rt = Runtime::TryCurrent()) BodyRegistry::Of(*rt).ApplyTorqueImpulse(*this, torque);
            break;
        case ForceMode::VelocityChange:
            angularVelocity += torque * AngularFactor();
            break;
    }
}

Vector3 Rigidbody::AngularFactor() const {
    return {HasFlag(constraints, RigidbodyConstraints::FreezeRotationX) ? 0.0f : 1.0f,
            HasFlag(constraints, RigidbodyConstraints::FreezeRotationY) ? 0.0f : 1.0f,
            HasFlag(constraints, RigidbodyConstraints::FreezeRotationZ) ? 0.0f : 1.0f};
}

void Rigidbody::MovePosition(const Vector3& position) {
    movePosition_ = position;
    queued_ = true;
}
void Rigidbody::MoveRotation(const Quaternion& rotation) {
    moveRotation_ = glm::normalize(rotation);
    queued_ = true;
}

void Rigidbody::Sleep() {
    velocity = Vector3(0.0f);
    angularVelocity = Vector3(0.0f);
    sleepRequest_ = SleepRequest::Sleep;
    queued_ = true;
}

void Rigidbody::WakeUp() {
    sleepRequest_ = SleepRequest::Wake;
    queued_ = true;
}

bool Rigidbody::IsSleeping() const {
    // An unapplied request answers first, so Sleep() reads as asleep before the next step. Without
    // one, a kinematic or missing body counts as awake.
    if (sleepRequest_ != SleepRequest::None) return sleepRequest_ == SleepRequest::Sleep;
    return body_ && body_->dynamic && !body_->object->isActive();
}

void Rigidbody::OnEnable() { BodyRegistry::Of(Runtime::Current()).OnRigidbodyEnabled(*this); }

void Rigidbody::OnDisable() {
    if (Runtime* rt = Runtime::TryCurrent())
        if (BodyRegistry* world = BodyRegistry::Find(*rt)) world->OnRigidbodyDisabled(*this);
}

Rigidbody::~Rigidbody() {
    // Either member means the world may still refer to this object, so it must be told before the
    // memory goes.
    if (body_ || dirty_) OnDisable();
}

}  // namespace engine
