/*
 * Turns each swipe into a run of the roller over the grid of the current wall. Awake checks the
 * fields and brings in the roller; a swipe then starts the MovePaintBrush routine, which paints
 * cell after cell until the next one is missing. After the run it tests the wall and either moves
 * on to the next or wins. sideIndex selects the wall, and movePaintBrushRoutine keeps other swipes
 * out during a run or a wall change.
 */
#include "levels/colorhouse/ColorHouseController.h"

#include "levels/colorhouse/ColorHousePaintable.h"
#include "levels/colorhouse/ColorHouseSide.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Gestures.h"
#include "platform/render/RenderTweens.h"
#include "platform/render/Renderer.h"
#include "platform/tween/Tween.h"

namespace {
// The roller is put exactly where a step or a wall change says: the grid is
// compared by exact equality, so a tween's last frame must not be trusted.
void Finish(const engine::TweenHandle& tween) {
    if (tween.IsActive()) tween.Kill(true);
}
}  // namespace

void ColorHouseController::Awake() {
    engine::Ref<ColorHouseController> self(this);
    swipeConn_ = engine::Gestures::Current().onSwipeEnd.Connect([self](const engine::Gesture& g) {
        if (self) self->HandleOn_SwipeEnd(g);
    });
    playable_ = CheckFields();
    // Past this point there is at least one wall, no entry is empty and the roller exists, which
    // the lines below rely on.
    if (!playable_) return;
    engine::Transform& brush = paintBrush->transform();
    const engine::Vector3 start = sides[0]->PaintBrushPosition;
    brush.SetLocalScale({0, 0, 0});
    brush.SetLocalPosition(start);
    // The start cell is painted once the roller has grown to full size. No run would paint it
    // otherwise unless the roller crossed it again, since a run begins with the neighbouring cell.
    engine::Tween::Scale(brush, 1.0f, BRUSH_SCALE_TIME).OnComplete([self, start] {
        if (self) self->PaintForPosition({start.x, start.y});
    });
}

bool ColorHouseController::CheckFields() {
    const std::string where = "ColorHouseController on " + gameObject().Path();
    // Written as a negation so that NaN is replaced as well; a plain "<= 0" would let it through.
    if (!(paintCellDuration > 0)) {
        engine::Log::Error(where + ", field 'paintCellDuration': " + std::to_string(paintCellDuration) +
                           " is not above 0; using 0.05");
        paintCellDuration = 0.05f;
    }
    if (rotateRoundsWhenWin < 0) {
        engine::Log::Error(where + ", field 'rotateRoundsWhenWin': " + std::to_string(rotateRoundsWhenWin) +
                           " is below 0; using 0");
        rotateRoundsWhenWin = 0;
    }
    // Logged without returning false: the walls can be painted without a house to turn, and the
    // wall change then just waits out the turn time.
    if (!rotateGo) engine::Log::Error(where + ", field 'rotateGo': no house to turn between walls");
    for (const auto& side : sides)
        if (!side) {
            engine::Log::Error(where + ", field 'sides': an entry names no ColorHouseSide");
            return false;
        }
    if (sides.empty()) {
        engine::Log::Error(where + ", field 'sides': no wall to paint");
        return false;
    }
    if (!paintBrush) {
        engine::Log::Error(where + ", field 'paintBrush': no roller to paint with");
        return false;
    }
    return true;
}

void ColorHouseController::Start() {
    // The walls collect their cells after this component woke, so their start cells are checked here.
    for (const auto& side : sides) {
        // Start also runs after CheckFields has refused the level, so entries may be empty here.
        if (!side) continue;
        bool found = false;
        for (const auto& cell : side->PaintablePositions)
            found = found || (cell && cell->X == side->PaintBrushPosition.x && cell->Y == side->PaintBrushPosition.y);
        if (!found)
            engine::Log::Error("ColorHouseSide on " + side->gameObject().Path() +
                               ", field 'PaintBrushPosition': the roller would start on no cell of the wall");
    }
}

void ColorHouseController::OnDisable() { swipeConn_.Disconnect(); }
void ColorHouseController::OnDestroy() { swipeConn_.Disconnect(); }

ColorHouseSide* ColorHouseController::CurrentSide() const {
    if (sideIndex < 0 || sideIndex >= static_cast<int>(sides.size())) return nullptr;
    return sides[static_cast<size_t>(sideIndex)].get();
}

void ColorHouseController::HandleOn_SwipeEnd(const engine::Gesture& gesture) {
    // Called ahead of the guards, so a swipe that moves nothing, such as a diagonal one, still
    // reaches StartLevel.
    StartLevel();
    // A swipe made during a run or a wall change is dropped, not queued.
    if (!playable_ || isWon_ || movePaintBrushRoutine.running()) return;
    engine::Vector3 direction{0, 0, 0};
    switch (gesture.swipe) {
        case engine::SwipeDirection::Left:
            direction = {-1, 0, 0};
            break;
        case engine::SwipeDirection::Right:
            direction = {1, 0, 0};
            break;
        case engine::SwipeDirection::Up:
            direction = {0, 1, 0};
            break;
        case engine::SwipeDirection::Down:
            direction = {0, -1, 0};
            break;
        default:
            return;  // diagonals and swipes too short to have a direction
    }
    movePaintBrushRoutine = StartRoutine(MovePaintBrush(direction));
}

