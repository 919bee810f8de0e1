/*
 * Starts tweens and lets callers configure and steer them, while the records live in TweenManager,
 * which advances them. A factory takes a record from the manager, fills in duration, target and
 * the value to move, and returns a handle holding a slot and an id. Handle calls look the record
 * up again by that pair, so calls on a dead tween do nothing. For transforms the manager calls
 * Capture once when the tween starts, then Apply with an eased fraction. Sequence calls place
 * tweens and callbacks on a timeline, at times taken from the append point and last item start
 * kept in the sequence's record.
 */
#include "platform/tween/Tween.h"

#include <glm/gtx/quaternion.hpp>

#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/tween/TweenManager.h"

namespace engine {

namespace {

enum class TransformProperty { Position, LocalPosition, Scale, Rotation, LocalRotation };

// One bit per axis, so masks combine by addition: 1 + 2 + 4 = 7 covers all three.
constexpr unsigned kAxisX = 1, kAxisY = 2, kAxisZ = 4, kAllAxes = 7;

// Position, scale and rotation of a Transform. The raw pointer is safe: the
// manager checks the tween's target (this transform) before every Apply.
class TransformTweenValue final : public TweenValue {
public:
    // Stores only the request. The start value is read in Capture, so the transform may still move
    // between creation and start.
    TransformTweenValue(Transform& t, TransformProperty property, const Vector3& to, unsigned axes, RotateMode mode)
        : transform_(&t), property_(property), to_(to), axes_(axes), mode_(mode) {}

    // Fixes both ends of the motion from where the transform is now. With relative set, to_ is an
    // offset: from 2 with to_ 3 ends at 5, otherwise at 3. Rotations keep Euler and quaternion
    // forms, since the rotate mode decides in Rotation which pair is used.
    void Capture(bool relative) override {
        if (IsRotation()) {
            const Quaternion q = Read();
            fromEuler_ = math::ToEuler(q);
            endEuler_ = relative ? fromEuler_ + to_ : to_;
            fromRotation_ = q;
            endRotation_ = math::Euler(endEuler_);
            // The turn that carries the start rotation to the end one, kept as angle and axis so
            // that Rotation can repeat it for each finished Incremental loop.
            const Quaternion delta = glm::normalize(endRotation_ * glm::inverse(fromRotation_));
            deltaAngle_ = glm::angle(delta);
            // A turn of almost nothing has no usable axis, so up stands in; at that angle the
            // choice has no visible effect.
            deltaAxis_ = deltaAngle_ > 1e-6f ? glm::axis(delta) : Vector3(0, 1, 0);
            return;
        }
        from_ = Get();
        end_ = relative ? from_ + to_ : to_;
    }

    void Apply(float eased, int increments) override {
        if (IsRotation()) {
            Write(Rotation(eased, increments));
            return;
        }
        // Each finished Incremental loop adds one whole span. From 2 to 5, halfway through the
        // second loop (eased 0.5, increments 1), gives 2 + 3 * 1.5 = 6.5. An eased value outside
        // [0, 1] overshoots the same way.
        const Vector3 value = from_ + (end_ - from_) * (eased + static_cast<float>(increments));
        if (axes_ == kAllAxes) {
            Set(value);
            return;
        }
        // Reads the vector afresh and replaces only the masked axes, so a MoveX and a MoveY can
        // run on one transform without undoing each other.
        Vector3 current = Get();
        if (axes_ & kAxisX) current.x = value.x;
        if (axes_ & kAxisY) current.y = value.y;
        if (axes_ & kAxisZ) current.z = value.z;
        Set(current);
    }

private:
    bool IsRotation() const {
        return property_ == TransformProperty::Rotation || property_ == TransformProperty::LocalRotation;
    }
    // Euler interpolation keeps full turns, because 0 to 720 passes through 360 at the halfway
    // point. Quaternions can't tell 720 from 0, so the other mode takes the short arc between the
    // two orientations.
    Quaternion Rotation(float eased, int increments) const {
        if (mode_ == RotateMode::FastBeyond360)
            return math::Euler(fromEuler_ + (endEuler_ - fromEuler_) * (eased + static_cast<float>(increments)));
        Quaternion q = glm::slerp(fromRotation_, endRotation_, eased);
        // Turns already completed are applied on top of the current one. With a 90 degree turn,
        // loop index 2 adds 180 degrees to the interpolated rotation.
        if (increments != 0) q = glm::angleAxis(deltaAngle_ * static_cast<float>(increments), deltaAxis_) * q;
        return q;
    }
    Quaternion Read() const {
        return property_ == TransformProperty::Rotation ? transform_->rotation() : transform_->localRotation();
    }
    void Write(const Quaternion& q) const {
        if (property_ == TransformProperty::Rotation) {
            transform_->SetRotation(q);
        } else {
            transform_->SetLocalRotation(q);
        }
    }
    // Apply and Capture branch off rotations before they get here, so the default case stands for
    // Scale alone. Set relies on the same split.
    Vector3 Get() const {
        switch (property_) {
            case TransformProperty::Position:
                return transform_->position();
            case TransformProperty::LocalPosition:
                return transform_->localPosition();
            default:
                return transform_->localScale();
        }
    }
    void Set(const Vector3& v) const {
        switch (property_) {
            case TransformProperty::Position:
                transform_->SetPosition(v);
                break;
            case TransformProperty::LocalPosition:
                transform_->SetLocalPosition(v);
                break;
            default:
                transform_->SetLocalScale(v);
                break;
        }
    }

