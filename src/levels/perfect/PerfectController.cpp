/*
 * Turns the reports of single items into a win. Awake hooks OnCorrected into each listed item;
 * every report starts the level and tests the whole list, and the first test that passes locks the
 * items and runs WinAnimation, which ends in FinishLevel.
 */
#include "levels/perfect/PerfectController.h"

#include "levels/perfect/PerfectItem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

void PerfectController::Awake() {
    engine::Ref<PerfectController> self(this);
    for (auto& item : items)
        if (item)
            item->OnCorrected = [self] {
                if (self) self->OnCorrected();
            };
    // Written as a negated comparison so that NaN is caught along with negative values.
    if (!(winAnimDuration >= 0)) {
        engine::Log::Error("PerfectController on " + gameObject().Path() +
                           ", field 'winAnimDuration': " + std::to_string(winAnimDuration) + " is below 0; using 0.2");
        winAnimDuration = 0.2f;
    }
}

void PerfectController::Start() {
    if (items.empty())
        engine::Log::Error("PerfectController on " + gameObject().Path() +
                           ", field 'items': no item listed, nothing to fix");
}

bool PerfectController::CheckWin() const {
    // Null entries don't block the win.
    for (const auto& item : items)
        if (item && !item->IsCorrect) return false;
    return true;
}

void PerfectController::OnCorrected() {
    StartLevel();
    if (isWinning_ || !CheckWin()) return;
    isWinning_ = true;
    // Locked before the bounce, so a tap can't start a slide that fights the win tween.
    for (auto& item : items)
        if (item) item->Lock();
    StartRoutine(WinAnimation());
}

engine::Routine PerfectController::WinAnimation() {
    co_await engine::Wait::Seconds(WIN_DELAY);
    for (auto& item : items) {
        if (item) item->WinAnim(winAnimDuration);
        // Bounces start half a duration apart: at 0.2 s each, three items start at 0.2, 0.3 and
        // 0.4 s. A null entry still takes its turn.
        co_await engine::Wait::Seconds(winAnimDuration * 0.5f);
    }
    FinishLevel(true);
}
