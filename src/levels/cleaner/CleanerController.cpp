/*
 * Steers a cleaner by dragging and decides the level. Gesture events set the body's velocity and
 * now and then start a turn of the model, while the dirt and bomb pieces report through callbacks
 * wired in Awake. Each piece of dirt raises the progress; the last one wins, a bomb loses.
 * isPlaying is shared by all these paths: whichever result comes first clears it, which stops the
 * steering and blocks the other result.
 */
#include "levels/cleaner/CleanerController.h"

#include <algorithm>
#include <cmath>

#include "levels/cleaner/CleanerObstacle.h"
#include "levels/shared/BoomObstacle.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Gestures.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/Tween.h"
#include "screens/GameScene.h"

void CleanerController::Awake() {
    engine::Ref<CleanerController> self(this);
    for (CleanerObstacle* dirt : gameObject().GetComponentsInChildren<CleanerObstacle>(true)) {
        obstacles.emplace_back(dirt);
        // Assigning replaces a listener set earlier; the piece holds one callback, not a list.
        dirt->OnZonePlayer = [self] {
            if (self) self->HandleOn_ObstacleCollected();
        };
    }
    for (BoomObstacle* boom : gameObject().GetComponentsInChildren<BoomObstacle>(true)) {
        booms.emplace_back(boom);
        boom->OnHitedBoom = [self] {
            if (self) self->HandleOn_HitBoom();
        };
    }
    isPlaying = true;
}

// A drag may begin anywhere, also where nothing can be picked: the gesture
// layer calls such a touch a swipe, and the cleaner follows it all the same.
// Listening only while enabled keeps a level that was put away (it lingers,
// inactive, for a few seconds) from steering or starting anything.
void CleanerController::OnEnable() {
    engine::Gestures& gestures = engine::Gestures::Current();
    // OnDisable always comes before the end, so the bare pointer never
    // outlives the connection; a small, plain capture also lets the gesture
    // layer copy its listeners without touching the heap.
    gestureConns_ = {gestures.onDragStart.Connect([this](const engine::Gesture& g) { HandleOn_DragStart(g); }),
                     gestures.onDrag.Connect([this](const engine::Gesture& g) { HandleOn_Drag(g); }),
                     gestures.onDragEnd.Connect([this](const engine::Gesture& g) { HandleOn_DragEnd(g); }),
                     gestures.onSwipeStart.Connect([this](const engine::Gesture& g) { HandleOn_DragStart(g); }),
                     gestures.onSwipe.Connect([this](const engine::Gesture& g) { HandleOn_Drag(g); }),
                     gestures.onSwipeEnd.Connect([this](const engine::Gesture& g) { HandleOn_DragEnd(g); })};
}

void CleanerController::OnDisable() {
    for (auto& c : gestureConns_) c.Disconnect();
}

// Missing references are logged but do not stop the level, so the later code checks cleaner and
// cleanerChild before each use.
void CleanerController::Start() {
    const std::string where = "CleanerController on " + gameObject().Path();
    if (!cleaner) engine::Log::Error(where + ": field 'cleaner' names no Rigidbody; the cleaner cannot move");
    if (!cleanerChild) engine::Log::Error(where + ": field 'cleanerChild' names no model; the cleaner will not turn");
    if (obstacles.empty())
        engine::Log::Error(where + ": no CleanerObstacle under the level; it cannot be won by cleaning");
    // The depth the drag handler restores; it has to be read before the cleaner first moves.
    if (cleaner) originLocalZ = cleaner->transform().localPosition().z;
    if (auto* hud = GameScene::SharedInstance.get()) hud->ShowLevelProgress(true);
}

// Angle in degrees from straight up to the drag direction, positive to the left: (0, 5) gives 0,
// (10, 0) gives -90, (-10, 0) gives 90 and (0, -5) gives 180. A drag too short to have a direction
// gives 0.
float CleanerController::SignedTurn(engine::Vector2 delta) {
    const float length = std::sqrt(delta.x * delta.x + delta.y * delta.y);
    if (length <= 1e-6f) return 0;
    // Rounding can push the quotient just past 1, where acos would return NaN.
    const float cosine = std::clamp(delta.y / length, -1.0f, 1.0f);
    const float angle = std::acos(cosine) * 180.0f / 3.14159265358979f;
    return delta.x > 0 ? -angle : angle;
}

void CleanerController::HandleOn_DragStart(const engine::Gesture& gesture) {
    lastPosition = gesture.position;
    // Runs at the start of each drag, not just the first, so StartLevel must cope with repeated
    // calls.
    StartLevel();
}

void CleanerController::HandleOn_Drag(const engine::Gesture& gesture) {
    if (!isPlaying) return;
    const engine::Vector2 delta = gesture.position - lastPosition;
    // One turn at a time: drags during a running tween still move the cleaner but start no second
    // turn. The flag falls when the tween completes.
    if (!isRotating && cleanerChild) {
        const float turn = SignedTurn(delta);
        if (std::abs(turn) > MIN_TURN_DEGREES) {
            isRotating = true;
            engine::Ref<CleanerController> self(this);
            engine::Tween::LocalRotate(*cleanerChild, {0, 0, turn}, TURN_TIME).OnComplete([self] {
                if (self) self->isRotating = false;
            });
        }
    }
    // Updated after the turn has used the old value, and also while a turn is running, so the next
    // turn follows the latest stretch of the drag rather than the whole of it.
    lastPosition = gesture.position;
    if (engine::Rigidbody* body = cleaner.get()) {
        body->velocity = {VELOCITY_PER_PIXEL * gesture.deltaPosition.x, VELOCITY_PER_PIXEL * gesture.deltaPosition.y,
                          0};
        engine::Transform& t = body->transform();
        engine::Vector3 local = t.localPosition();
        // Puts the cleaner back at its starting depth if it has drifted, and leaves the transform
        // alone otherwise.
        if (local.z != originLocalZ) {
            local.z = originLocalZ;
            t.SetLocalPosition(local);
        }
    }
}

void CleanerController::HandleOn_DragEnd(const engine::Gesture&) { StopCleaner(); }

// The velocity set by the last drag event would otherwise stay on the body after the finger lifts
// or the level is decided.
void CleanerController::StopCleaner() {
    if (engine::Rigidbody* body = cleaner.get()) body->velocity = {0, 0, 0};
}

// Dirt collected after a bomb still counts and moves the progress bar, but the isPlaying check
// keeps it from winning. With 10 pieces the ninth returns early and the tenth goes on to finish
// the level.
void CleanerController::HandleOn_ObstacleCollected() {
    ++collectedObstacles;
    GameScene* hud = GameScene::SharedInstance.get();
    if (hud) hud->SetLevelProgress(static_cast<float>(collectedObstacles), static_cast<float>(obstacleCount()));
    if (collectedObstacles < obstacleCount() || !isPlaying) return;
    if (hud) hud->ShowLevelProgress(false);
    isPlaying = false;
    StopCleaner();
    FinishLevel(true);
}

void CleanerController::HandleOn_HitBoom() {
    if (!isPlaying) return;
    // Cleared before the listener is told, so a second bomb, or the last piece of dirt, reports no
    // further result.
    isPlaying = false;
    StopCleaner();
    if (OnFinishLevel) OnFinishLevel(false);
}
