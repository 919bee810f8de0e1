#pragma once
// Perfect: a room whose things stand slightly off; each tap puts one back.
// When every listed thing is in place they bounce one after another and the
// level is won. There is no way to lose.
#include <vector>

#include "game/LevelMission.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

class PerfectItem;

class PerfectController : public LevelMission {
public:
    static constexpr float WIN_DELAY = 0.2f;

    std::vector<engine::Ref<PerfectItem>> items;
    float winAnimDuration = 0.2f;

    void Awake() override;
    void Start() override;

    void OnCorrected();
    bool CheckWin() const;
    bool isWinning() const { return isWinning_; }

private:
    engine::Routine WinAnimation();
    bool isWinning_ = false;
};
