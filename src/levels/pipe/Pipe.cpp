#include "levels/pipe/Pipe.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/render/RenderTweens.h"
#include "platform/render/Renderer.h"
#include "platform/tween/Tween.h"

void Pipe::Awake() {
    CheckFields();
    IsCorrect = ComputeCorrect();
    // Its own material now, while the level loads, rather than when the win recolours it.
    if (auto* renderer = gameObject().GetComponentInChildren<engine::Renderer>(true)) renderer->material();
}

void Pipe::CheckFields() {
    const std::string where = "Pipe on " + gameObject().Path();
    if (availableSteps < 1 || availableSteps > 4) {
        engine::Log::Error(where + ", field 'availableSteps': " + std::to_string(availableSteps) +
                           " is outside 1 to 4; using 4");
        availableSteps = 4;
    }
    if (targetRotateTimes < 0 || targetRotateTimes >= availableSteps) {
        // A target the turn count can never reach would make the level unwinnable.
        const int fixed = ((targetRotateTimes % availableSteps) + availableSteps) % availableSteps;
        engine::Log::Error(where + ", field 'targetRotateTimes': " + std::to_string(targetRotateTimes) +
                           " is outside 0 to availableSteps - 1 (" + std::to_string(availableSteps - 1) + "); using " +
                           std::to_string(fixed));
        targetRotateTimes = fixed;
    }
}

void Pipe::Start() {
    if (!gameObject().GetComponent<engine::Collider>())
        engine::Log::Error("Pipe on " + gameObject().Path() + " has no collider on its object: taps cannot reach it");
}

void Pipe::OnPointerDown() {
    if (isRotating) return;
    isRotating = true;
    ++rotateTimes;
    const engine::Vector3 to = transform().localEulerAngles() + rotateAxis * TURN_ANGLE;
    engine::Ref<Pipe> self(this);
    engine::Tween::LocalRotate(transform(), to, TURN_TIME).OnComplete([self] {
        if (!self) return;
        // A lock that came during the turn (another segment's turn won the level) stays.
        self->isRotating = self->locked_;
        self->IsCorrect = self->ComputeCorrect();
        // A level put away mid-turn stays silent: its report would reach the level that replaced it.
        if (self->OnPipeRotated && self->isActiveAndEnabled()) self->OnPipeRotated();
    });
}

void Pipe::ChangeColor(const engine::Color& cl, float duration) {
    if (auto* renderer = gameObject().GetComponentInChildren<engine::Renderer>())
        RenderTweens::Color(*renderer, cl, duration);
}
