#pragma once
// Runs every tween of a Runtime in the loop's tween phase. Records are pooled
// (500 tweens and 50 sequences to begin with, grown with a log line when a
// frame needs more), so a steady frame allocates nothing. The game reaches it
// through the Tween statics; it installs itself as the Runtime's TweenSystem:
//
//   Runtime::Current().Service<TweenManager>();   // what Tween::Move does first
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Runtime.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenValue.h"

namespace engine {

struct SequenceItem {
    float at = 0;
    uint32_t slot = 0;  // the child tween; unused for a callback
    uint64_t id = 0;    // 0 for a callback
    TweenCallback callback;
    bool fired = false;  // callbacks: in the current loop
};

struct TweenRecord {
    uint64_t id = 0;  // process-unique while in use; 0 when free
    uint32_t slot = 0;
    bool isSequence = false;
    bool free = true;
    bool listed = false;    // in the manager's update list
    bool started = false;   // start value taken (delay over)
    bool finished = false;  // done or killed: handles read it as dead
    bool paused = false;
    bool relative = false;
    bool ignoreTimeScale = false;
    bool hasTarget = false;
    Ref<Object> target;
    Ease ease = kDefaultEase;
    LoopType loopType = LoopType::Restart;
    int loops = 1;
    int completedLoops = 0;
    float duration = 0;
    float delay = 0;
    double delayElapsed = 0;
    double position = 0;  // seconds since the delay ended, over all loops
    uint64_t createdFrame = 0;
    int64_t parent = -1;  // slot of the sequence that runs it
    TweenValueSlot value;
    TweenCallback onStart, onUpdate, onStepComplete, onComplete;
    // Sequences only.
    std::vector<SequenceItem> items;
    float appendAt = 0;    // where Append puts the next item
    float lastItemAt = 0;  // where Join puts it
};

class TweenManager final : public TweenSystem {
public:
    static constexpr int kDefaultTweens = 500;
    static constexpr int kDefaultSequences = 50;

    TweenManager();
    ~TweenManager() override;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // The current Runtime's manager, made on first use.
    static TweenManager& Instance();
    // The current Runtime's manager if it has one.
    static TweenManager* Find();

    void Update(float deltaTime, float unscaledDeltaTime) override;

    void SetCapacity(int tweens, int sequences);
    int tweenCapacity() const { return tweenCapacity_; }
    int sequenceCapacity() const { return sequenceCapacity_; }
    // Tweens and sequences not yet finished or killed (children included).
    int ActiveCount() const;

    // Used by the Tween statics and handles.
    TweenRecord* Get(uint32_t slot, uint64_t id);
    std::pair<TweenHandle, TweenRecord*> Create(bool sequence);
    void Kill(TweenRecord& record, bool complete);
    int KillWhere(const std::function<bool(const TweenRecord&)>& match, bool complete);
    bool AnyWhere(const std::function<bool(const TweenRecord&)>& match) const;
    bool AddToSequence(TweenRecord& sequence, const TweenHandle& child, float at);
    void AddCallback(TweenRecord& sequence, float at, TweenCallback fn);
    static float FullDuration(const TweenRecord& record);  // delay excluded; one loop when endless

private:
    void Grow(bool sequences, int count);
    void Advance(TweenRecord& record, double dt);
    bool TargetAlive(TweenRecord& record);
    bool StartRecord(TweenRecord& record);
    // Puts the record at `position` and runs its callbacks. False once the
    // record died on the way (its target vanished or a callback killed it).
    bool Goto(TweenRecord& record, double position, bool forceComplete);
    bool GotoTween(TweenRecord& record, double position, bool forceComplete);
    bool GotoSequence(TweenRecord& record, double position, bool forceComplete);
    // The last loop's step-complete and complete callbacks; always false (the record is done).
    bool Complete(TweenRecord& record);
    bool EvaluateItems(TweenRecord& sequence, double at);
    void RewindItems(TweenRecord& sequence);
    bool Call(TweenRecord& record, TweenCallback& fn);
    static void Invoke(const TweenCallback& fn);
    void MarkDead(TweenRecord& record);
    void Release(TweenRecord& record);
    void Compact();
    TweenRecord& At(uint32_t slot) { return chunks_[slot / kChunk][slot % kChunk]; }
    const TweenRecord& At(uint32_t slot) const { return chunks_[slot / kChunk][slot % kChunk]; }

    Runtime* runtime_;
    // Records in fixed chunks: they stay in place as the pool grows (callbacks
    // hold references across a growth) and sit close together in memory.
    static constexpr uint32_t kChunk = 128;
    std::vector<std::unique_ptr<TweenRecord[]>> chunks_;
    uint32_t recordCount_ = 0;
    std::vector<uint32_t> freeTweens_;
    std::vector<uint32_t> freeSequences_;
    std::vector<uint32_t> active_;
    int tweenCapacity_ = 0;
    int sequenceCapacity_ = 0;
    bool updating_ = false;
    bool needsCompact_ = false;  // something finished or joined a sequence
};

}  // namespace engine
