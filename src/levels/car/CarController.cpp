#include "levels/car/CarController.h"

#include <algorithm>

#include "levels/car/CarCrashAnim.h"
#include "levels/car/CarDraw.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

void CarController::Awake() {
    carCrashAnim = engine::Ref<CarCrashAnim>(gameObject().GetComponent<CarCrashAnim>());
    engine::Ref<CarController> self(this);
    if (CarCrashAnim* crash = carCrashAnim.get()) {
        crash->OnCrash.push_back([self](engine::Vector3 point) {
            if (!self) return;
            self->StopRoutine(FOLLOW);
            self->driving_ = false;
            if (self->OnCrash) self->OnCrash(point);
        });
    }
    carDraw = engine::Ref<CarDraw>(gameObject().GetComponent<CarDraw>());
    if (CarDraw* draw = carDraw.get()) {
        draw->OnFinishDraw = [self] {
            if (self) self->StartRace();
        };
        draw->Init(LineColor);
    }
}

void CarController::StartRace() {
    // A new route replaces the drive in progress.
    StopRoutine(FOLLOW);
    driving_ = true;
    StartRoutine(FOLLOW, Follow());
}

void CarController::Reset() {
    if (CarDraw* draw = carDraw.get()) draw->Reset();
}

engine::Quaternion CarController::TurnTowards(const engine::Quaternion& current, const engine::Quaternion& look,
                                              float factor) {
    engine::Quaternion target = current;
    target.z = look.z;
    target.w = look.w;
    const engine::Quaternion turned = engine::math::Slerp(current, target, std::clamp(factor, 0.0f, 1.0f));
    // The mixed target is not of unit length; a rotation must be.
    const float length = glm::length(turned);
    return length > 1e-6f ? turned / length : current;
}

engine::Routine CarController::Follow() {
    float dist = 0;
    while (true) {
        CarDraw* draw = carDraw.get();
        engine::lines::VectorLine* route = draw ? draw->Line() : nullptr;
        // A line destroyed under the drive (Reset) leaves the car where it is,
        // with no arrival to report: it never reached the end of a route.
        if (!route) {
            driving_ = false;
            co_return;
        }
        if (dist >= route->GetLength()) {
            driving_ = false;
            if (OnFinishRace) OnFinishRace(*this);
            co_return;
        }
        engine::Transform& t = transform();
        const engine::Vector3 p = route->GetPoint3D(dist);
        t.SetPosition({p.x, p.y, t.position().z});
        const float step = engine::Time::deltaTime() * moveSpeed;
        const engine::Vector3 ahead = route->GetPoint3D(dist + step);
        // The car keeps its own z, so it looks at the way ahead in its own
        // plane: the line lies on the road, a little behind the car.
        engine::Vector3 towards = engine::Vector3(ahead.x, ahead.y, t.position().z) - t.position();
        // Straight up or down the look rotation has no defined turn; a hair
        // to the side picks the one that keeps the car upright on the road.
        if (glm::length(glm::cross(towards, engine::math::Up())) < 1e-4f * glm::length(towards))
            towards.x += 1e-3f * glm::length(towards);
        if (glm::length(towards) > 1e-6f) {
            const engine::Quaternion look = engine::math::LookRotation(glm::normalize(towards), engine::math::Up());
            t.SetRotation(TurnTowards(t.rotation(), look, rotateSpeed * engine::Time::deltaTime()));
        }
        co_await engine::Wait::NextFrame();
        dist += engine::Time::deltaTime() * moveSpeed;
    }
}
