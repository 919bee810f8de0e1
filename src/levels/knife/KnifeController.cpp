/*
 * Runs the knife on three separate tweens, for x, height and rotation, so that the slider can
 * carry it sideways without cancelling a chop. A press starts the looping Cut routine; the release
 * stops it and lifts the knife. Listeners of onCut hear of each completed stroke.
 */
#include "levels/knife/KnifeController.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Slider.h"
#include "services/core/Tavrin.h"

namespace {
constexpr const char* kCutRoutine = "Cut";
}

// The travel is the sum of both distances from zero, added to the rest x. With originPos.x -3 and
// maxPosX 5 it is 8 long: v 0 gives -3, 0.5 gives 1 and 1 gives 5.
float KnifeController::SlideX(float v) const { return originPos.x + (std::abs(maxPosX) + std::abs(originPos.x)) * v; }

void KnifeController::Start() {
    if (!SlideToCut) return;
    engine::Ref<KnifeController> self(this);
    sliderConn_ = SlideToCut->onValueChanged.Connect([self](float v) {
        if (self) self->Slide(v);
    });
}

void KnifeController::OnDestroy() { sliderConn_.Disconnect(); }

void KnifeController::Slide(float v) {
    xTween_.Kill();
    xTween_ = engine::Tween::MoveX(transform(), SlideX(v), SLIDE_TIME).SetTarget(engine::Ref<engine::Object>(this));
}

void KnifeController::AnimateTo(float y, const engine::Vector3& euler, float duration) {
    // A new move replaces the one under way (a lift cut short by the next chop).
    yTween_.Kill();
    rotateTween_.Kill();
    const engine::Ref<engine::Object> self(this);
    yTween_ = engine::Tween::MoveY(transform(), y, duration).SetTarget(self);
    rotateTween_ = engine::Tween::Rotate(transform(), euler, duration).SetTarget(self);
}

void KnifeController::Update() {
    if (engine::Input::GetMouseButtonDown(0) && !chopping_) {
        chopping_ = true;
        StartRoutine(kCutRoutine, Cut());
    }
    if (engine::Input::GetMouseButtonUp(0) && chopping_) {
        chopping_ = false;
        // Stopped before the lift, or the loop could start another stroke that replaces it.
        StopRoutine(kCutRoutine);
        AnimateTo(originPos.y, originRotate, CUT_TIME);
    }
}

engine::Routine KnifeController::Cut() {
    while (true) {
        AnimateTo(originPos.y - CUT_DEPTH, originRotate + engine::Vector3(0, 0, CUT_ANGLE), CUT_TIME);
        co_await engine::Wait::Seconds(CUT_TIME);
        // Reached only when the full 0.2 s stroke has run; a finger lifted earlier stops the
        // routine, and no cut counts.
        Tavrin::PlayHaptic();
        ++cuts_;
        onCut.Invoke();
        engine::Vector3 p = transform().position();
        p.x -= STEP;
        transform().SetPosition(p);
        co_await engine::Wait::EndOfFrame();
        AnimateTo(originPos.y, originRotate, CUT_TIME * 0.25f);
        co_await engine::Wait::Seconds(CUT_TIME * 0.25f);
    }
}

void KnifeController::Reset() {
    xTween_.Kill();
    yTween_.Kill();
    rotateTween_.Kill();
    transform().SetPosition(originPos);
    transform().SetEulerAngles(originRotate);
    if (SlideToCut) {
        // Value 0 maps to originPos.x in SlideX, so slider and knife agree.
        SlideToCut->Set(0);
        SlideToCut->gameObject().SetActive(false);
    }
}
