/*
 * Steps a small state machine once per LateUpdate and feeds presses and releases to the shared
 * input queue. Choose finds an x to cut at, then either presses mid-screen, which starts Holding,
 * or taps the slider at the value meant to bring the knife there, which starts Sliding. When a
 * slide has settled, the gap between knife and target corrects the value of the next tap. Holding
 * follows the knife's cut counter and goes back to Choose when the next cut is unwanted.
 */
#include "bot/KnifeBot.h"

#include <algorithm>
#include <cmath>

#include "levels/knife/KnifeController.h"
#include "levels/knife/KnifeLevelController.h"
#include "levels/knife/KnifeSlice.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/InputQueue.h"
#include "platform/render/Screen.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"

namespace bot {

namespace {
constexpr float kOnTarget = 0.04f;  // world units between the knife and where it should be
// Counting starts after the frame that lifts the tap; at 60 frames a second it makes 0.2 s.
constexpr int kSettleFrames = 12;   // a slide's tween starts next frame and lasts 0.1 s
}  // namespace

// A mission of another type leaves level null, and LateUpdate then does nothing with it. The -1
// lies outside the slider's 0 to 1, so the first tap cannot look like a repeat.
void KnifeBot::Play(LevelMission& mission) {
    level = dynamic_cast<KnifeLevelController*>(&mission);
    phase_ = Phase::Choose;
    valueBias_ = 0;
    lastTapped_ = -1;
}

void KnifeBot::Stop() {
    if (pointerDown_) Release();
    level.reset();
}

void KnifeBot::Release() {
    engine::InputQueue::Current().Release(pointer_);
    pointerDown_ = false;
}

// The finger test comes first and overrules any slice under x.
bool KnifeBot::WorthCutting(float x) const {
    const KnifeLevelController* mission = level.get();
    if (!mission || mission->OverFinger(x)) return false;
    for (const auto& slice : mission->slices)
        if (slice && !slice->isCut && slice->mustCut && slice->Covers(x)) return true;
    return false;
}

// Needs a live level, which LateUpdate has checked. On false, x holds the -1e9 start value and
// must not be used. A slice from 2 to 4 is tried at 3.0, 2.7, 3.3, 2.4 and 3.6; with a finger over
// the first two, it offers 3.3.
bool KnifeBot::ChooseTarget(float& x) const {
    const KnifeLevelController* mission = level.get();
    float best = -1e9f;
    bool found = false;
    for (const auto& slice : mission->slices) {
        if (!slice || slice->isCut || !slice->mustCut) continue;
        const engine::Bounds b = slice->WorldBounds();
        // Try points across the slice from its middle outwards, the first clear of fingers.
        for (float f : {0.5f, 0.35f, 0.65f, 0.2f, 0.8f}) {
            const float px = b.min().x + f * (b.max().x - b.min().x);
            if (mission->OverFinger(px)) continue;
            if (px > best) {
                best = px;
                found = true;
            }
            // One clear point per slice is enough, even if it did not beat the best so far.
            break;
        }
    }
    x = best;
    return found;
}

bool KnifeBot::SliderPoint(float value, engine::Vector2& screen) const {
    const KnifeController* knife = level ? level->knife.get() : nullptr;
    engine::Slider* slider = knife ? knife->SlideToCut.get() : nullptr;
    if (!slider || !slider->isActiveAndEnabled()) return false;
    auto* rect = slider->GetComponent<engine::RectTransform>();
    if (!rect) return false;
    engine::Vector3 c[4];
    rect->GetWorldCorners(c);
    // Taking the extremes makes the result independent of the order of the corners.
    const float left = std::min({c[0].x, c[1].x, c[2].x, c[3].x}), right = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
    const float bottom = std::min({c[0].y, c[1].y, c[2].y, c[3].y}), top = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
    // The floor avoids dividing by zero when both ends of the range are equal. On a 0 to 1 track
    // from pixel 100 to 500, 0.25 gives 200, or 400 if it runs right to left.
    float t = (value - slider->minValue) / std::max(slider->maxValue - slider->minValue, 1e-4f);
    if (slider->direction == engine::SliderDirection::RightToLeft) t = 1 - t;
    screen = {left + std::clamp(t, 0.0f, 1.0f) * (right - left), (bottom + top) * 0.5f};
    return true;
}

void KnifeBot::LateUpdate() {
    KnifeLevelController* mission = level.get();
    engine::InputQueue& input = engine::InputQueue::Current();
    // Comes before the level checks and the countdown, so a slider tap is lifted on the next
    // update whatever the level does.
    if (releaseNextFrame_) {
        releaseNextFrame_ = false;
        if (pointerDown_) Release();
        return;
    }
    if (!mission || !mission->isActiveAndEnabled() || mission->isCalledFinishLevel || !mission->knife) {
        if (pointerDown_) Release();
        return;
    }
    KnifeController& knife = *mission->knife;
    const float x = knife.transform().position().x;

    if (phase_ == Phase::Holding) {
        // Unscaled time keeps the timeout running at the same rate when the game's time scale
        // changes.
        heldFor_ += engine::Time::unscaledDeltaTime();
        if (knife.cuts() != cutsSeen_) {
            cutsSeen_ = knife.cuts();
            heldFor_ = 0;
            // The knife has stepped: x is where the next cut comes down.
            if (!WorthCutting(x)) {
                Release();
                phase_ = Phase::Choose;
                waitFrames_ = 3;
            }
        } else if (heldFor_ > MAX_HOLD) {
            Release();
            phase_ = Phase::Choose;
        }
        return;
    }
    if (waitFrames_ > 0) {
        --waitFrames_;
        return;
    }
    if (phase_ == Phase::Sliding) {
        // Learn how far off the slide landed, for the next one.
        const float travel = std::abs(knife.maxPosX) + std::abs(knife.originPos.x);
        // With a travel of 10, a target of 2 and the knife at 1.5, the bias grows by 0.7 * 0.05 =
        // 0.035. Correcting only part of the error damps overshoot.
        if (travel > 0 && lastTapped_ >= 0) valueBias_ += 0.7f * (target_ - x) / travel;
        phase_ = Phase::Choose;
    }
    float want = 0;
    if (!ChooseTarget(want)) return;  // nothing left to cut: the level is being won
    target_ = want;
    // A knife already over something worth cutting is used where it stands, even if the chosen
    // target is elsewhere.
    if (std::abs(x - want) < kOnTarget || WorthCutting(x)) {
        pointer_ = {engine::Screen::width() * 0.5f, engine::Screen::height() * 0.42f};
        input.Press(pointer_);
        pointerDown_ = true;
        cutsSeen_ = knife.cuts();
        heldFor_ = 0;
        phase_ = Phase::Holding;
        ++holds_;
        return;
    }
    const float travel = std::abs(knife.maxPosX) + std::abs(knife.originPos.x);
    // Maps world x to a slider value: with an origin of -3 and a maximum of 5, travel is 8 and x =
    // 1 gives 4 / 8 = 0.5.
    float value = travel > 0 ? (want - knife.originPos.x) / travel + valueBias_ : 0;
    value = std::clamp(value, 0.0f, 1.0f);
    // The same value again would not move the knife (no change is reported).
    if (std::abs(value - lastTapped_) < 1e-3f) value = std::clamp(value + 0.004f, 0.0f, 1.0f);
    engine::Vector2 point;
    // No state has changed yet, so a missing or disabled slider just means another attempt next
    // frame.
    if (!SliderPoint(value, point)) return;
    pointer_ = point;
    input.Press(pointer_);
    pointerDown_ = true;
    releaseNextFrame_ = true;
    lastTapped_ = value;
    phase_ = Phase::Sliding;
    waitFrames_ = kSettleFrames;
    ++slides_;
}

}  // namespace bot
