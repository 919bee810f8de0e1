#pragma once
// Plays a Get the girl level as a player would: it taps pins (through the
// input queue, at the pin on screen) one after another with a pause between
// taps, and learns from a lost attempt. Its first guess pulls first the pins
// that hold a ball up (a ball may be needed for an enemy before the way is
// opened), the others after, locked pins last; each retry of the same level
// takes the next order, and when every order has failed, other pauses.
#include <map>
#include <string>
#include <vector>

#include "bot/LevelBot.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"

class GetTheGirlController;
class GetTheGirlPin;

namespace bot {

class GetTheGirlLevelBot : public LevelBot {
public:
    static constexpr float FIRST_TAP_DELAY = 0.6f;  // the characters turn to face their way first
    static constexpr float LOCKED_PATIENCE = 3.0f;  // seconds a locked pin's turn waits for it to open
    static constexpr float PAUSES[] = {2.5f, 0.8f, 5.0f};

    engine::Ref<GetTheGirlController> level;

    void Play(LevelMission& mission) override;
    void Stop() override;
    void LateUpdate() override;

    int taps() const { return taps_; }
    // Attempts begun at the level of this name (the one in play counts).
    int attempts(const std::string& levelName) const;
    // Where a finger would touch the pin: its collider's centre on screen.
    static engine::Vector2 ScreenPointOf(const GetTheGirlPin& pin);

private:
    void MakePlan(int attempt);
    void Tap(engine::Vector2 point);

    std::map<std::string, int> attempts_;
    std::vector<engine::Ref<GetTheGirlPin>> plan_;
    size_t next_ = 0;
    float pause_ = PAUSES[0];
    float waited_ = 0;
    float lockedFor_ = 0;
    bool releasePending_ = false;
    engine::Vector2 pressed_{0, 0};
    int taps_ = 0;
    engine::Ref<GetTheGirlPin> tapped_;
    int framesSinceTap_ = 0;
    int retries_ = 0;
};

}  // namespace bot
