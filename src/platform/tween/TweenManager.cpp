/*
 * Owns the pooled tween records and runs them. Create hands out a record, and Update advances each
 * top-level one through its delay, StartRecord and Goto, which turns a time into a loop and a
 * fraction, applies the value and fires callbacks. A sequence does the same for its children in
 * EvaluateItems, so they must not be advanced by Update too. Since callbacks can kill or start
 * tweens at any point, killing only marks records, and Compact recycles them after the walk. Code
 * that has run a callback must check the record's id and finished flag before going on.
 */
#include "platform/tween/TweenManager.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>
#include <utility>

#include "platform/core/CatchAndLog.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace engine {

namespace {

// Frame steps are floats summed into doubles; this keeps 60 steps of 1/60 s
// from falling a hair short of one second.
constexpr double kTimeEpsilon = 1e-5;

// Starts at 1 because 0 marks a free record, an empty handle or a callback item. Ids are not
// reused with their slots, so an old handle can't reach the slot's next tween. Relaxed order is
// enough, as only uniqueness matters.
uint64_t NextId() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

// Returns a record to its pool state. Clearing the id cuts off all handles to it. The slot number
// and isSequence stay, since they belong to the slot for good; a new per-tween field needs its
// reset here, or it leaks into the next tween.
void ResetRecord(TweenRecord& r) {
    r.id = 0;
    r.free = true;
    r.listed = false;
    r.started = false;
    r.finished = false;
    r.paused = false;
    r.relative = false;
    r.ignoreTimeScale = false;
    r.hasTarget = false;
    r.target.reset();
    r.ease = kDefaultEase;
    r.loopType = LoopType::Restart;
    r.loops = 1;
    r.completedLoops = 0;
    r.duration = 0;
    r.delay = 0;
    r.delayElapsed = 0;
    r.position = 0;
    r.createdFrame = 0;
    r.parent = -1;
    r.value.Reset();
    r.onStart = nullptr;
    r.onUpdate = nullptr;
    r.onStepComplete = nullptr;
    r.onComplete = nullptr;
    r.items.clear();  // keeps its capacity for the next sequence
    r.appendAt = 0;
    r.lastItemAt = 0;
}

}  // namespace

TweenManager::TweenManager() : runtime_(&Runtime::Current()) {
    SetCapacity(kDefaultTweens, kDefaultSequences);
    runtime_->SetTweens(this);
}

TweenManager::~TweenManager() { runtime_->SetTweens(nullptr); }

TweenManager& TweenManager::Instance() { return Runtime::Current().Service<TweenManager>(); }

TweenManager* TweenManager::Find() {
    Runtime* rt = Runtime::TryCurrent();
    return rt ? rt->FindService<TweenManager>() : nullptr;
}

// Grows by the difference only, so asking for fewer than there are changes nothing.
void TweenManager::SetCapacity(int tweens, int sequences) {
    if (tweens > tweenCapacity_) Grow(false, tweens - tweenCapacity_);
    if (sequences > sequenceCapacity_) Grow(true, sequences - sequenceCapacity_);
}

// Adds records in chunks that never move, so references and pointers to records stay valid when a
// callback starts a tween and the pool grows. Tweens and sequences share one slot numbering but
// have separate free lists.
void TweenManager::Grow(bool sequences, int count) {
    for (int i = 0; i < count; ++i) {
        if (recordCount_ % kChunk == 0) chunks_.push_back(std::make_unique<TweenRecord[]>(kChunk));
        TweenRecord& r = At(recordCount_);
        r.slot = recordCount_++;
        r.isSequence = sequences;
        if (sequences) r.items.reserve(16);
        (sequences ? freeSequences_ : freeTweens_).push_back(r.slot);
    }
    (sequences ? sequenceCapacity_ : tweenCapacity_) += count;
    // A slot is listed at most once, so room for every record means that starting tweens does not
    // reallocate these lists between growths.
    active_.reserve(recordCount_);
    freeTweens_.reserve(static_cast<size_t>(tweenCapacity_));
    freeSequences_.reserve(static_cast<size_t>(sequenceCapacity_));
}

