/*
 * Watches the current bottle from LateUpdate, probes the ground beneath it with three downward
 * rays, and taps when it crosses from bad ground to good. A tap spans two updates: Tap presses,
 * and the next LateUpdate releases before it looks at anything else. The tapped bottle is
 * remembered so that it is not tapped again while its drop is awaited; if it is still current some
 * frames later, the tap counts as lost and the next screen point is used.
 */
#include "bot/DropTheBottleBot.h"

#include <algorithm>
#include <cmath>

#include "levels/dropthebottle/BottleController.h"
#include "levels/dropthebottle/DropTheBottleController.h"
#include "levels/shared/Tags.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/InputQueue.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace bot {

namespace {

struct Footprint {
    float radius = 0.25f;
    float bottom = 0;  // world y of the bottle's lowest point
};

// Takes the first collider found in the order cylinder, capsule, box, and treats it as upright. A
// capsule of height 1.2 at scale 0.5 with its centre at y 2 has its bottom at 2 - 0.3 = 1.7.
// Without a collider the default radius and half a unit below the position serve.
Footprint FootprintOf(const BottleController& bottle) {
    const engine::Transform& t = bottle.transform();
    const engine::Vector3 scale = t.lossyScale();
    Footprint f;
    if (auto* c = bottle.gameObject().GetComponentInChildren<engine::CylinderCollider>()) {
        f.radius = c->radius * std::abs(scale.x);
        f.bottom = c->transform().TransformPoint(c->center).y - 0.5f * c->height * std::abs(scale.y);
    } else if (auto* c = bottle.gameObject().GetComponentInChildren<engine::CapsuleCollider>()) {
        f.radius = c->radius * std::abs(scale.x);
        f.bottom = c->transform().TransformPoint(c->center).y - 0.5f * c->height * std::abs(scale.y);
    } else if (auto* c = bottle.gameObject().GetComponentInChildren<engine::BoxCollider>()) {
        f.radius = 0.5f * c->size.x * std::abs(scale.x);
        f.bottom = c->transform().TransformPoint(c->center).y - 0.5f * c->size.y * std::abs(scale.y);
    } else {
        f.bottom = t.position().y - 0.5f;
    }
    return f;
}

// What a falling bottle would first meet below `origin` (just under it, so
// never the bottle itself). A single cast: the bot adds no allocation to a frame.
std::optional<engine::RaycastHit> FirstHitBelow(const engine::Vector3& origin) {
    return engine::Physics::Raycast(origin, {0, -1, 0}, 50.0f, engine::Physics::kDefaultRaycastLayers,
                                    engine::QueryTriggerInteraction::Ignore);
}

bool IsTableTop(const engine::RaycastHit& hit) {
    const engine::GameObject* object = hit.gameObject.get();
    if (!object || object->CompareTag(Tags::Floor) || object->CompareTag(Tags::Obstacle)) return false;
    if (object->GetComponentInParent<BottleController>()) return false;  // another bottle is standing there
    // For a unit normal this allows a tilt of up to about 26 degrees.
    return hit.normal.y > 0.9f;
}

}  // namespace

bool DropTheBottleBot::OverLandingZone(const BottleController& bottle, float x) {
    const Footprint f = FootprintOf(bottle);
    const float reach = f.radius + SIDE_CLEARANCE;
    const engine::Vector3 centre = bottle.transform().position();
    float height = 0;
    for (int i = 0; i < 3; ++i) {
        const float dx = (i - 1) * reach;
        // The rays go down at the left edge, middle and right edge of the widened footprint, along
        // x only. With the default radius they are 0.3 apart.
        const auto hit = FirstHitBelow({x + dx, f.bottom - 0.02f, centre.z});
        if (!hit || !IsTableTop(*hit)) return false;
        // All three on one level: not straddling a step or the rim of something.
        if (i > 0 && std::abs(hit->point.y - height) > 0.05f) return false;
        // Each ray is compared with its neighbour: heights 1.00, 1.04 and 1.08 pass, 1.00 followed
        // by 1.06 does not.
        height = hit->point.y;
    }
    return true;
}

void DropTheBottleBot::Play(LevelMission& mission) { level = dynamic_cast<DropTheBottleController*>(&mission); }

void DropTheBottleBot::Tap() {
    engine::InputQueue::Current().Press(kTapPoints[tapPoint_]);
    releasePending_ = true;
    tappedBottle_ = watched_;
    framesSinceTap_ = 0;
    ++taps_;
}

void DropTheBottleBot::NextTapPoint() { tapPoint_ = (tapPoint_ + 1) % kTapPoints.size(); }

void DropTheBottleBot::LateUpdate() {
    // Handled ahead of the level checks, so the finger is lifted even if the bottle or the level
    // has gone. The tap point cannot change in between, so press and release match.
    if (releasePending_) {
        engine::InputQueue::Current().Release(kTapPoints[tapPoint_]);
        releasePending_ = false;
        return;
    }
    DropTheBottleController* mission = level.get();
    BottleController* bottle = mission && mission->isActiveAndEnabled() ? mission->CurrentBottle() : nullptr;
    if (!bottle) {
        // Losing sight of the bottle also restarts its patience clock when one is next seen.
        watched_.reset();
        return;
    }
    // The update that releases does not count, so the tap is given up in the fifth update after
    // the press.
    if (tappedBottle_ == bottle && ++framesSinceTap_ > 3) {
        // The tap never reached the level: something on screen took it.
        NextTapPoint();
        tappedBottle_.reset();
    }
    if (tappedBottle_ == bottle) return;  // its drop is on the way
    if (!(watched_ == bottle)) {
        watched_ = bottle;
        watchedFor_ = 0;
        wasOverZone_ = true;
        lastDirection_ = bottle->MoveDirection;
    }
    // Unscaled time keeps both limits in real seconds if the game slows or pauses its clock.
    watchedFor_ += engine::Time::unscaledDeltaTime();
    const bool overZone = OverLandingZone(*bottle, bottle->transform().position().x);
    // A change of direction since the last update rules out an entry, so a bottle that has just
    // turned back waits for another crossing or for its patience to run out.
    const bool enteredZone = overZone && !wasOverZone_ && bottle->MoveDirection == lastDirection_;
    wasOverZone_ = overZone;
    lastDirection_ = bottle->MoveDirection;
    if (enteredZone || (overZone && watchedFor_ > PATIENCE) || watchedFor_ > GIVE_UP) Tap();
}

}  // namespace bot
