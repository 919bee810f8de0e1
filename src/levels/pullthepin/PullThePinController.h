#pragma once
// Pull the pin: coloured balls must reach the mug. More than 95 % of them in
// the mug wins; a grey ball in the mug loses. Grey balls turn coloured by
// touching coloured ones, and then count too (the shown percentage can drop
// when one does). The first decisive ball settles the level.
#include <memory>
#include <utility>
#include <vector>

#include "game/LevelMission.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/render/Material.h"

namespace engine {
class Collider;
class TextMesh;
struct Gesture;
}  // namespace engine

class ColliderTrigger;
class PullThePinBall;

class PullThePinController : public LevelMission {
public:
    static constexpr float WIN_PERCENT = 95.0f;

    engine::Ref<engine::TextMesh> txtPercent;
    engine::Ref<ColliderTrigger> triggerBalls;
    engine::Ref<engine::GameObject> coloredBallsContainer;
    engine::Ref<engine::GameObject> emptyBallsContainer;
    std::vector<std::shared_ptr<engine::Material>> ballColors;
    int ballsHitMug = 0;
    // Each coloured ball by its collider, one entry per collider. A flat list
    // with room for every ball made at load: a grey ball turning coloured
    // mid-level takes no heap block, as a map's node would.
    std::vector<std::pair<const engine::Collider*, engine::Ref<PullThePinBall>>> coloredBallsDic;
    bool isCalledFinishLevel = false;
    int clIndex = 0;

    void Awake() override;
    // The entry of this collider in coloredBallsDic, or null.
    const engine::Ref<PullThePinBall>* ColoredBallOf(const engine::Collider* cl) const;
    // Adds the ball under its collider unless the collider is listed already.
    void AddColoredBall(PullThePinBall& ball);
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

    void HandleOn_BallAskToColor(PullThePinBall& ball);
    void HandleOn_BallTriggerMug(engine::Collider& cl);
    void HandleOn_TouchStart(const engine::Gesture& gesture);
    // Gives the coloured balls the colours in turn from clIndex: a design-time
    // tidy-up, never run while playing.
    void SetMat();

    // The coloured balls not yet counted in the mug.
    int ballsLeft() const { return static_cast<int>(coloredBallsDic.size()) - ballsHitMug; }

private:
    engine::Connection touchStartConn_;
    std::vector<PullThePinBall*> BallsUnder(const engine::Ref<engine::GameObject>& container) const;
};