// Walks all slots rather than active_, because tweens inside sequences are taken off that list by
// Compact but still count.
int TweenManager::ActiveCount() const {
    int count = 0;
    for (uint32_t slot = 0; slot < recordCount_; ++slot) {
        const TweenRecord& r = At(slot);
        if (!r.free && !r.finished) ++count;
    }
    return count;
}

TweenRecord* TweenManager::Get(uint32_t slot, uint64_t id) {
    // Free records have id 0, so without this test a default handle (slot 0, id 0) would match a
    // free slot 0.
    if (id == 0 || slot >= recordCount_) return nullptr;
    TweenRecord& r = At(slot);
    return r.id == id ? &r : nullptr;
}

std::pair<TweenHandle, TweenRecord*> TweenManager::Create(bool sequence) {
    auto& pool = sequence ? freeSequences_ : freeTweens_;
    if (pool.empty()) {
        const int before = sequence ? sequenceCapacity_ : tweenCapacity_;
        // Doubles the pool that ran out, from 200 to 400 for instance; the minimum of 1 lets an
        // empty pool grow.
        Grow(sequence, std::max(before, 1));
        Log::Warning("Tween capacity reached: raised to " + std::to_string(tweenCapacity_) + " tweens and " +
                     std::to_string(sequenceCapacity_) + " sequences");
    }
    const uint32_t slot = pool.back();
    pool.pop_back();
    TweenRecord& r = At(slot);
    r.id = NextId();
    r.free = false;
    r.listed = true;
    // Update compares this with the current frame and leaves the tween alone until the next one.
    r.createdFrame = Time::frameCount();
    if (sequence) r.ease = Ease::Linear;
    active_.push_back(slot);
    return {TweenHandle(slot, r.id), &r};
}

// --- the frame --------------------------------------------------------------

void TweenManager::Update(float deltaTime, float unscaledDeltaTime) {
    updating_ = true;
    const uint64_t frame = Time::frameCount();
    // Tweens made during this walk are appended and start next frame.
    const size_t count = active_.size();
    // Walks by index since a callback may append to active_ and move its storage. Nothing is
    // removed until Compact below, so the positions hold. Records with a parent are skipped
    // because their sequence runs them.
    for (size_t i = 0; i < count; ++i) {
        TweenRecord& r = At(active_[i]);
        if (r.finished || r.free || r.parent >= 0 || r.paused || r.createdFrame == frame) continue;
        Advance(r, r.ignoreTimeScale ? unscaledDeltaTime : deltaTime);
    }
    updating_ = false;
    if (needsCompact_) Compact();
}

// Moves a top-level record on by dt seconds. With a delay of 0.5 s, 0.49 s already waited and a
// step of 0.02 s, the delay ends and the remaining 0.01 s is played in the same frame.
void TweenManager::Advance(TweenRecord& r, double dt) {
    if (!TargetAlive(r)) return;
    if (r.delayElapsed < r.delay) {
        r.delayElapsed += dt;
        // The tolerance can leave dt a hair below zero on the next line, which Locate clamps to
        // the start.
        if (r.delayElapsed < r.delay - kTimeEpsilon) return;
        dt = r.delayElapsed - r.delay;  // what is left of this frame plays
        r.delayElapsed = r.delay;
    }
    if (!r.started && !StartRecord(r)) return;
    r.position += dt;
    Goto(r, r.position, false);
}

// Also acts: a record whose target is gone is marked dead here, so callers just stop when this
// returns false.
bool TweenManager::TargetAlive(TweenRecord& r) {
    if (!r.hasTarget || r.target) return true;
    MarkDead(r);  // silently: its callbacks would only touch what is gone
    return false;
}

