#pragma once
// Get the girl: the level is won when a player character touches another
// (the hero reaches the girl) and lost when an enemy reaches one. The first
// such contact decides; the result follows 1 s later in real time while the
// characters play their poses.
#include <vector>

#include "game/LevelMission.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/tween/Tween.h"

namespace engine {
struct Gesture;
}

class GetTheGirlPlayer;
class GetTheGirlBot;

class GetTheGirlController : public LevelMission {
public:
    static constexpr float RESULT_DELAY = 1.0f;

    std::vector<engine::Ref<GetTheGirlPlayer>> players;
    std::vector<engine::Ref<GetTheGirlBot>> bots;
    bool isCallFinished = false;

    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

    void HandleOn_PlayerHited();
    void HandleOn_BotHitPlayer(GetTheGirlPlayer* player);
    void HandleOn_TouchStart(const engine::Gesture& gesture);

private:
    void Report(bool isWin);
    engine::Connection touchStartConn_;
    engine::TweenHandle result_;
};