    Transform* transform_;
    TransformProperty property_;
    Vector3 to_;
    unsigned axes_;
    RotateMode mode_;
    // Meaningful only after Capture; until then these are placeholders.
    Vector3 from_{0}, end_{0};
    Vector3 fromEuler_{0}, endEuler_{0};
    Quaternion fromRotation_{1, 0, 0, 0}, endRotation_{1, 0, 0, 0};
    float deltaAngle_ = 0;
    Vector3 deltaAxis_{0, 1, 0};
};

// Common path of the transform factories. The transform is also the record's target, which is how
// its destruction ends the tween and how KillTweensOf and IsTweening find it. Negative durations
// become 0, and a tween of no length completes on its first step.
TweenHandle StartTransform(Transform& t, TransformProperty property, const Vector3& to, float duration,
                           unsigned axes = kAllAxes, RotateMode mode = RotateMode::Fast) {
    const Ref<Object> target(&t);
    auto [handle, record] = TweenManager::Instance().Create(false);
    record->duration = std::max(0.0f, duration);
    record->hasTarget = true;
    record->target = target;
    record->value.Emplace<TransformTweenValue>(t, property, to, axes, mode);
    return handle;
}

}  // namespace

// --- handles ---------------------------------------------------------------

TweenRecord* TweenHandle::Record() const {
    // Uses Find, not Instance, so asking about an old handle copes with there being no manager.
    TweenManager* manager = TweenManager::Find();
    TweenRecord* r = manager ? manager->Get(slot_, id_) : nullptr;
    // A finished record keeps its id until the manager recycles it at the end of an update. Hiding
    // it here makes handles read as dead at once, even inside the tween's own OnComplete.
    return r && !r->finished ? r : nullptr;
}

bool TweenHandle::IsActive() const { return Record() != nullptr; }

bool TweenHandle::IsPlaying() const {
    const TweenRecord* r = Record();
    return r && !r->paused;
}

// Read again on each step, so a change takes effect while the tween is running.
TweenHandle TweenHandle::SetEase(Ease ease) const {
    if (TweenRecord* r = Record()) r->ease = ease;
    return *this;
}

// Ignored once the tween has started, as the delay is over by then. Negative delays count as 0.
TweenHandle TweenHandle::SetDelay(float seconds) const {
    if (TweenRecord* r = Record(); r && !r->started) r->delay = std::max(0.0f, seconds);
    return *this;
}

TweenHandle TweenHandle::SetLoops(int loops, LoopType type) const {
    if (TweenRecord* r = Record()) {
        // Any negative count means endless and is stored as -1; 0 is raised to 1, so a tween plays
        // at least once.
        r->loops = loops < 0 ? -1 : std::max(loops, 1);
        r->loopType = type;
    }
    return *this;
}

// Capture reads the flag once at the start, so later changes are ignored.
TweenHandle TweenHandle::SetRelative(bool relative) const {
    if (TweenRecord* r = Record(); r && !r->started) r->relative = relative;
    return *this;
}

TweenHandle TweenHandle::SetUpdate(bool ignoreTimeScale) const {
    if (TweenRecord* r = Record()) r->ignoreTimeScale = ignoreTimeScale;
    return *this;
}

TweenHandle TweenHandle::SetTarget(const Ref<Object>& target) const {
    if (TweenRecord* r = Record()) {
        r->target = target;
        // An empty Ref unties the tween. With hasTarget still true, the manager would take the
        // empty Ref for a destroyed target and drop the tween.
        r->hasTarget = static_cast<bool>(target);
    }
    return *this;
}

TweenHandle TweenHandle::OnStart(TweenCallback fn) const {
    if (TweenRecord* r = Record()) r->onStart = std::move(fn);
    return *this;
}
TweenHandle TweenHandle::OnUpdate(TweenCallback fn) const {
    if (TweenRecord* r = Record()) r->onUpdate = std::move(fn);
    return *this;
}
TweenHandle TweenHandle::OnStepComplete(TweenCallback fn) const {
    if (TweenRecord* r = Record()) r->onStepComplete = std::move(fn);
    return *this;
}
TweenHandle TweenHandle::OnComplete(TweenCallback fn) const {
    if (TweenRecord* r = Record()) r->onComplete = std::move(fn);
    return *this;
}

// The manager skips a paused record before counting its delay, so pausing holds the delay as well
// as the motion.
TweenHandle TweenHandle::Pause() const {
    if (TweenRecord* r = Record()) r->paused = true;
    return *this;
}
TweenHandle TweenHandle::Play() const {
    if (TweenRecord* r = Record()) r->paused = false;
    return *this;
}

void TweenHandle::Kill(bool complete) const {
    // Record() returned a live record, so Find() has a manager to give.
    if (TweenRecord* r = Record()) TweenManager::Find()->Kill(*r, complete);
}

float TweenHandle::Duration() const {
    const TweenRecord* r = Record();
    return r ? r->duration : 0.0f;
}

float TweenHandle::Elapsed() const {
    const TweenRecord* r = Record();
    return r ? static_cast<float>(r->position) : 0.0f;
}

// appendAt is the end of the timeline so far, including trailing intervals.
SequenceHandle SequenceHandle::Append(const TweenHandle& tween) const {
    if (TweenRecord* r = Record()) TweenManager::Find()->AddToSequence(*r, tween, r->appendAt);
    return *this;
}

// lastItemAt is the start of the last tween added. Intervals and callbacks leave it alone, so
// after a 1 s tween at 0 and an interval of 0.5 s, Join still places at 0 while Append would place
// at 1.5.
SequenceHandle SequenceHandle::Join(const TweenHandle& tween) const {
    if (TweenRecord* r = Record()) TweenManager::Find()->AddToSequence(*r, tween, r->lastItemAt);
    return *this;
}

SequenceHandle SequenceHandle::Insert(float at, const TweenHandle& tween) const {
    if (TweenRecord* r = Record()) TweenManager::Find()->AddToSequence(*r, tween, std::max(0.0f, at));
    return *this;
}

// Lengthens the timeline without adding an item. StartRecord begins its own measurement from
// appendAt, so a gap at the very end is kept.
SequenceHandle SequenceHandle::AppendInterval(float seconds) const {
    if (TweenRecord* r = Record(); r && !r->started) {
        r->duration = r->appendAt + std::max(0.0f, seconds);
        r->appendAt = r->duration;
    }
    return *this;
}

SequenceHandle SequenceHandle::AppendCallback(TweenCallback fn) const {
    if (TweenRecord* r = Record()) TweenManager::Find()->AddCallback(*r, r->appendAt, std::move(fn));
    return *this;
}

SequenceHandle SequenceHandle::InsertCallback(float at, TweenCallback fn) const {
    if (TweenRecord* r = Record()) TweenManager::Find()->AddCallback(*r, std::max(0.0f, at), std::move(fn));
    return *this;
}

// --- factories -------------------------------------------------------------

TweenHandle Tween::Move(Transform& t, const Vector3& to, float d) {
    return StartTransform(t, TransformProperty::Position, to, d);
}
TweenHandle Tween::MoveX(Transform& t, float to, float d) {
    // The zeros for the other axes are never written, because the mask lets only x through. The
    // single-axis factories below work alike.
    return StartTransform(t, TransformProperty::Position, {to, 0, 0}, d, kAxisX);
}
TweenHandle Tween::MoveY(Transform& t, float to, float d) {
    return StartTransform(t, TransformProperty::Position, {0, to, 0}, d, kAxisY);
}
TweenHandle Tween::MoveZ(Transform& t, float to, float d) {
    return StartTransform(t, TransformProperty::Position, {0, 0, to}, d, kAxisZ);
}
TweenHandle Tween::LocalMove(Transform& t, const Vector3& to, float d) {
    return StartTransform(t, TransformProperty::LocalPosition, to, d);
}
TweenHandle Tween::LocalMoveX(Transform& t, float to, float d) {
    return StartTransform(t, TransformProperty::LocalPosition, {to, 0, 0}, d, kAxisX);
}
TweenHandle Tween::LocalMoveY(Transform& t, float to, float d) {
    return StartTransform(t, TransformProperty::LocalPosition, {0, to, 0}, d, kAxisY);
}
TweenHandle Tween::LocalMoveZ(Transform& t, float to, float d) {
    return StartTransform(t, TransformProperty::LocalPosition, {0, 0, to}, d, kAxisZ);
}
TweenHandle Tween::Rotate(Transform& t, const Vector3& eulerTo, float d, RotateMode mode) {
    return StartTransform(t, TransformProperty::Rotation, eulerTo, d, kAllAxes, mode);
}
TweenHandle Tween::LocalRotate(Transform& t, const Vector3& eulerTo, float d, RotateMode mode) {
    return StartTransform(t, TransformProperty::LocalRotation, eulerTo, d, kAllAxes, mode);
}
TweenHandle Tween::Scale(Transform& t, const Vector3& to, float d) {
    return StartTransform(t, TransformProperty::Scale, to, d);
}
TweenHandle Tween::Scale(Transform& t, float to, float d) {
    return StartTransform(t, TransformProperty::Scale, Vector3(to), d);
}

// Takes a record for a value that the caller supplies. A null pointer or an empty Ref leaves the
// tween without a target, so it is not tied to any object's life. The returned value slot lies
// inside the record and must be filled before the tween starts.
Tween::Started Tween::Begin(const Ref<Object>* target, float duration) {
    auto [handle, record] = TweenManager::Instance().Create(false);
    record->duration = std::max(0.0f, duration);
    if (target && *target) {
        record->hasTarget = true;
        record->target = *target;
    }
    return {handle, &record->value};
}

// There is no target here, so whatever the two functions refer to must outlive the tween unless
// the caller kills it or uses SetTarget.
TweenHandle Tween::To(InlineFunction<float()> getter, InlineFunction<void(float)> setter, float to, float duration) {
    Started started = Begin(nullptr, duration);
    started.value->Emplace<TypedTweenValue<float>>(std::move(getter), std::move(setter), to);
    return started.handle;
}

// A tween that moves nothing: its value slot stays empty, its duration is the wait, and OnComplete
// does the work. That is why it can be paused, killed or put in a sequence like the others.
TweenHandle Tween::DelayedCall(float seconds, TweenCallback fn, bool ignoreTimeScale) {
    return Begin(nullptr, seconds).handle.SetEase(Ease::Linear).SetUpdate(ignoreTimeScale).OnComplete(std::move(fn));
}

SequenceHandle Tween::Sequence() {
    auto [handle, record] = TweenManager::Instance().Create(true);
    (void)record;
    // The record is filled later by the handle's Append, Join and Insert calls, so only slot and
    // id are needed here.
    return SequenceHandle(handle.slot_, handle.id_);
}

// Compares addresses, so tweens without a target never match. Without a manager there is nothing
// to kill and the count is 0.
int Tween::KillTweensOf(const Object& target, bool complete) {
    TweenManager* manager = TweenManager::Find();
    if (!manager) return 0;
    return manager->KillWhere([&target](const TweenRecord& r) { return r.target.get() == &target; }, complete);
}

int Tween::KillAll(bool complete) {
    TweenManager* manager = TweenManager::Find();
    return manager ? manager->KillWhere([](const TweenRecord&) { return true; }, complete) : 0;
}

bool Tween::IsTweening(const Object& target) {
    TweenManager* manager = TweenManager::Find();
    return manager && manager->AnyWhere([&target](const TweenRecord& r) { return r.target.get() == &target; });
}

// Capacity only goes up; smaller numbers than the present ones are ignored.
void Tween::SetTweensCapacity(int tweens, int sequences) { TweenManager::Instance().SetCapacity(tweens, sequences); }

}  // namespace engine
