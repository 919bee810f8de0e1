#pragma once
// Color house: the player paints the walls of a house with a roller. A swipe
// (left, right, up, down) rolls it cell by cell for as long as the next cell
// exists, painting each; it stops at the wall's edge or at a gap. A wall
// painted all over turns the house to the next wall; the last one wins and
// the house spins. There is no way to lose.
#include <vector>

#include "game/LevelMission.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/math/Math.h"

namespace engine {
struct Gesture;
class Transform;
}  // namespace engine

class ColorHouseSide;

class ColorHouseController : public LevelMission {
public:
    static constexpr float BRUSH_SCALE_TIME = 0.3f;
    static constexpr float WALL_PAUSE = 0.15f;
    static constexpr float HOUSE_TURN_TIME = 0.5f;
    static constexpr float WIN_TURN_TIME = 0.3f;
    static constexpr float SLOW_SPIN_TIME = 10.0f;
    static constexpr float SIDEWAYS = -90.0f;

    float paintCellDuration = 0.05f;
    engine::Ref<engine::GameObject> paintBrush;
    engine::Color paintColor{1, 0.45f, 0.45f, 1};
    engine::Ref<engine::GameObject> rotateGo;
    int rotateRoundsWhenWin = 4;
    std::vector<engine::Ref<ColorHouseSide>> sides;
    int sideIndex = 0;
    engine::RoutineHandle movePaintBrushRoutine;

    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

    void HandleOn_SwipeEnd(const engine::Gesture& gesture);
    engine::Routine MovePaintBrush(engine::Vector3 direction);
    void PaintForPosition(engine::Vector2 pos);
    void FinishLevel(bool isWin) override;

    bool isRolling() const { return movePaintBrushRoutine.running(); }
    bool isWon() const { return isWon_; }
    ColorHouseSide* CurrentSide() const;

private:
    bool CheckFields();
    void Paint(engine::GameObject& cell);
    void SpinSlowly();
    engine::Connection swipeConn_;
    bool playable_ = false;
    bool isWon_ = false;
};
