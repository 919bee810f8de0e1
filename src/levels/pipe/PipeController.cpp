/*
 * Listens to the listed pipes and plays the ending once all of them are correct. Each finished
 * turn arrives through OnPipeRotated, which starts the level and checks the list; the first
 * success sets isWinning_, locks the pipes and hands over to WinSequence. That routine recolours
 * the pipes, poses the level, grows the flower and finally calls FinishLevel.
 */
#include "levels/pipe/PipeController.h"

#include "levels/pipe/Pipe.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/tween/Tween.h"

void PipeController::Awake() {
    engine::Ref<PipeController> self(this);
    for (auto& pipe : pipes)
        if (pipe)
            pipe->OnPipeRotated = [self] {
                if (self) self->OnPipeRotated();
            };
    // Hidden here so that switching it on in WinSequence is what makes it appear.
    if (winParticle) winParticle->SetActive(false);
}

void PipeController::Start() {
    const std::string where = "PipeController on " + gameObject().Path();
    if (pipes.empty()) engine::Log::Error(where + ", field 'pipes': no segment listed, nothing to solve");
    if (!flower) engine::Log::Error(where + ", field 'flower': no flower to grow at the win");
}

bool PipeController::CheckWin() const {
    // Null entries are passed over.
    for (const auto& pipe : pipes)
        if (pipe && !pipe->IsCorrect) return false;
    return true;
}

void PipeController::OnPipeRotated() {
    StartLevel();
    if (isWinning_ || !CheckWin()) return;
    isWinning_ = true;
    // Without the lock, a tap during the ending could turn a pipe out of its solved position.
    for (auto& pipe : pipes)
        if (pipe) pipe->Lock();
    StartRoutine(WinSequence());
}

engine::Routine PipeController::WinSequence() {
    for (auto& pipe : pipes) {
        if (pipe) pipe->ChangeColor(pipeWithWaterColor, WATER_STEP);
        // The wait also runs for a null entry, so five entries take 1 s in total.
        co_await engine::Wait::Seconds(WATER_STEP);
    }
    if (winParticle) winParticle->SetActive(true);
    engine::Tween::LocalMove(transform(), winAnimPosition, POSE_TIME);
    engine::Tween::LocalRotate(transform(), winAnimRotation, POSE_TIME);
    // POSE_WAIT is half of POSE_TIME, so the flower starts growing while the level is still
    // moving.
    co_await engine::Wait::Seconds(POSE_WAIT);
    if (engine::GameObject* f = flower.get()) {
        // The authored scale is read before it is zeroed, as it is the size the flower grows back
        // to.
        const engine::Vector3 size = f->transform().localScale();
        f->transform().SetLocalScale({0, 0, 0});
        engine::Tween::Scale(f->transform(), size, FLOWER_TIME);
        engine::Tween::LocalMove(f->transform(), flowerEndPos, FLOWER_TIME);
    }
    // Waited even without a flower. With five pipes the level finishes after 1 + 0.5 + 1 = 2.5 s.
    co_await engine::Wait::Seconds(FLOWER_TIME);
    FinishLevel(true);
}
