#pragma once
// Cleaner: the player steers a vacuum cleaner over a floor by dragging
// anywhere on the screen. The cleaner's body takes half the finger's motion
// per drag update (pixels) as its velocity, and its model turns to face the
// drag. Every dirt object it sucks in moves the HUD's progress bar; the last
// one wins. Touching a boom loses. Only the first result counts.
#include <array>
#include <vector>

#include "game/LevelMission.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"

namespace engine {
struct Gesture;
class Rigidbody;
class Transform;
}  // namespace engine

class BoomObstacle;
class CleanerObstacle;

class CleanerController : public LevelMission {
public:
    static constexpr float VELOCITY_PER_PIXEL = 0.5f;
    static constexpr float MIN_TURN_DEGREES = 10.0f;
    static constexpr float TURN_TIME = 0.1f;

    engine::Ref<engine::Transform> cleanerChild;
    engine::Ref<engine::Rigidbody> cleaner;

    engine::Vector2 lastPosition{0, 0};
    bool isRotating = false;
    float originLocalZ = 0;
    int collectedObstacles = 0;
    bool isPlaying = false;
    std::vector<engine::Ref<CleanerObstacle>> obstacles;
    std::vector<engine::Ref<BoomObstacle>> booms;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

    void HandleOn_DragStart(const engine::Gesture& gesture);
    void HandleOn_Drag(const engine::Gesture& gesture);
    void HandleOn_DragEnd(const engine::Gesture& gesture);
    void HandleOn_ObstacleCollected();
    void HandleOn_HitBoom();

    // The model's turn for a drag moving by `delta` on screen: minus the angle
    // from screen up when the motion leans right, plus it otherwise.
    static float SignedTurn(engine::Vector2 delta);

    int obstacleCount() const { return static_cast<int>(obstacles.size()); }

private:
    void StopCleaner();
    std::array<engine::Connection, 6> gestureConns_;
};