bool TweenManager::StartRecord(TweenRecord& r) {
    // Set before the callback runs, so completing the tween from inside OnStart doesn't start it
    // again.
    r.started = true;
    if (r.isSequence) {
        // Measures the timeline again, because children may have been given a delay or loops after
        // they were added. A 1 s tween added at 0 and then set to three loops makes the end at
        // least 3. Starting from appendAt keeps trailing intervals.
        float end = r.appendAt;
        for (const SequenceItem& item : r.items) {
            float length = 0;
            if (item.id != 0)
                if (TweenRecord* child = Get(item.slot, item.id)) length = child->delay + FullDuration(*child);
            end = std::max(end, item.at + length);
        }
        r.duration = end;
    } else if (TweenValue* v = r.value.get()) {
        v->Capture(r.relative);
    }
    return Call(r, r.onStart);
}

void TweenManager::Invoke(const TweenCallback& fn) { CallLogged(fn, "Exception in a tween callback"); }

// Runs a callback and tells whether the caller may go on with the record: false if it was recycled
// or finished meanwhile. An empty callback gives true without looking at the record.
bool TweenManager::Call(TweenRecord& r, TweenCallback& fn) {
    if (!fn) return true;
    const uint64_t id = r.id;
    // Out of its slot while it runs (the callback may kill the tween, which
    // clears the record, or start others) and back after.
    TweenCallback call = std::exchange(fn, nullptr);
    Invoke(call);
    const bool same = r.id == id;
    // Put back only if the slot is still empty, so a callback that installs its own replacement
    // keeps it.
    if (same && !fn) fn = std::move(call);
    return same && !r.finished;
}

// Seconds over all loops, without the delay: 0.5 s with three loops is 1.5. An endless record
// counts as one loop.
float TweenManager::FullDuration(const TweenRecord& r) {
    const int loops = r.loops < 0 ? 1 : std::max(r.loops, 1);
    return r.duration * static_cast<float>(loops);
}

bool TweenManager::Goto(TweenRecord& r, double position, bool forceComplete) {
    return r.isSequence ? GotoSequence(r, position, forceComplete) : GotoTween(r, position, forceComplete);
}

namespace {

// Where `position` (seconds since the start) falls on a record of `length`
// seconds per loop: the loop, the seconds into it, and whether the record is
// complete. A record of no length completes at once.
struct LoopPosition {
    int loop = 0;
    double local = 0;
    bool complete = false;
};

// With 1 s loops and a count of 4, position 2.5 gives loop 2 and 0.5 s into it; position 4 gives
// complete, loop 3 and the full length. Loops count from 0, and the last index is kept on
// completion so that Yoyo still knows its direction. Forcing an endless record complete ends the
// loop it is in.
LoopPosition Locate(double position, double length, int loopCount, bool forceComplete, int completedLoops) {
    const bool endless = loopCount < 0;
    const int loops = endless ? 1 : std::max(loopCount, 1);
    LoopPosition at;
    at.complete = forceComplete;
    if (length <= 0) {
        at.complete = true;
        at.loop = loops - 1;
    } else {
        at.loop = static_cast<int>(std::floor((position + kTimeEpsilon) / length));
        if (!endless && at.loop >= loops) at.complete = true;
        if (at.complete) {
            at.loop = endless ? completedLoops : loops - 1;
        } else {
            // The tolerance can open a loop slightly early: 0.999995 counts as loop 1 of a 1 s
            // tween, and the small negative remainder is clamped to 0.
            at.local = std::clamp(position - at.loop * length, 0.0, length);
        }
    }
    if (at.complete) at.local = length;
    return at;
}

}  // namespace

// Ends the last loop, which the callers' loops over passed ones leave out. It returns false in
// every case, telling the caller to stop. If OnStepComplete kills the record, OnComplete does not
// run.
bool TweenManager::Complete(TweenRecord& r) {
    ++r.completedLoops;
    if (!Call(r, r.onStepComplete)) return false;
    // Inside a sequence the record stays for the sequence's later loops.
    if (r.parent < 0) {
        // Marked before OnComplete, so the handle already reads as dead there and a Kill from it
        // does nothing.
        r.finished = true;
        needsCompact_ = true;
    }
    Call(r, r.onComplete);
    return false;
}

