#pragma once
// One pipe segment. A tap on its collider turns it a quarter turn about
// rotateAxis; it counts as correct when the turns made, modulo
// availableSteps (a straight piece looks the same after two turns), equal
// targetRotateTimes. Taps during a turn are dropped, not queued.
#include <functional>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

class Pipe : public engine::Component {
public:
    static constexpr float TURN_TIME = 0.3f;
    static constexpr float TURN_ANGLE = 90.0f;

    std::function<void()> OnPipeRotated;
    engine::Vector3 rotateAxis{0, 0, 1};
    int targetRotateTimes = 0;
    int availableSteps = 4;
    bool IsCorrect = false;
    bool isRotating = false;
    int rotateTimes = 0;

    void Awake() override;
    void Start() override;
    void OnPointerDown() override;

    void ChangeColor(const engine::Color& cl, float duration);
    void Lock() {
        isRotating = true;
        locked_ = true;
    }
    // Out-of-range template values, reported once and brought into range so the segment can still be solved.
    void CheckFields();

private:
    bool ComputeCorrect() const { return targetRotateTimes == rotateTimes % availableSteps; }
    bool locked_ = false;
};
