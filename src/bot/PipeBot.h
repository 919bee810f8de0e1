#pragma once
// Plays a Pipe level the way a player does: it taps a listed segment that
// does not fit yet, waits for the turn to end, looks again, and keeps
// tapping that segment until it fits, then moves on to the next one. A
// board that fits from the start is only won by a turn, so it turns one
// segment round until it fits again. A tap that starts no turn was taken by
// something in front (the start overlay): that segment waits its turn and
// another one is tried.
#include <vector>

#include "bot/LevelBot.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"

class Pipe;
class PipeController;

namespace bot {

class PipeBot : public LevelBot {
public:
    static constexpr int FRAMES_TO_START_TURN = 4;

    engine::Ref<PipeController> level;

    void Play(LevelMission& mission) override;
    void Stop() override;
    void LateUpdate() override;

    int taps() const { return taps_; }

private:
    Pipe* Choose() const;
    void Tap(Pipe& pipe);

    engine::Vector2 pressedAt_{0, 0};
    bool releasePending_ = false;
    engine::Ref<Pipe> tapped_;
    int framesSinceTap_ = 0;
    bool turnSeen_ = false;
    std::vector<engine::Ref<Pipe>> blocked_;  // taps on these were taken in front of them
    int taps_ = 0;
};

}  // namespace bot
