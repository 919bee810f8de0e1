#pragma once
// Plays a Masked views level as a player does: it drags a finger (through
// the input queue) over the dust in rows close enough for the brush to leave
// no gaps, one stamp's worth of travel per frame, and goes over it again,
// offset by half a row, until the level is won.
#include <vector>

#include "bot/LevelBot.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"

class MaskingLevelController;

namespace bot {

class MaskingBot : public LevelBot {
public:
    static constexpr float ROW_SPACING = 0.6f;  // of the stamp's height
    static constexpr float STEP = 0.35f;        // of the stamp's width, per frame

    engine::Ref<MaskingLevelController> level;

    void Play(LevelMission& mission) override;
    void Stop() override;
    void LateUpdate() override;

    int passes() const { return passes_; }

private:
    void PlanPass();

    std::vector<engine::Vector3> path_;  // world points on the dust's plane, one per frame
    size_t next_ = 0;
    bool down_ = false;
    engine::Vector2 pointer_{0, 0};
    int passes_ = 0;
    int pauseFrames_ = 0;
};

}  // namespace bot
