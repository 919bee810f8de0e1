#pragma once
// A chopping knife driven by touch. While a finger is held down (anywhere)
// the knife chops again and again, stepping 0.3 units towards -x with every
// cut and giving a haptic tick per cut; when the finger lifts it returns to
// its rest height and angle. A slider moves it along its row.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/math/Math.h"
#include "platform/tween/Tween.h"

namespace engine {
class Slider;
}

class KnifeController : public engine::Component {
public:
    static constexpr float CUT_TIME = 0.2f;
    static constexpr float CUT_DEPTH = 6.0f;
    static constexpr float CUT_ANGLE = 70.0f;  // about z, on the way down
    static constexpr float STEP = 0.3f;        // towards -x, per cut
    static constexpr float SLIDE_TIME = 0.1f;

    engine::Vector3 originPos{0, 0, 0};
    engine::Ref<engine::Slider> SlideToCut;
    engine::Vector3 originRotate{0, 0, 0};
    float maxPosX = 0;

    // Fired the moment a chop completes (with its haptic tick), before the
    // sideways step: the knife's x then is where the blade came down.
    engine::Event<> onCut;

    const engine::Vector3& OriginPos() const { return originPos; }
    // Rest pose at once, slider to 0 and its object hidden. For wired events.
    void Reset();
    engine::Routine Cut();

    // Where slider value v puts the knife in x.
    float SlideX(float v) const;
    int cuts() const { return cuts_; }
    bool chopping() const { return chopping_; }

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Slide(float v);
    void AnimateTo(float y, const engine::Vector3& euler, float duration);

    engine::Connection sliderConn_;
    engine::TweenHandle xTween_, yTween_, rotateTween_;
    int cuts_ = 0;
    bool chopping_ = false;
};
