/*
 * Moves a bottle by script until Drop hands it to the physics body, after which collisions drive
 * it. Init must supply the lane and speed first, since both start at zero. The first floor contact
 * starts a timed routine that lowers the force Bounce reads, and ends by setting the flag that
 * stops further bounces.
 */
#include "levels/dropthebottle/BottleController.h"

#include <cmath>

#include "levels/shared/Tags.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"

void BottleController::Init(float laneMargin, float speed) {
    margin = laneMargin;
    moveSpeed = speed;
}

void BottleController::Update() {
    if (!canMove) return;
    const float step = moveSpeed * engine::Time::deltaTime();
    // The turn is decided before the move: with margin 1.5 and a step of 0.04, a bottle at x =
    // 1.47 heading right would reach 1.51, so it reverses and goes to 1.43. The lane is centred on
    // world x = 0.
    if (step + std::abs(transform().position().x) >= margin) MoveDirection = -MoveDirection;
    transform().Translate({step * static_cast<float>(MoveDirection), 0, 0}, engine::Space::Self);
}

void BottleController::Drop() {
    // Armed here and cleared by the next collision, so the hit effect plays once per drop,
    // whatever the bottle lands on.
    isDroping = true;
    if (rb) rb->isKinematic = false;
    canMove = false;
    if (indicator) indicator->SetActive(false);
}

void BottleController::OnCollisionEnter(const engine::Collision& collision) {
    if (isDroping && hitBottleParticle) hitBottleParticle->Play();
    isDroping = false;
    if (!collision.gameObject || !collision.gameObject->CompareTag(Tags::Floor) || isBroken) return;
    // The flag is never reset, so later floor contacts bounce the bottle without starting a second
    // countdown.
    if (!floorRoutineStarted_) {
        floorRoutineStarted_ = true;
        hitFloorRoutine = StartRoutine(HitFloorRoutine());
    }
    Bounce();
    if (OnHitedFloor) {
        // Cleared before the call: only the first floor contact costs a life.
        auto report = std::move(OnHitedFloor);
        // A moved-from std::function has an unspecified state, so it is emptied explicitly for the
        // check above to fail next time.
        OnHitedFloor = nullptr;
        report();
    }
}

void BottleController::Bounce() {
    if (!rb) return;
    // The first bounces push with 1000 to 1500; both ends of the range shrink as the routine
    // lowers the force.
    rb->AddForce({0, engine::Random::Range(force, 1.5f * force), 0});
    rb->AddTorque({engine::Random::Range(-MAX_TORQUE, MAX_TORQUE), engine::Random::Range(-MAX_TORQUE, MAX_TORQUE),
                   engine::Random::Range(-MAX_TORQUE, MAX_TORQUE)});
}

engine::Routine BottleController::HitFloorRoutine() {
    if (bottleBrokenParticle) bottleBrokenParticle->Play();
    float t = BREAK_TICK;
    // About 50 passes of 0.1 s take 20 each, which brings the force from 1000 down to around zero
    // by the time the bottle counts as broken.
    while (true) {
        force -= FORCE_STEP;
        co_await engine::Wait::Seconds(BREAK_TICK);
        if (t >= BREAK_TIME) break;
        t += BREAK_TICK;
    }
    isBroken = true;
    if (bottleBrokenParticle) bottleBrokenParticle->Stop();
}
