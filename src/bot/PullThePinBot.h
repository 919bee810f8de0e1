#pragma once
// Plays a Pull the pin level as a player would: it drags pins out one at a
// time (press on the pin, move the finger out along the way the pin may go,
// let go, take a new hold when the screen's edge stops the finger), and waits
// for the balls to settle before the next.
// The first guess pulls the highest pin first (balls above must meet the
// grey ones below before those fall); each retry of the same level after a
// loss takes the next order of the pins.
#include <map>
#include <string>
#include <vector>

#include "bot/LevelBot.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"

class PullThePinBall;
class PullThePinController;
class PullThePinDragable;

namespace bot {

class PullThePinBot : public LevelBot {
public:
    static constexpr float FIRST_DRAG_DELAY = 0.5f;
    static constexpr float MIN_PAUSE = 0.8f;  // after a pull, before the next
    static constexpr float MAX_PAUSE = 5.0f;  // balls still moving after this much: pull anyway
    static constexpr float SETTLED_SPEED = 0.3f;
    static constexpr float FINGER_STEP = 24.0f;  // pixels per frame
    static constexpr float REGRAB_PAUSE = 0.15f;
    static constexpr int MAX_TRIES = 8;

    engine::Ref<PullThePinController> level;

    void Play(LevelMission& mission) override;
    void Stop() override;
    void LateUpdate() override;

    int drags() const { return drags_; }
    int attempts(const std::string& levelName) const;

    // Which way the bot pulls a pin: a unit step along x or y, or zero for a
    // pin that cannot move. Free axes pull away from the balls.
    static engine::Vector3 PullDirection(const PullThePinDragable& pin, const engine::Vector3& ballsCentre);

private:
    enum class Phase { Waiting, Dragging };
    void MakePlan(int attempt);
    bool Settled();
    void BeginDrag(PullThePinDragable& pin);

    std::map<std::string, int> attempts_;
    std::vector<engine::Ref<PullThePinDragable>> plan_;
    std::vector<engine::Ref<PullThePinBall>> balls_;
    size_t next_ = 0;
    Phase phase_ = Phase::Waiting;
    float waited_ = 0;
    float calmFor_ = 0;
    engine::Vector2 finger_{0, 0}, target_{0, 0};
    bool pressed_ = false;
    engine::Vector3 pinOrigin_{0.0f};  // where the pin was before this pull
    float pullLength_ = 0;
    int tries_ = 0;
    int drags_ = 0;
};

}  // namespace bot
