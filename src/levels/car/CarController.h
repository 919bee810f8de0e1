#pragma once
// A car the player steers by drawing: wires its drawn line to the drive and
// its crash to the listeners. The drive ("Follow") moves the car along the
// line at moveSpeed, keeping its own z, and turns it towards the way ahead.
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/math/Math.h"

class CarCrashAnim;
class CarDraw;

class CarController : public engine::Component {
public:
    static constexpr const char* FOLLOW = "Follow";

    std::function<void(engine::Vector3)> OnCrash;
    std::function<void()> OnFinishDraw;  // for listeners; the car itself never calls it
    std::function<void(CarController&)> OnFinishRace;
    bool IsGetGoal = false;  // kept by listeners
    int Id = 0;
    engine::Color LineColor = engine::Color::White();
    float moveSpeed = 0.5f;
    float rotateSpeed = 5.0f;
    engine::Ref<CarCrashAnim> carCrashAnim;
    engine::Ref<CarDraw> carDraw;

    void Awake() override;

    void StartRace();
    engine::Routine Follow();
    void Reset();

    bool isDriving() const { return driving_; }

    // The turn of one drive step: towards `look` in z and w only, the x and y
    // of `current` kept, then a slerp by rotateSpeed * dt (at most all the way).
    static engine::Quaternion TurnTowards(const engine::Quaternion& current, const engine::Quaternion& look,
                                          float factor);

private:
    bool driving_ = false;
};
