/*
 * Advances game time and runs one frame's work in a fixed order, from posted completions and input
 * through component hooks, routines, tweens and rendering to destroys. Starts, destroys and posted
 * work wait in queues that a phase swaps out before walking them, so a hook can queue more without
 * disturbing the walk. Live components sit in one list; removal leaves a null hole there, closed
 * at the end of the frame. Only the posted queue is guarded by a lock, so everything but Post
 * belongs on the main thread.
 */
#include "platform/core/Runtime.h"

#include "platform/core/ApplicationPause.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/CatchAndLog.h"

namespace engine {

Runtime* Runtime::current_ = nullptr;

Runtime::Runtime(std::unique_ptr<Clock> clock) : clock_(std::move(clock)) {
    // Runtimes nest like a stack: the one current before is remembered and becomes current again
    // in the destructor, so they must be destroyed in reverse order of creation.
    previous_ = current_;
    current_ = this;
    Time::state = &time_;
    live_.reserve(1024);
    // The destroy queues trade their buffers every frame: each starts at the
    // size a level's deferred destroys reach, so none grows mid-level.
    constexpr size_t kDestroyQueue = 128;
    for (auto* queue : {&destroyObjects_, &objectBatch_, &keepObjects_}) queue->reserve(kDestroyQueue);
    for (auto* queue : {&destroyComponents_, &componentBatch_, &keepComponents_}) queue->reserve(kDestroyQueue);
}

Runtime::~Runtime() {
    // The scene goes first, while this runtime is still current and its services exist, since
    // OnDestroy hooks may use both.
    scene_.Clear();
    while (!serviceOrder_.empty()) {
        const void* raw = serviceOrder_.back().get();
        // Services go in reverse order of registration. The map's reference is dropped before the
        // list's, so the service can no longer be looked up by the time pop_back releases it.
        std::erase_if(services_, [raw](const auto& kv) { return kv.second.get() == raw; });
        serviceOrder_.pop_back();
    }
    current_ = previous_;
    Time::state = current_ ? &current_->time_ : nullptr;
}

Runtime& Runtime::Current() {
    if (!current_) throw std::logic_error("no Runtime is running");
    return *current_;
}

void Runtime::Tick() {
    const float elapsed = clock_->NextFrameDelta();
    // In the background the game stands still: no time passes (the real time
    // spent away is dropped, so nothing jumps on return), nothing updates,
    // input waits in its queue; only completions arrive and the frame is drawn.
    if (ApplicationPause::IsPaused(*this)) {
        RunPosted();
        if (renderer_) renderer_->Render();
        return;
    }
    // A long frame is cut to maximumDeltaTime: with a maximum of 0.1 and a timeScale of 0.5, a 0.4
    // s hitch gives an unscaled delta of 0.1 and a game delta of 0.05.
    const float unscaled = std::min(elapsed, time_.maximumDeltaTime);
    time_.unscaledDeltaTime = unscaled;
    time_.deltaTime = unscaled * time_.timeScale;
    time_.unscaledTime += unscaled;
    time_.time += time_.deltaTime;
    ++time_.frameCount;

    RunPosted();
    if (input_) input_->BeginFrame();
    RunStarts();
    RunFixedSteps();
    RunUpdate(&Component::Update, "Update");
    routines_.ResumeWaiting();
    if (tweens_) tweens_->Update(time_.deltaTime, time_.unscaledDeltaTime);
    RunUpdate(&Component::LateUpdate, "LateUpdate");
    if (renderer_) renderer_->Render();
    routines_.ResumeEndOfFrame();
    RunDestroys();
    CompactLive();
}

void Runtime::RunFor(float seconds) {
    // The small tolerance absorbs rounding in the summed deltas, which could otherwise cost one
    // extra frame.
    const double end = time_.time + seconds - 1e-6;
    while (time_.time < end) Tick();
}

void Runtime::RunFrames(int frames) {
    for (int i = 0; i < frames; ++i) Tick();
}

void Runtime::RunUntil(const std::function<bool()>& condition, float maxSeconds) {
    // The limit counts unscaled time, so it still runs out when timeScale is 0. The condition is
    // tested before the first frame, so there may be no tick at all.
    const double end = time_.unscaledTime + maxSeconds;
    while (!condition() && time_.unscaledTime < end) Tick();
}

void Runtime::Post(std::function<void()> fn) {
    std::lock_guard lock(postedMutex_);
    posted_.push_back(std::move(fn));
}

void Runtime::RunPosted() {
    {
        std::lock_guard lock(postedMutex_);
        if (posted_.empty()) return;
        // Only the swap happens under the lock. The calls run outside it, so one of them can Post
        // again without deadlocking; that work lands in posted_ and runs next frame.
        postedScratch_.swap(posted_);
    }
    for (auto& fn : postedScratch_) {
        CallLogged(fn, "Exception in a posted completion");
    }
    postedScratch_.clear();
}

void Runtime::RunStarts() {
    if (pendingStart_.empty()) return;
    // Swapped with a batch list that keeps its capacity (a move would leave
    // the queue to allocate afresh for the next object switched on).
    startBatch_.swap(pendingStart_);
    for (auto& ref : startBatch_) {
        Component* c = ref.get();
        // Skips components destroyed or switched off since they were queued, and a second entry
        // for one already started. The flag is set before the call, so a Start that throws is not
        // repeated.
        if (!c || c->started_ || !c->live_ || c->destroying_) continue;
        c->started_ = true;
        SafeCall(*c, "Start", [c] { c->Start(); });
    }
    startBatch_.clear();
}

void Runtime::RunFixedSteps() {
    fixedAccumulator_ += time_.deltaTime;
    // Runs as many whole steps as the saved-up game time holds and carries the rest over: with a
    // step of 0.02, a 0.05 frame runs two and leaves 0.01. The tolerance keeps rounding from
    // delaying a step that is due.
    while (fixedAccumulator_ >= time_.fixedDeltaTime - 1e-7) {
        fixedAccumulator_ -= time_.fixedDeltaTime;
        time_.fixedTime += time_.fixedDeltaTime;
        time_.inFixedStep = true;
        RunUpdate(&Component::FixedUpdate, "FixedUpdate");
        if (physics_) physics_->Step(time_.fixedDeltaTime);
        time_.inFixedStep = false;
    }
}

void Runtime::RunUpdate(void (Component::*hook)(), const char* name) {
    // Components enabled during the walk start next frame (they are appended
    // past `count` and have not had Start yet).
    const size_t count = live_.size();
    for (size_t i = 0; i < count; ++i) {
        // Indexed afresh each time, because a hook that enables a component can make live_
        // reallocate, and one that disables a component leaves null here.
        Component* c = live_[i];
        if (!c || !c->started_) continue;
        CallLogged([c, hook] { (c->*hook)(); }, [c, name] { return HookContext(*c, name); });
    }
}

void Runtime::SafeCall(const Component& c, const char* hook, const std::function<void()>& fn) {
    CallLogged(fn, [&c, hook] { return HookContext(c, hook); });
}

void Runtime::RegisterLive(Component& c) {
    if (c.updateSlot_ >= 0) return;
    // The slot is the component's index in live_, which lets UnregisterLive find it without a
    // search; a negative slot means not registered.
    c.updateSlot_ = static_cast<int>(live_.size());
    live_.push_back(&c);
}

void Runtime::UnregisterLive(Component& c) {
    if (c.updateSlot_ < 0) return;
    live_[static_cast<size_t>(c.updateSlot_)] = nullptr;
    c.updateSlot_ = -1;
    liveHasHoles_ = true;
}

void Runtime::CompactLive() {
    if (!liveHasHoles_) return;
    liveHasHoles_ = false;
    size_t out = 0;
    // Closes the holes in place, keeping the update order and rewriting each slot. It must not run
    // during a RunUpdate walk, whose indices would shift.
    for (Component* c : live_) {
        if (!c) continue;
        c->updateSlot_ = static_cast<int>(out);
        live_[out++] = c;
    }
    live_.resize(out);
}

void Runtime::QueueStart(Component& c) { pendingStart_.emplace_back(&c); }

void Runtime::QueueDestroy(GameObject& o, float delay) {
    // Due times are in game time, so a delayed destroy stands still while timeScale is 0. A
    // negative delay counts as none.
    destroyObjects_.push_back({&o, time_.time + std::max(0.0f, delay)});
}

void Runtime::QueueDestroy(Component& c, float delay) {
    destroyComponents_.push_back({&c, time_.time + std::max(0.0f, delay)});
}

bool Runtime::IsDestroyQueued(const GameObject& o) const {
    if (destroyObjects_.empty()) return false;
    // The same tolerance as in RunDestroys, so both agree on what is due.
    const double now = time_.time + 1e-9;
    for (const auto& pending : destroyObjects_) {
        const GameObject* target = pending.object.get();
        if (!target || pending.at > now) continue;
        for (const GameObject* p = &o; p; p = p->parentObject())
            if (p == target) return true;
    }
    return false;
}

bool Runtime::IsDestroyQueued(const Component& c) const {
    const double now = time_.time + 1e-9;
    for (const auto& pending : destroyComponents_)
        if (pending.component.get() == &c && pending.at <= now) return true;
    return IsDestroyQueued(c.gameObject());
}

void Runtime::RunDestroys() {
    if (destroyObjects_.empty() && destroyComponents_.empty()) return;
    const double now = time_.time + 1e-9;
    // The queues trade places with batch and keep lists that hold on to their
    // capacity, so frames that only wait on delayed destroys allocate nothing.
    componentBatch_.swap(destroyComponents_);
    for (auto& pending : componentBatch_) {
        if (!pending.component) continue;
        if (pending.at > now) {
            keepComponents_.push_back(std::move(pending));
            continue;
        }
        Component* c = pending.component.get();
        GameObject& owner = c->gameObject();
        // A component queued twice is destroyed once, as the flag is set before its hooks run.
        // OnDestroy is called only if the component was awoken.
        if (c->destroying_) continue;
        c->destroying_ = true;
        owner.DisableComponent(*c);
        if (c->awoken_) SafeCall(*c, "OnDestroy", [c] { c->OnDestroy(); });
        owner.RemoveDestroyedComponents();
    }
    componentBatch_.clear();
    objectBatch_.swap(destroyObjects_);
    for (auto& pending : objectBatch_) {
        if (!pending.object) continue;
        if (pending.at > now) {
            keepObjects_.push_back(std::move(pending));
            continue;
        }
        GameObject::DestroyImmediate(pending.object.get());
    }
    objectBatch_.clear();
    // Destroys queued by OnDestroy hooks above wait for the next frame.
    for (auto& k : keepComponents_) destroyComponents_.push_back(std::move(k));
    for (auto& k : keepObjects_) destroyObjects_.push_back(std::move(k));
    keepComponents_.clear();
    keepObjects_.clear();
}

}  // namespace engine
