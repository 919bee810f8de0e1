#pragma once
// One thing in a Perfect room that may stand a little off. A tap (or a
// template event calling SimulateMouseDown) slides and turns it into its
// proper pose over 0.5 s and fires OnCorrectingEvent; when the slide ends it
// counts as in place and reports. A thing already in place can be tapped
// too: no particle, it stays put, and it still reports after 0.5 s.
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"
#include "platform/resources/WiredEvent.h"

namespace engine {
class ParticleSystem;
}

class PerfectItem : public engine::Component {
public:
    static constexpr float FIX_TIME = 0.5f;

    std::function<void()> OnCorrected;
    engine::Vector3 targetPosition{0, 0, 0};
    engine::Vector3 targetRotation{0, 0, 0};
    engine::Vector3 winMove{0, 0, 0};
    engine::Ref<engine::ParticleSystem> tapParticle;
    engine::WiredEvent OnCorrectingEvent;
    bool IsCorrect = false;
    bool isAnimation = false;

    void Awake() override;
    void Start() override;
    void OnPointerDown() override { SimulateMouseDown(); }

    void SimulateMouseDown();
    void WinAnim(float duration);
    void Lock() {
        isAnimation = true;
        locked_ = true;
    }
    // Takes the current local pose as the proper one (for authoring a room).
    void Setup();
    // In its proper pose exactly: the position as written, the rotation as the
    // transform reads the target back (it keeps a quaternion, so the angles
    // are compared in the form it gives them; 0.001 degree off still differs).
    bool InProperPose() const;

private:
    bool locked_ = false;
};
