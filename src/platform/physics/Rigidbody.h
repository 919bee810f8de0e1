#pragma once
// A simulated body. Dynamic bodies write their pose to the Transform after
// each fixed step; kinematic bodies follow their Transform (or MovePosition)
// and push dynamic bodies aside. Fields are public for the template
// registry; edits reach the simulation at the next step.
#include <optional>

#include "platform/core/Component.h"
#include "platform/physics/PhysicsTypes.h"

namespace engine {

class PhysicsWorld;
struct PhysicsBody;

class Rigidbody : public Component {
public:
    float mass = 1.0f;
    bool isKinematic = false;
    bool useGravity = true;
    float drag = 0.0f;  // linear damping per second
    float angularDrag = 0.05f;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    Vector3 velocity{0.0f};         // world space, m/s
    Vector3 angularVelocity{0.0f};  // world space, rad/s

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    // Where a kinematic body should be after the next step (a dynamic body
    // is placed there, keeping its velocity).
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);
    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    void OnEnable() override;
    void OnDisable() override;
    ~Rigidbody() override;

private:
    friend class PhysicsWorld;
    Vector3 LinearFactor() const;
    Vector3 AngularFactor() const;

    PhysicsBody* body_ = nullptr;
    bool dirty_ = false;  // waiting for the world to (re)build its body
    Vector3 pendingForce_{0.0f};
    Vector3 pendingTorque_{0.0f};
    Vector3 pendingAngularAcceleration_{0.0f};
    std::optional<Vector3> movePosition_;
    std::optional<Quaternion> moveRotation_;
    enum class SleepRequest { None, Sleep, Wake } sleepRequest_ = SleepRequest::None;
    // What the simulation was last told, to notice edits of the public fields.
    float appliedMass_ = -1;
    bool appliedKinematic_ = false;
    bool appliedGravity_ = true;
    float appliedDrag_ = -1;
    float appliedAngularDrag_ = -1;
    RigidbodyConstraints appliedConstraints_ = RigidbodyConstraints::None;
    Vector3 syncedVelocity_{0.0f};
    Vector3 syncedAngularVelocity_{0.0f};
};

}  // namespace engine
