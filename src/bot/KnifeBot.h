#pragma once
// Plays a Knife level as a player does, through the input queue: it picks
// the rightmost slice still to be cut, taps the slider's track to bring the
// knife over it (a tap is too short to chop), then holds a finger down and
// watches the knife: after every cut it looks where the next one will land
// and lets go before a cut would meet a finger or leave the slices to cut.
#include "bot/LevelBot.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"

class KnifeLevelController;
class KnifeController;

namespace bot {

class KnifeBot : public LevelBot {
public:
    static constexpr float MAX_HOLD = 8.0f;  // seconds; a hold that cuts nothing for this long ends

    engine::Ref<KnifeLevelController> level;

    void Play(LevelMission& mission) override;
    void Stop() override;
    void LateUpdate() override;

    int holds() const { return holds_; }
    int slides() const { return slides_; }

private:
    enum class Phase { Choose, Sliding, Holding };
    // Where the next cut at x would go: true over a slice still to cut and clear of every finger.
    bool WorthCutting(float x) const;
    // A point of the rightmost slice still to cut that is clear of fingers, if any.
    bool ChooseTarget(float& x) const;
    bool SliderPoint(float value, engine::Vector2& screen) const;
    void Release();

    Phase phase_ = Phase::Choose;
    bool pointerDown_ = false;
    bool releaseNextFrame_ = false;
    engine::Vector2 pointer_{0, 0};
    float target_ = 0;
    float valueBias_ = 0;  // learned from where a slide actually put the knife
    float lastTapped_ = -1;
    int waitFrames_ = 0;
    int cutsSeen_ = 0;
    float heldFor_ = 0;
    int holds_ = 0;
    int slides_ = 0;
};

}  // namespace bot
