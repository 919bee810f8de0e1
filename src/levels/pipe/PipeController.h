#pragma once
// Pipe: segments stand turned the wrong way; every tap turns one a quarter.
// Once every listed segment is correct the water runs through them in list
// order, the level moves to its presentation pose, a flower grows, and the
// level is won. There is no way to lose.
#include <vector>

#include "game/LevelMission.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/math/Math.h"

class Pipe;

class PipeController : public LevelMission {
public:
    static constexpr float WATER_STEP = 0.2f;
    static constexpr float POSE_TIME = 1.0f;
    static constexpr float POSE_WAIT = 0.5f;
    static constexpr float FLOWER_TIME = 1.0f;

    engine::Ref<engine::GameObject> winParticle;
    engine::Ref<engine::GameObject> flower;
    engine::Vector3 flowerEndPos{0, 0, 0};
    engine::Vector3 winAnimRotation{0, 0, 0};
    engine::Vector3 winAnimPosition{0, 0, 0};
    engine::Color pipeWithWaterColor{0.3f, 0.6f, 1, 1};
    std::vector<engine::Ref<Pipe>> pipes;

    void Awake() override;
    void Start() override;

    void OnPipeRotated();
    bool CheckWin() const;
    bool isWinning() const { return isWinning_; }

private:
    engine::Routine WinSequence();
    bool isWinning_ = false;
};
