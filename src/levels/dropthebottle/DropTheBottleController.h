#pragma once
// Drop the bottle: bottles are handed out one at a time and slide in a lane
// above the table; any touch drops the one in play. Every bottle dropped wins
// the level; the third bottle on the floor loses it. A drop is followed by a
// second (real time) in which touches are ignored, then the next bottle.
#include <vector>

#include "game/LevelMission.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/tween/Tween.h"

namespace engine {
struct Gesture;
}

class BottleController;

class DropTheBottleController : public LevelMission {
public:
    static constexpr int LIVES = 3;
    static constexpr float NEXT_BOTTLE_DELAY = 1.0f;

    float margin = 1.5f;
    float moveSpeed = 2.0f;
    std::vector<engine::Ref<BottleController>> bottles;
    int bottleIndex = 0;
    engine::TweenHandle scheduleNextBottle;
    int lives = LIVES;
    bool isCalledFinishLevel = false;

    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

    void NextBottle();
    void HandleOn_BottleHitFloor();
    void HandleOn_TouchStart(const engine::Gesture& gesture);

    int bottleCount() const { return static_cast<int>(bottles.size()); }
    // The bottle sliding now, or null between bottles and after the last.
    BottleController* CurrentBottle() const;
    bool waitingForNextBottle() const { return scheduleNextBottle.IsActive(); }

private:
    void CollectBottles();
    engine::Connection touchStartConn_;
};
