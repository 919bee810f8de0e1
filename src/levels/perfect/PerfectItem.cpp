/*
 * Moves one item from its authored pose to its target and tells the controller when it gets there.
 * Awake judges the starting pose, SimulateMouseDown runs the correction, and its completion
 * callback sets IsCorrect before calling OnCorrected, because the controller reads that flag at
 * once. isAnimation is the gate for taps: it is closed during a slide and stays closed after Lock.
 */
#include "levels/perfect/PerfectItem.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/render/ParticleSystem.h"
#include "platform/tween/Tween.h"

void PerfectItem::Awake() { IsCorrect = InProperPose(); }

void PerfectItem::Start() {
    if (!gameObject().GetComponent<engine::Collider>())
        engine::Log::Error("PerfectItem on " + gameObject().Path() +
                           " has no collider on its object: only template events can fix it");
}

bool PerfectItem::InProperPose() const {
    const engine::Vector3& p = transform().localPosition();
    if (p.x != targetPosition.x || p.y != targetPosition.y || p.z != targetPosition.z) return false;
    const engine::Vector3 e = transform().localEulerAngles();
    const engine::Vector3 t = engine::math::ToEuler(engine::math::Euler(targetRotation));
    return e.x == t.x && e.y == t.y && e.z == t.z;
}

void PerfectItem::SimulateMouseDown() {
    // Taps during a slide or after Lock are dropped, not queued.
    if (isAnimation) return;
    isAnimation = true;
    if (!IsCorrect && tapParticle) tapParticle->Play();
    engine::Ref<PerfectItem> self(this);
    // Only the move carries the callback. The rotation below has the same FIX_TIME, so changing
    // one time alone would report an item that is still turning.
    engine::Tween::LocalMove(transform(), targetPosition, FIX_TIME).OnComplete([self] {
        if (!self) return;
        self->IsCorrect = true;
        self->isAnimation = self->locked_;  // a win that came meanwhile keeps it locked
        // A room put away mid-slide stays silent: its report would reach the level that replaced it.
        if (self->OnCorrected && self->isActiveAndEnabled()) self->OnCorrected();
    });
    engine::Tween::LocalRotate(transform(), targetRotation, FIX_TIME);
    // Fires as the slide starts, also for an item already in place.
    OnCorrectingEvent.Invoke();
}

void PerfectItem::WinAnim(float duration) {
    // winMove is a local position, not an offset. The second Yoyo loop brings the item back to
    // where it started.
    engine::Tween::LocalMove(transform(), winMove, duration).SetLoops(2, engine::LoopType::Yoyo);
}

void PerfectItem::Setup() {
    targetPosition = transform().localPosition();
    targetRotation = transform().localEulerAngles();
    // With winMove equal to the target the bounce shows no movement until another value is given.
    winMove = targetPosition;
}
