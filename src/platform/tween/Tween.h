#pragma once
// The tweening API the game calls. Every factory starts a tween on the
// current Runtime's TweenManager and returns a handle to configure it:
//
//   Tween::Move(transform(), {0, 2, 0}, 0.3f).SetEase(Ease::OutBack).SetDelay(0.1f).OnComplete([] { ... });
//   Tween::To([&] { return volume; }, [&](float v) { volume = v; }, 1.0f, 2.0f);
//   Tween::DelayedCall(2.0f, [] { ... }, true);   // unscaled time
//   auto seq = Tween::Sequence();
//   seq.Append(Tween::Scale(panel, 1.0f, 0.25f)).AppendInterval(0.5f).AppendCallback([] { ... });
//   Tween::Kill(handle, true);                    // jump to the end and run OnComplete
//
// A tween starts on the frame after it was made, takes its start value when
// its delay is over, and dies on its own once done, when killed, or (silently)
// when its target is destroyed. Handles read as dead from then on.
#include <cstdint>
#include <functional>

#include "platform/core/InlineFunction.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenValue.h"

namespace engine {

class Transform;
class TweenManager;
struct TweenRecord;

// Tween callbacks keep their captures inline (a Ref or two and a few values),
// so starting a tween on a tap allocates nothing.
using TweenCallback = InlineFunction<void()>;

enum class LoopType {
    Restart,      // every loop runs from the start value to the end value
    Yoyo,         // every other loop runs back
    Incremental,  // every loop starts where the previous one ended
};

enum class RotateMode {
    Fast,           // the shortest way to the target rotation
    FastBeyond360,  // Euler angles as given, so 720 on y is two full turns
};

class TweenHandle {
public:
    TweenHandle() = default;

    // False once the tween finished, was killed or lost its target.
    bool IsActive() const;
    explicit operator bool() const { return IsActive(); }
    bool IsPlaying() const;

    TweenHandle SetEase(Ease ease) const;
    TweenHandle SetDelay(float seconds) const;
    // loops: how many times to play; -1 for ever.
    TweenHandle SetLoops(int loops, LoopType type = LoopType::Restart) const;
    // The end value becomes start + the given value.
    TweenHandle SetRelative(bool relative = true) const;
    // true: runs on unscaled time (keeps going while the game is paused).
    TweenHandle SetUpdate(bool ignoreTimeScale) const;
    // The tween dies silently once `target` is destroyed.
    TweenHandle SetTarget(const Ref<Object>& target) const;
    TweenHandle OnStart(TweenCallback fn) const;
    TweenHandle OnUpdate(TweenCallback fn) const;
    TweenHandle OnStepComplete(TweenCallback fn) const;
    TweenHandle OnComplete(TweenCallback fn) const;
    TweenHandle Pause() const;
    TweenHandle Play() const;

    // complete: jump to the end value and run OnComplete; otherwise run nothing.
    void Kill(bool complete = false) const;
    void Complete() const { Kill(true); }

    float Duration() const;  // of one loop, without the delay
    float Elapsed() const;   // since the delay ended, all loops
    bool operator==(const TweenHandle&) const = default;

protected:
    friend class TweenManager;
    friend class SequenceHandle;
    friend class Tween;
    TweenHandle(uint32_t slot, uint64_t id) : slot_(slot), id_(id) {}
    TweenRecord* Record() const;

    uint32_t slot_ = 0;
    uint64_t id_ = 0;
};

// Tweens and callbacks laid out on one timeline. A tween put in a sequence is
// run by it (not on its own) and takes its start value when the timeline
// reaches it. A sequence's loops are Restart or Yoyo (Incremental plays as
// Restart); callbacks fire when the timeline passes them going forward.
class SequenceHandle : public TweenHandle {
public:
    SequenceHandle() = default;

    SequenceHandle Append(const TweenHandle& tween) const;  // after everything so far
    SequenceHandle Join(const TweenHandle& tween) const;    // with the last appended or joined
    SequenceHandle Insert(float at, const TweenHandle& tween) const;
    SequenceHandle AppendInterval(float seconds) const;
    SequenceHandle AppendCallback(TweenCallback fn) const;
    SequenceHandle InsertCallback(float at, TweenCallback fn) const;

private:
    friend class TweenManager;
    friend class Tween;
    SequenceHandle(uint32_t slot, uint64_t id) : TweenHandle(slot, id) {}
};

class Tween {
public:
    // Transform tweens.
    static TweenHandle Move(Transform& target, const Vector3& to, float duration);
    static TweenHandle MoveX(Transform& target, float to, float duration);
    static TweenHandle MoveY(Transform& target, float to, float duration);
    static TweenHandle MoveZ(Transform& target, float to, float duration);
    static TweenHandle LocalMove(Transform& target, const Vector3& to, float duration);
    static TweenHandle LocalMoveX(Transform& target, float to, float duration);
    static TweenHandle LocalMoveY(Transform& target, float to, float duration);
    static TweenHandle LocalMoveZ(Transform& target, float to, float duration);
    static TweenHandle Rotate(Transform& target, const Vector3& eulerTo, float duration,
                              RotateMode mode = RotateMode::Fast);
    static TweenHandle LocalRotate(Transform& target, const Vector3& eulerTo, float duration,
                                   RotateMode mode = RotateMode::Fast);
    static TweenHandle Scale(Transform& target, const Vector3& to, float duration);
    static TweenHandle Scale(Transform& target, float to, float duration);

    // A plain float reached through a getter and a setter.
    static TweenHandle To(InlineFunction<float()> getter, InlineFunction<void(float)> setter, float to, float duration);
    // Any value type, tied to a target whose destruction ends it: the way the
    // UI and renderer modules add colour, alpha, size and fill tweens.
    template <typename T>
    static TweenHandle Value(const Ref<Object>& target, InlineFunction<T()> getter, InlineFunction<void(T)> setter,
                             T to, float duration);

    // fn runs after `seconds` of game time (or unscaled time).
    static TweenHandle DelayedCall(float seconds, TweenCallback fn, bool ignoreTimeScale = false);
    static SequenceHandle Sequence();

    static void Kill(const TweenHandle& handle, bool complete = false) { handle.Kill(complete); }
    // Every tween and sequence whose target is `target`; returns how many.
    static int KillTweensOf(const Object& target, bool complete = false);
    static int KillAll(bool complete = false);
    static bool IsTweening(const Object& target);

    // Pool sizes; they grow (with a log line) when a frame needs more.
    static void SetTweensCapacity(int tweens, int sequences);

private:
    struct Started {
        TweenHandle handle;
        TweenValueSlot* value = nullptr;
    };
    // A fresh pooled tween; the caller puts what it moves into `value`.
    static Started Begin(const Ref<Object>* target, float duration);
};

template <typename T>
TweenHandle Tween::Value(const Ref<Object>& target, InlineFunction<T()> getter, InlineFunction<void(T)> setter, T to,
                         float duration) {
    Started started = Begin(&target, duration);
    if (started.value) started.value->Emplace<TypedTweenValue<T>>(std::move(getter), std::move(setter), std::move(to));
    return started.handle;
}

}  // namespace engine
