/*
 * Plans a zigzag of world points over the dust and feeds it to the input queue one point per
 * frame, as a press followed by moves. PlanPass builds the path from the brush size and the dust's
 * rectangle; LateUpdate walks it, lifts the finger at its end, pauses and asks for another pass.
 * This repeats until the level finishes or Stop is called.
 */
#include "bot/MaskingBot.h"

#include <algorithm>
#include <cmath>

#include "levels/masking/CameraMasking.h"
#include "levels/masking/MaskingLevelController.h"
#include "platform/core/GameObject.h"
#include "platform/input/InputQueue.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"

namespace bot {

// The emptied path makes LateUpdate plan a first pass, and zero passes_ gives that pass no row
// offset.
void MaskingBot::Play(LevelMission& mission) {
    level = dynamic_cast<MaskingLevelController*>(&mission);
    path_.clear();
    next_ = 0;
    passes_ = 0;
    pauseFrames_ = 0;
}

void MaskingBot::Stop() {
    if (down_) engine::InputQueue::Current().Release(pointer_);
    down_ = false;
    level.reset();
}

// Leaves the path empty when there is no masking object or a size is not positive; LateUpdate then
// tries again next frame.
void MaskingBot::PlanPass() {
    path_.clear();
    next_ = 0;
    const CameraMasking* masking = level ? level->masking.get() : nullptr;
    if (!masking) return;
    const ScreenRectValue r = masking->ScreenRect;
    const engine::Vector2 brush = masking->brushPixels();
    if (r.width <= 0 || r.height <= 0 || brush.x <= 0 || brush.y <= 0) return;
    // Scales the brush from canvas pixels to the rectangle's units: a brush a tenth of the canvas
    // wide covers a tenth of its width.
    const float stampW = brush.x / CameraMasking::CANVAS_WIDTH * r.width;
    const float stampH = brush.y / CameraMasking::CANVAS_HEIGHT * r.height;
    const float z = masking->dustRenderer() ? masking->dustRenderer()->bounds().center.z : 0;
    // The floors matter: a zero row step would keep the loops below from ending, and a zero step
    // would divide by zero.
    const float rowStep = std::max(ROW_SPACING * stampH, 1e-3f);
    const float step = std::max(STEP * stampW, 1e-3f);
    // Every other pass runs half a row lower, over the seams of the one before.
    const float offset = (passes_ % 2) ? 0.5f * rowStep : 0;
    const float inset = 0.02f * std::min(r.width, r.height);
    // One block for the whole pass, kept for the next (the rows are counted as the loop below steps them).
    const int n = std::max(1, int(std::ceil((r.width - 2 * inset) / step)));
    size_t rows = 0;
    for (float y = r.y + r.height - inset - offset; y > r.y; y -= rowStep) ++rows;
    // Room for one row more: the half-row offset of the next pass may add one.
    path_.reserve((rows + 1) * size_t(n + 1));
    bool leftToRight = true;
    for (float y = r.y + r.height - inset - offset; y > r.y; y -= rowStep) {
        // Lifts a last row that falls within the bottom inset: with the bottom at 0 and an inset
        // of 0.1, a row at 0.05 is drawn at 0.1.
        const float yy = std::max(y, r.y + inset);
        for (int i = 0; i <= n; ++i) {
            const float t = float(i) / float(n);
            // Alternating direction starts each row on the side where the last one ended, so the
            // finger does not jump across the dust.
            const float x = r.x + inset + (leftToRight ? t : 1 - t) * (r.width - 2 * inset);
            path_.emplace_back(x, yy, z);
        }
        leftToRight = !leftToRight;
    }
    ++passes_;
}

void MaskingBot::LateUpdate() {
    MaskingLevelController* mission = level.get();
    engine::InputQueue& input = engine::InputQueue::Current();
    // The path and next_ are kept, so if the level becomes ready again the drag resumes with a
    // press at the next point.
    if (!mission || !mission->isActiveAndEnabled() || mission->isCalledFinishLevel || !mission->masking ||
        !mission->masking->ready()) {
        if (down_) input.Release(pointer_);
        down_ = false;
        return;
    }
    if (pauseFrames_ > 0) {
        --pauseFrames_;
        return;
    }
    // The end of a pass takes two visits: the first lifts the finger and starts the pause, the
    // second, with the finger up, plans the next pass.
    if (next_ >= path_.size()) {
        if (down_) {
            input.Release(pointer_);
            down_ = false;
            pauseFrames_ = 5;  // the last stamps are counted; look again before another pass
            return;
        }
        PlanPass();
        if (path_.empty()) return;
    }
    const auto* camera = mission->masking->GetComponent<engine::Camera>();
    // Returns before next_ advances, so no point is skipped.
    if (!camera) return;
    const engine::Vector3 screen = camera->WorldToScreenPoint(path_[next_++]);
    pointer_ = {screen.x, screen.y};
    if (!down_) {
        input.Press(pointer_);
        down_ = true;
    } else {
        input.Move(pointer_);
    }
}

}  // namespace bot
