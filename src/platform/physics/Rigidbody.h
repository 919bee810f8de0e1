#pragma once
// A simulated body. Dynamic bodies write their pose to the Transform after
// each fixed step; kinematic bodies follow their Transform (or MovePosition)
// and push dynamic bodies aside. Fields are public for the template
// registry; edits reach the simulation at the next step.
#include <cstddef>
#include <cstring>
#include <optional>

#include "platform/physics/PhysicsComponent.h"
#include "platform/physics/PhysicsTypes.h"

namespace engine {

class PhysicsWorld;
struct PhysicsBody;

// The fields templates and levels set, side by side so that the world tells
// with one comparison of their bytes whether any was edited.
struct RigidbodyFields {
    float mass = 1.0f;
    float drag = 0.0f;  // linear damping per second
    float angularDrag = 0.05f;
    Vector3 velocity{0.0f};         // world space, m/s
    Vector3 angularVelocity{0.0f};  // world space, rad/s
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    bool isKinematic = false;
    bool useGravity = true;
};

class Rigidbody : public PhysicsComponent, public RigidbodyFields {
public:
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

    // Whether the public fields are, to the bit, as the simulation was last
    // told (the world then has nothing to push for them). The tail padding
    // after the last field is left out.
    bool FieldsAsApplied() const {
        constexpr size_t kCompared = offsetof(RigidbodyFields, useGravity) + sizeof(bool);
        return std::memcmp(static_cast<const RigidbodyFields*>(this), &applied_, kCompared) == 0;
    }

    PhysicsBody* body_ = nullptr;
    bool dirty_ = false;  // waiting for the world to (re)build its body
    // A force, move or sleep request waits for the next step.
    bool queued_ = false;
    Vector3 pendingForce_{0.0f};
    Vector3 pendingTorque_{0.0f};
    Vector3 pendingAngularAcceleration_{0.0f};
    std::optional<Vector3> movePosition_;
    std::optional<Quaternion> moveRotation_;
    enum class SleepRequest { None, Sleep, Wake } sleepRequest_ = SleepRequest::None;
    // What the simulation was last told, to notice edits of the public fields;
    // its velocities are the ones last read back from it.
    RigidbodyFields applied_{-1, -1, -1};
};

}  // namespace engine
