#pragma once
// One bottle of a Drop the bottle level. It slides left and right in its lane
// until dropped, then falls on its own body. Its first floor contact costs a
// life (reported once through OnHitedFloor) and starts the break: for about
// 5 s every floor contact bounces it a little less, then it lies still.
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace engine {
class ParticleSystem;
class Rigidbody;
}  // namespace engine

class BottleController : public engine::Component {
public:
    static constexpr float START_FORCE = 1000.0f;
    static constexpr float FORCE_STEP = 20.0f;
    static constexpr float BREAK_TICK = 0.1f;
    static constexpr float BREAK_TIME = 5.0f;
    static constexpr float MAX_TORQUE = 360.0f;

    std::function<void()> OnHitedFloor;
    engine::Ref<engine::Rigidbody> rb;
    engine::Ref<engine::ParticleSystem> bottleBrokenParticle;
    engine::Ref<engine::ParticleSystem> hitBottleParticle;
    engine::Ref<engine::GameObject> indicator;
    int MoveDirection = 1;
    bool canMove = true;
    bool isBroken = false;
    engine::RoutineHandle hitFloorRoutine;
    float force = START_FORCE;
    float margin = 0;
    float moveSpeed = 0;
    bool isDroping = false;

    void Init(float laneMargin, float speed);
    void Drop();

    void Update() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    // True once the first floor contact started the break.
    bool hasHitFloor() const { return floorRoutineStarted_; }

private:
    engine::Routine HitFloorRoutine();
    void Bounce();
    bool floorRoutineStarted_ = false;
};
