/*
 * Turns a target in the world into finger input, one small step per frame. LateUpdate picks the
 * target, from FindCell in the spray stage and from FindBubble in the mop stage, and Steer
 * presses, nudges or moves the finger for it. The press, the held object and the finger's place
 * persist between frames, so Steer can tell which step is due. Lift ends a hold and must run
 * before another object can be grabbed.
 */
#include "bot/CleanGlassBot.h"

#include <cmath>
#include <limits>

#include "levels/cleanglass/CleanGlassController.h"
#include "levels/cleanglass/CleanGlassDrag.h"
#include "levels/cleanglass/CleanGlassMop.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/input/InputManager.h"
#include "platform/input/InputQueue.h"

namespace bot {

namespace {
engine::Vector2 Flat(const engine::Vector3& v) { return {v.x, v.y}; }

std::optional<engine::Vector2> ScreenOf(const engine::Vector3& world) {
    return engine::InputManager::Current().WorldToScreenPoint(world);
}
}  // namespace

void CleanGlassBot::Play(LevelMission& mission) {
    // Any other kind of mission leaves the pointer null, and LateUpdate then does no more than
    // lift the finger.
    level = dynamic_cast<CleanGlassController*>(&mission);
    // Where on the bottle or mop the finger lands differs from run to run.
    grabOffset_ = {engine::Random::Range(-0.08f, 0.08f), engine::Random::Range(-0.08f, 0.08f)};
}

void CleanGlassBot::Stop() {
    Lift();
    level.reset();
}

// Can be called on any frame, since it does nothing without a press. The grab offset survives it,
// so the next press lands at the same spot on the object unless Steer has reset it.
void CleanGlassBot::Lift() {
    if (!pressed_) return;
    engine::InputQueue::Current().Release(finger_);
    pressed_ = false;
    holding_.reset();
}

bool CleanGlassBot::FindCell(engine::Vector2 from, engine::Vector2& cell) const {
    const engine::Transform* cells = level->hitCells.get();
    float best = std::numeric_limits<float>::max();
    for (int i = 0, n = cells ? cells->childCount() : 0; i < n; ++i) {
        const engine::Transform* c = cells->GetChild(i);
        // A cell being destroyed can still hang under its parent for a while, so it is skipped as
        // already clean.
        if (!c->gameObject().activeSelf() || c->gameObject().isDestroying()) continue;
        const engine::Vector2 p = Flat(c->position());
        const float d = glm::length(p - from);
        if (d < best) {
            best = d;
            cell = p;
        }
    }
    return best < std::numeric_limits<float>::max();
}

bool CleanGlassBot::FindBubble(engine::Vector2 from, engine::Vector2& bubble) const {
    float best = std::numeric_limits<float>::max();
    for (const auto& ref : level->soapBubbles) {
        const engine::GameObject* splash = ref.get();
        // A splash with no more than WIPED_BUBBLES children left counts as wiped, so its remaining
        // bubbles are no longer targets.
        if (!splash || !splash->activeSelf() || splash->transform().childCount() <= CleanGlassController::WIPED_BUBBLES)
            continue;
        for (int i = 0; i < splash->transform().childCount(); ++i) {
            const engine::Transform* b = splash->transform().GetChild(i);
            if (b->gameObject().name() != CleanGlassMop::BUBBLE_NAME) continue;
            const engine::Vector2 p = Flat(b->position());
            const float d = glm::length(p - from);
            if (d < best) {
                best = d;
                bubble = p;
            }
        }
    }
    return best < std::numeric_limits<float>::max();
}

// Works over several calls: the first presses, the second makes a fixed nudge, and the later ones
// check the grip and then drag. When another object was held, it is released and the new one
// pressed within the same call.
void CleanGlassBot::Steer(engine::Transform& held, const engine::Transform& handle, engine::Vector2 target,
                          float maxStep) {
    engine::InputQueue& queue = engine::InputQueue::Current();
    if (pressed_ && holding_.get() != &held) Lift();
    if (!pressed_) {
        const auto point = ScreenOf(held.position() + engine::Vector3(grabOffset_, 0));
        if (!point) return;
        finger_ = *point;
        queue.Press(finger_);
        pressed_ = true;
        moved_ = false;
        holding_ = &held;
        heldAtPress_ = held.position();
        ++grabs_;
        return;
    }
    if (!moved_) {
        finger_ += engine::Vector2(0, FIRST_MOVE_PIXELS);
        queue.Move(finger_);
        moved_ = true;
        return;
    }
    if (held.position() == heldAtPress_) {
        // The press did not pick it (or something on screen took it): aim at its middle next time.
        grabOffset_ = {0, 0};
        Lift();
        return;
    }
    // The gap is measured at the handle but applied to the held object, since both shift together.
    // A gap of 0.3 with a maxStep of 0.09 is scaled by 0.3, giving a step of 0.09.
    engine::Vector2 delta = target - Flat(handle.position());
    const float length = glm::length(delta);
    if (length > maxStep) delta *= maxStep / length;
    // Projecting the object's place before and after the step gives the finger's move in pixels at
    // the object's own depth.
    const engine::Vector3 from = held.position();
    const auto a = ScreenOf(from);
    const auto b = ScreenOf(from + engine::Vector3(delta, 0));
    if (!a || !b) return;
    const engine::Vector2 pixels = *b - *a;
    if (glm::length(pixels) < 0.05f) return;  // there: hold still
    finger_ += pixels;
    queue.Move(finger_);
}

void CleanGlassBot::LateUpdate() {
    CleanGlassController* mission = level.get();
    if (!mission || !mission->isActiveAndEnabled() || mission->isCalledFinishLevel) {
        Lift();
        return;
    }
    CleanGlassDrag* sprayer = mission->sprayer.get();
    CleanGlassDrag* mop = mission->mop.get();
    if (!mission->inMopStage()) {
        if (!sprayer || !mission->fireRaycastPos || !sprayer->canDrag) return;
        engine::Vector2 cell;
        if (!FindCell(Flat(mission->fireRaycastPos->position()), cell)) return Lift();
        Steer(sprayer->transform(), *mission->fireRaycastPos, cell, NOZZLE_STEP);
        return;
    }
    if (!mop || !mop->gameObject().activeInHierarchy() || !mop->canDrag) {
        Lift();
        return;
    }
    const engine::Vector2 at = Flat(mop->transform().position());
    engine::Vector2 bubble;
    // The sign flips every ten frames. The 0.05 offset is taken from where the mop is now and
    // stays below MOP_STEP, so Steer doesn't shorten it.
    if (!FindBubble(at, bubble)) {
        // Nothing left to wipe: small strokes until a drag update finds it all wiped.
        bubble = at + engine::Vector2((++wiggle_ / 10) % 2 ? 0.05f : -0.05f, 0);
    }
    Steer(mop->transform(), mop->transform(), bubble, MOP_STEP);
}

}  // namespace bot