bool TweenManager::GotoTween(TweenRecord& r, double position, bool forceComplete) {
    if (!TargetAlive(r)) return false;
    const uint64_t id = r.id;
    const LoopPosition at = Locate(position, r.duration, r.loops, forceComplete, r.completedLoops);
    // Loops passed since the last frame.
    while (r.completedLoops < at.loop) {
        ++r.completedLoops;
        if (!Call(r, r.onStepComplete)) return false;
    }
    const double fraction = r.duration > 0 ? at.local / r.duration : 1.0;
    // Odd loop indexes run back. A Yoyo tween of two loops completes with index 1 and fraction 1,
    // so t is 0 and it rests on its start value.
    const bool backwards = r.loopType == LoopType::Yoyo && (at.loop % 2) == 1;
    const float t = static_cast<float>(backwards ? 1.0 - fraction : fraction);
    const int increments = r.loopType == LoopType::Incremental ? at.loop : 0;
    if (TweenValue* v = r.value.get()) v->Apply(EvaluateEase(r.ease, t), increments);
    if (!Call(r, r.onUpdate)) return false;
    if (!at.complete || r.finished || r.id != id) return true;
    // Read before Complete, whose callbacks may change the record.
    const bool owned = r.parent >= 0;
    Complete(r);
    // Sets the count to the full number, which EvaluateItems tests to see that this child needs no
    // more work.
    if (owned) r.completedLoops = r.loops < 0 ? 1 : std::max(r.loops, 1);
    return false;
}

bool TweenManager::GotoSequence(TweenRecord& r, double position, bool forceComplete) {
    if (!TargetAlive(r)) return false;
    const uint64_t id = r.id;
    const double length = r.duration;
    const LoopPosition at = Locate(position, length, r.loops, forceComplete, r.completedLoops);
    const bool yoyo = r.loopType == LoopType::Yoyo;
    // Finish each loop passed since the last frame, then start the next.
    while (r.completedLoops < at.loop) {
        const bool wasBackwards = yoyo && (r.completedLoops % 2) == 1;
        // Each passed loop is played to its end first, so items that a long frame would jump over
        // still reach their final state and their callbacks fire. A backward loop ends at 0.
        if (!EvaluateItems(r, wasBackwards ? 0.0 : length)) return false;
        ++r.completedLoops;
        if (!Call(r, r.onStepComplete)) return false;
        // Yoyo needs no rewind, as its next loop sets out from where this one ended. Other loop
        // types go back to the start values.
        if (!yoyo) RewindItems(r);
    }
    const bool backwards = yoyo && (at.loop % 2) == 1;
    // A backward loop reads the timeline from its end: 0.5 s into it, on a length of 2, shows the
    // time 1.5.
    if (!EvaluateItems(r, backwards ? length - at.local : at.local)) return false;
    if (!Call(r, r.onUpdate)) return false;
    if (!at.complete || r.finished || r.id != id) return true;
    return Complete(r);
}