void ColorHouseController::Paint(engine::GameObject& cell) {
    cell.SetName(ColorHousePaintable::COMPLETED);
    // The fade lasts as long as one roller step. Crossing a painted cell again sets the same name
    // and colour, so it needs no test.
    if (auto* renderer = cell.GetComponentInChildren<engine::Renderer>())
        RenderTweens::Color(*renderer, paintColor, paintCellDuration);
}

void ColorHouseController::PaintForPosition(engine::Vector2 pos) {
    ColorHouseSide* side = CurrentSide();
    if (!side) return;
    for (const auto& cell : side->PaintablePositions)
        if (cell && cell->X == pos.x && cell->Y == pos.y) Paint(cell->gameObject());
}

engine::Routine ColorHouseController::MovePaintBrush(engine::Vector3 direction) {
    ColorHouseSide* side = CurrentSide();
    engine::GameObject* brushObject = paintBrush.get();
    if (!side || !brushObject) co_return;
    engine::Transform& brush = brushObject->transform();
    // Only sideways runs turn the roller; the rotation after the loop sets it upright again for
    // both kinds.
    if (direction.x != 0) engine::Tween::LocalRotate(brush, {0, 0, SIDEWAYS}, paintCellDuration);
    while (true) {
        const engine::Vector3 at = brush.localPosition();
        const engine::Vector3 step{at.x + direction.x, at.y + direction.y, at.z};
        ColorHousePaintable* target = nullptr;
        // From (1,2) a swipe to the right looks for (2,2), then (3,2), and so on. The first
        // position without a cell ends the run with the roller on the last cell found, or where it
        // was if there is no neighbour at all.
        for (const auto& cell : side->PaintablePositions)
            if (cell && cell->X == step.x && cell->Y == step.y) {
                target = cell.get();
                break;
            }
        if (!target) break;
        Paint(target->gameObject());
        const engine::TweenHandle move =
            engine::Tween::LocalMove(brush, step, paintCellDuration).SetEase(engine::Ease::Linear);
        co_await engine::Wait::Seconds(paintCellDuration);
        Finish(move);
        // The next lookup uses ==, so a roller left at 2.9999 instead of 3 would find no cell and
        // stop in the middle of the wall.
        brush.SetLocalPosition(step);
    }
    engine::Tween::LocalRotate(brush, {0, 0, 0}, paintCellDuration);
    // Tested only after the run, so a wall whose last bare cell is painted midway still lets the
    // roller roll to the end.
    if (side->AllPainted()) {
        // With three walls, indices 0 and 1 lead to another wall and index 2 wins.
        if (sideIndex + 1 < static_cast<int>(sides.size())) {
            co_await engine::Wait::Seconds(WALL_PAUSE);
            // Must come before PaintForPosition below, which looks up its cells on the current
            // wall.
            ++sideIndex;
            ColorHouseSide* next = CurrentSide();
            const engine::TweenHandle shrink = engine::Tween::Scale(brush, 0.0f, BRUSH_SCALE_TIME);
            co_await engine::Wait::Seconds(BRUSH_SCALE_TIME);
            Finish(shrink);
            // Moved while its scale is 0, so the jump to the new start cell is not seen.
            brush.SetLocalPosition(next->PaintBrushPosition);
            if (engine::GameObject* house = rotateGo.get()) {
                const engine::TweenHandle turn =
                    engine::Tween::Rotate(house->transform(), next->Rotation, HOUSE_TURN_TIME);
                co_await engine::Wait::Seconds(HOUSE_TURN_TIME);
                Finish(turn);
            } else {
                // The same wait without a house keeps the timing of the wall change.
                co_await engine::Wait::Seconds(HOUSE_TURN_TIME);
            }
            engine::Tween::Scale(brush, 1.0f, BRUSH_SCALE_TIME);
            PaintForPosition({next->PaintBrushPosition.x, next->PaintBrushPosition.y});
        } else {
            FinishLevel(true);
            engine::Tween::Scale(brush, 0.0f, BRUSH_SCALE_TIME);
            swipeConn_.Disconnect();
        }
    }
    // Cleared last, so the next swipe is accepted only when the roller is in place.
    movePaintBrushRoutine = {};
}

void ColorHouseController::FinishLevel(bool isWin) {
    // Once won it stays won: a later call with false does not reopen the wall to swipes.
    isWon_ = isWon_ || isWin;
    LevelMission::FinishLevel(isWin);
    engine::GameObject* house = rotateGo.get();
    if (!house) return;
    // With 0 rounds the fast turns are left out and the slow spin starts at once.
    if (rotateRoundsWhenWin <= 0) {
        SpinSlowly();
        return;
    }
    engine::Ref<ColorHouseController> self(this);
    // Each loop adds a quarter turn to the one before, so 4 loops make one full turn. Linear
    // easing keeps the speed even across the joins.
    engine::Tween::Rotate(house->transform(), house->transform().eulerAngles() + engine::Vector3{0, 90, 0},
                          WIN_TURN_TIME)
        .SetEase(engine::Ease::Linear)
        .SetLoops(rotateRoundsWhenWin, engine::LoopType::Incremental)
        .OnComplete([self] {
            if (self) self->SpinSlowly();
        });
}

void ColorHouseController::SpinSlowly() {
    engine::GameObject* house = rotateGo.get();
    if (!house) return;
    // Starts from the angle the house has now, so it carries on from the fast turns without a
    // jump. The loop count of -1 repeats without end.
    engine::Tween::Rotate(house->transform(), house->transform().eulerAngles() + engine::Vector3{0, 90, 0},
                          SLOW_SPIN_TIME)
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1, engine::LoopType::Incremental);
}