// Brings the items to second `at` of one pass through the timeline. False means the sequence
// itself was finished or recycled by a callback and must not be touched further; a child that
// drops out doesn't stop the others.
bool TweenManager::EvaluateItems(TweenRecord& seq, double at) {
    const uint64_t id = seq.id;
    // Index walk: a callback may append to this very sequence.
    for (size_t i = 0; i < seq.items.size(); ++i) {
        SequenceItem& item = seq.items[i];
        if (item.id == 0) {
            if (item.fired || at + kTimeEpsilon < item.at) continue;
            item.fired = true;
            // Out of the list while it runs (a callback may append to it) and
            // back after, for a sequence that plays again.
            TweenCallback fn = std::exchange(item.callback, nullptr);
            Invoke(fn);
            // The id is checked before items is read again. From here the list is indexed anew,
            // because an append may have moved it and left `item` dangling.
            if (seq.id != id) return false;
            if (!seq.items[i].callback) seq.items[i].callback = std::move(fn);
            if (seq.finished) return false;
            continue;
        }
        TweenRecord* child = Get(item.slot, item.id);
        if (!child || child->finished) continue;
        if (child->hasTarget && !child->target) {
            child->finished = true;  // its target went away: it drops out silently
            continue;
        }
        // Time since the child's delay ended. For an item at 1 with a delay of 0.25, timeline
        // second 1.5 gives 0.25.
        const double local = at - item.at - child->delay;
        if (local < 0) {
            // Going back past its start (Yoyo): show its start value again.
            if (child->started && child->position > 0) {
                // With the position at 0 this branch isn't taken again while the timeline stays
                // before the child, so its start value is shown once.
                child->position = 0;
                child->completedLoops = 0;
                Goto(*child, 0, false);
            }
            if (seq.id != id || seq.finished) return false;
            continue;
        }
        if (!child->started && !StartRecord(*child)) {
            if (seq.id != id || seq.finished) return false;
            continue;
        }
        const double full = FullDuration(*child);
        const double clamped = std::min(local, full);
        const bool atEnd = clamped >= full - kTimeEpsilon;
        // Without this, a child that is done would run OnUpdate and OnComplete on each frame for
        // the rest of the timeline. The loop count matters for a child of no length, whose
        // position is at its end from the beginning but which must still complete once.
        if (atEnd && child->position >= full - kTimeEpsilon && child->completedLoops >= std::max(child->loops, 1))
            continue;  // already shown at its end
        // Running back, the count is lowered to match the loop now shown. For three 1 s loops,
        // going from 3 to 1.5 sets it to 1. The duration test avoids a division by zero.
        if (!atEnd && clamped < child->position && child->duration > 0)
            child->completedLoops = static_cast<int>(clamped / child->duration);
        child->position = clamped;
        Goto(*child, clamped, atEnd);
        if (seq.id != id || seq.finished) return false;
    }
    return true;
}

// Prepares the items for another forward pass: callbacks may fire again and children show their
// start values. Values are applied directly, so no tween callback runs. Children stay started, so
// they keep the start value captured the first time.
void TweenManager::RewindItems(TweenRecord& seq) {
    // Last first, so the earliest tween of a target leaves its start value.
    for (size_t i = seq.items.size(); i-- > 0;) {
        SequenceItem& item = seq.items[i];
        item.fired = false;
        if (item.id == 0) continue;
        TweenRecord* child = Get(item.slot, item.id);
        if (!child || child->finished || !child->started) continue;
        if (TweenValue* v = child->value.get(); v && TargetAlive(*child)) v->Apply(EvaluateEase(child->ease, 0.0f), 0);
        child->position = 0;
        child->completedLoops = 0;
    }
}

// --- killing -----------------------------------------------------------------

void TweenManager::Kill(TweenRecord& r, bool complete) {
    if (r.free || r.finished) return;
    if (complete && TargetAlive(r)) {
        const uint64_t id = r.id;
        r.delayElapsed = r.delay;
        if (r.started || StartRecord(r)) {
            if (r.id == id && !r.finished) {
                const double end =
                    r.loops < 0 ? (r.completedLoops + 1) * static_cast<double>(r.duration) : FullDuration(r);
                r.position = end;
                Goto(r, end, true);
            }
        }
        // A callback may have led to the slot being recycled; marking it dead now would end
        // another tween.
        if (r.id != id) return;
    }
    MarkDead(r);
}

// Only sets flags, so records in use further up the call stack stay intact until Compact. A
// sequence's children are marked with it, and their handles go dead at the same time. No callbacks
// run.
void TweenManager::MarkDead(TweenRecord& r) {
    if (r.free) return;
    r.finished = true;
    needsCompact_ = true;
    for (const SequenceItem& item : r.items)
        if (item.id != 0)
            if (TweenRecord* child = Get(item.slot, item.id)) child->finished = true;
}

// Children are passed over, so a sequence counts as one. The size is read on each pass because
// completing a tween may start others, which are then tested as well.
int TweenManager::KillWhere(const std::function<bool(const TweenRecord&)>& match, bool complete) {
    int killed = 0;
    for (size_t i = 0; i < active_.size(); ++i) {
        TweenRecord& r = At(active_[i]);
        if (r.free || r.finished || r.parent >= 0 || !match(r)) continue;
        Kill(r, complete);
        ++killed;
    }
    return killed;
}

bool TweenManager::AnyWhere(const std::function<bool(const TweenRecord&)>& match) const {
    return std::any_of(active_.begin(), active_.end(), [&](uint32_t slot) {
        const TweenRecord& r = At(slot);
        return !r.free && !r.finished && match(r);
    });
}

// --- sequences -----------------------------------------------------------------

bool TweenManager::AddToSequence(TweenRecord& seq, const TweenHandle& handle, float at) {
    // The handle may be old, so the child is looked up and checked; a sequence can't contain
    // itself.
    TweenRecord* child = Get(handle.slot_, handle.id_);
    if (!child || child->finished || child == &seq) {
        Log::Warning("A dead tween cannot be added to a sequence");
        return false;
    }
    if (child->parent >= 0 || child->started) {
        Log::Warning("A tween that runs already or sits in another sequence cannot be added to a sequence");
        return false;
    }
    if (seq.started) {
        Log::Warning("A sequence that runs already cannot take more tweens");
        return false;
    }
    if (child->loops < 0) {
        Log::Warning("An endless tween plays once inside a sequence");
        child->loops = 1;
    }
    // From here Update leaves the child alone, and Compact takes it off the active list.
    child->parent = seq.slot;
    needsCompact_ = true;
    seq.items.push_back({at, child->slot, child->id, {}, false});
    seq.lastItemAt = at;
    // Added at 1 with a delay of 0.2 and two loops of 0.5, a child ends at 2.2. Taking the maximum
    // keeps a short joined tween from pulling the append point back.
    const float end = at + child->delay + FullDuration(*child);
    seq.duration = std::max(seq.duration, end);
    seq.appendAt = seq.duration;
    return true;
}

void TweenManager::AddCallback(TweenRecord& seq, float at, TweenCallback fn) {
    // An id of 0 marks the item as a callback. lastItemAt is left as it was, so a later Join lines
    // up with the last tween.
    seq.items.push_back({at, 0, 0, std::move(fn), false});
    seq.duration = std::max(seq.duration, at);
    seq.appendAt = seq.duration;
}

// --- recycling -----------------------------------------------------------------

void TweenManager::Release(TweenRecord& r) {
    if (r.free) return;
    for (const SequenceItem& item : r.items)
        if (item.id != 0)
            if (TweenRecord* child = Get(item.slot, item.id)) Release(*child);
    const bool sequence = r.isSequence;
    const uint32_t slot = r.slot;
    ResetRecord(r);
    (sequence ? freeSequences_ : freeTweens_).push_back(slot);
}

// Filters the list in place, keeping the order in which tweens were made. It must not run during
// Update's walk, since it shifts positions and recycles records.
void TweenManager::Compact() {
    needsCompact_ = false;
    size_t out = 0;
    for (size_t i = 0; i < active_.size(); ++i) {
        const uint32_t slot = active_[i];
        TweenRecord& r = At(slot);
        if (r.free) continue;  // released with its sequence
        // Tested before finished, so a child that is done stays allocated until its sequence is
        // released.
        if (r.parent >= 0) {
            r.listed = false;  // its sequence runs it from now on
            continue;
        }
        if (r.finished) {
            Release(r);
            continue;
        }
        active_[out++] = slot;
    }
    active_.resize(out);
}

}  // namespace engine
