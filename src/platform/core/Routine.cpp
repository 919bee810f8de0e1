#include <algorithm>
#include <array>
#include <mutex>
#include <new>

#include "platform/core/CatchAndLog.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/Time.h"

namespace engine {

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = other.handle_;
        other.handle_ = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

namespace {

// Free coroutine frames by size class (64-byte steps up to 4 KiB; larger ones
// go straight to the heap). Blocks are never given back: the pool holds what
// the busiest moment needed. Global and trivially destructible, so a frame
// freed during static destruction still finds it.
constexpr std::size_t kFrameStep = 64;
constexpr std::size_t kFrameClasses = 64;
constexpr std::size_t kFramesPerSlab = 8;
struct FreeFrame {
    FreeFrame* next;
};
std::array<FreeFrame*, kFrameClasses> freeFrames{};
std::mutex freeFramesLock;  // frames are made on the main thread, but nothing forbids others

std::size_t FrameClass(std::size_t size) { return (size + kFrameStep - 1) / kFrameStep - 1; }

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    const std::size_t cls = FrameClass(size);
    if (cls >= kFrameClasses) return ::operator new(size);
    {
        std::lock_guard lock(freeFramesLock);
        if (FreeFrame* block = freeFrames[cls]) {
            freeFrames[cls] = block->next;
            return block;
        }
    }
    // A class runs dry when a routine of its size is started for the first
    // time (or more of them run at once than ever before), often in the
    // middle of a level: it is refilled with several blocks in one piece.
    const std::size_t block = (cls + 1) * kFrameStep;
    auto* slab = static_cast<char*>(::operator new(block* kFramesPerSlab));
    std::lock_guard lock(freeFramesLock);
    for (std::size_t i = kFramesPerSlab - 1; i > 0; --i) {
        freeFrames[cls] = new (slab + i * block) FreeFrame{freeFrames[cls]};
    }
    return slab;
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    const std::size_t cls = FrameClass(size);
    if (cls >= kFrameClasses) {
        ::operator delete(frame);
        return;
    }
    std::lock_guard lock(freeFramesLock);
    auto* block = static_cast<FreeFrame*>(frame);
    block->next = freeFrames[cls];
    freeFrames[cls] = block;
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& promise = h.promise();
    if (promise.parent) {
        if (promise.entry) promise.entry->leaf = promise.parent;
        return promise.parent;
    }
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::ChildAwaiter::await_suspend(Handle parent) noexcept {
    auto& cp = child.promise();
    cp.parent = parent;
    cp.entry = parent.promise().entry;
    if (cp.entry) cp.entry->leaf = child;
    return child;
}

void detail::WaitAwaiter::await_suspend(Routine::Handle h) {
    RoutineEntry* entry = h.promise().entry;
    if (!entry) return;
    entry->leaf = h;
    entry->wait = std::move(request);
    entry->waitFrame = Time::frameCount();
    if (entry->wait.kind == WaitKind::Seconds) entry->wait.until += Time::timeAsDouble();
    if (entry->wait.kind == WaitKind::Realtime) entry->wait.until += Time::unscaledTimeAsDouble();
}

namespace Wait {
detail::WaitAwaiter Seconds(float s) { return {{WaitKind::Seconds, static_cast<double>(s), {}}}; }
detail::WaitAwaiter Realtime(float s) { return {{WaitKind::Realtime, static_cast<double>(s), {}}}; }
detail::WaitAwaiter NextFrame() { return {{WaitKind::NextFrame, 0, {}}}; }
detail::WaitAwaiter EndOfFrame() { return {{WaitKind::EndOfFrame, 0, {}}}; }
detail::WaitAwaiter Until(std::function<bool()> p) { return {{WaitKind::Until, 0, std::move(p)}}; }
detail::WaitAwaiter While(std::function<bool()> p) {
    return {{WaitKind::Until, 0, [p = std::move(p)] { return !p(); }}};
}
}  // namespace Wait

std::shared_ptr<RoutineEntry> RoutineHandle::Lock() const {
    auto e = entry_.lock();
    return e && e->generation == generation_ ? e : nullptr;
}

bool RoutineHandle::running() const {
    auto e = Lock();
    return e && !e->done;
}

// --- scheduler -------------------------------------------------------------

RoutineScheduler::RoutineScheduler() {
    // Entries for the routines a level runs at once, made with the scheduler:
    // the first routines of a level then take kept ones instead of each
    // costing a heap block mid-level.
    constexpr std::size_t kEntriesAtStart = 64;
    entriesMade_ = kEntriesAtStart;
    free_.reserve(2 * kEntriesAtStart);
    entries_.reserve(2 * kEntriesAtStart);
    scratch_.reserve(2 * kEntriesAtStart);
    for (std::size_t i = 0; i < kEntriesAtStart; ++i) free_.push_back(std::make_shared<RoutineEntry>());
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& e : entries_)
        if (e->root) e->root.destroy();
}

RoutineHandle RoutineScheduler::Start(Component& owner, std::string name, Routine routine) {
    if (!routine) return {};
    if (!owner.isActiveAndEnabled() && !owner.gameObject().activeInHierarchy()) {
        Log::Error("Routine '" + name + "' couldn't be started because the game object '" + owner.gameObject().Path() +
                   "' is inactive");
        return {};
    }
    auto entry = NewEntry(owner, std::move(name));
    entry->root = routine.Release();
    entry->root.promise().entry = entry.get();
    entry->leaf = entry->root;
    entries_.push_back(entry);
    Resume(*entry);
    return RoutineHandle(entry, entry->generation);
}

std::shared_ptr<RoutineEntry> RoutineScheduler::NewEntry(Component& owner, std::string name) {
    std::shared_ptr<RoutineEntry> entry;
    if (free_.empty()) {
        entry = std::make_shared<RoutineEntry>();
        // Both lists can hold every entry made, so neither grows when the
        // entries move between them.
        if (++entriesMade_ > free_.capacity()) {
            free_.reserve(2 * entriesMade_);
            entries_.reserve(2 * entriesMade_);
        }
    } else {
        entry = std::move(free_.back());
        free_.pop_back();
    }
    entry->generation = nextGeneration_++;
    entry->ownerKey = &owner;
    entry->owner = &owner;
    entry->name = std::move(name);
    return entry;
}

void RoutineScheduler::Resume(RoutineEntry& entry) {
    entry.wait = {};
    entry.running = true;
    ++depth_;
    entry.leaf.resume();
    --depth_;
    entry.running = false;
    if (entry.root.done()) Finish(entry);
}

void RoutineScheduler::Finish(RoutineEntry& entry) {
    if (entry.done) return;
    entry.done = true;
    if (entry.root && entry.root.promise().error) {
        std::string where = entry.owner ? entry.owner->gameObject().Path() : std::string("<destroyed>");
        LogException(entry.root.promise().error, "Exception in routine '" + entry.name + "' on " + where);
    }
}

bool RoutineScheduler::Ready(const RoutineEntry& e) const {
    if (e.done || e.running) return false;
    if (e.isInvoke) return Time::timeAsDouble() >= e.invokeAt;
    const uint64_t frame = Time::frameCount();
    switch (e.wait.kind) {
        case WaitKind::Seconds:
            return frame > e.waitFrame && Time::timeAsDouble() >= e.wait.until;
        case WaitKind::Realtime:
            return frame > e.waitFrame && Time::unscaledTimeAsDouble() >= e.wait.until;
        case WaitKind::NextFrame:
            return frame > e.waitFrame;
        case WaitKind::Until:
            return frame > e.waitFrame && e.wait.predicate && e.wait.predicate();
        case WaitKind::EndOfFrame:
        case WaitKind::None:
            return false;
    }
    return false;
}

// Room for every entry made, doubled as the lists are, so the copy a walk
// takes never grows. Only between walks: a routine started during one makes
// entries while the copy is being walked.
void RoutineScheduler::ReserveScratch() {
    if (scratch_.capacity() < entriesMade_) scratch_.reserve(2 * entriesMade_);
}

void RoutineScheduler::ResumeWaiting() {
    ReserveScratch();
    scratch_ = entries_;  // routines may start or stop others while we walk
    for (auto& e : scratch_) {
        if (!Ready(*e)) continue;
        if (!e->owner) {
            e->done = true;
            continue;
        }
        if (e->isInvoke) {
            if (e->repeatRate > 0) {
                e->invokeAt += e->repeatRate;
            } else {
                e->done = true;
            }
            // Out of the entry while it runs (the call may cancel itself) and
            // back after, for the next repeat.
            InlineFunction<void()> fn = std::move(e->fn);
            const uint64_t generation = e->generation;
            // The call may have destroyed its owner before the context is asked for.
            CallLogged(fn, [&e] {
                const std::string where = e->owner ? e->owner->gameObject().Path() : std::string("<destroyed>");
                return "Exception in delayed call '" + e->name + "' on " + where;
            });
            if (e->generation == generation && !e->fn) e->fn = std::move(fn);
            continue;
        }
        Resume(*e);
    }
    scratch_.clear();
    Sweep();
}

void RoutineScheduler::ResumeEndOfFrame() {
    ReserveScratch();
    scratch_ = entries_;
    for (auto& e : scratch_) {
        if (e->done || e->running || e->isInvoke || e->wait.kind != WaitKind::EndOfFrame) continue;
        if (!e->owner) {
            e->done = true;
            continue;
        }
        Resume(*e);
    }
    scratch_.clear();
    Sweep();
}

void RoutineScheduler::Sweep() {
    if (depth_ > 0) return;
    size_t out = 0;
    for (size_t i = 0; i < entries_.size(); ++i) {
        std::shared_ptr<RoutineEntry>& e = entries_[i];
        if (!e->done || e->running) {
            if (out != i) entries_[out] = std::move(e);
            ++out;
            continue;
        }
        if (e->root) {
            e->root.destroy();
            e->root = nullptr;
        }
        // Reused only once nothing else holds it (a phase walking its copy
        // of the list); handles tell a reused entry by its generation.
        if (e.use_count() == 1) {
            *e = RoutineEntry{};  // generation 0, which no handle holds: the old ones read it as ended
            free_.push_back(std::move(e));
        }
        e.reset();
    }
    entries_.resize(out);
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
    if (auto e = handle.Lock()) {
        e->done = true;
        Sweep();
    }
}

void RoutineScheduler::Stop(const Component& owner, std::string_view name) {
    for (auto& e : entries_)
        if (!e->isInvoke && e->ownerKey == &owner && e->name == name) e->done = true;
    Sweep();
}

void RoutineScheduler::StopRoutines(const Component& owner) {
    for (auto& e : entries_)
        if (!e->isInvoke && e->ownerKey == &owner) e->done = true;
    Sweep();
}

void RoutineScheduler::StopAll(const Component& owner) {
    for (auto& e : entries_)
        if (e->ownerKey == &owner) e->done = true;
    Sweep();
}

void RoutineScheduler::AddInvoke(Component& owner, std::string name, float delay, float repeatRate,
                                 InlineFunction<void()> fn) {
    auto entry = NewEntry(owner, std::move(name));
    entry->isInvoke = true;
    entry->fn = std::move(fn);
    entry->invokeAt = Time::timeAsDouble() + delay;
    entry->repeatRate = repeatRate;
    entries_.push_back(std::move(entry));
}

void RoutineScheduler::CancelInvoke(const Component& owner, std::string_view name) {
    for (auto& e : entries_)
        if (e->isInvoke && e->ownerKey == &owner && (name.empty() || e->name == name)) e->done = true;
    Sweep();
}

bool RoutineScheduler::IsInvoking(const Component& owner, std::string_view name) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const auto& e) {
        return e->isInvoke && !e->done && e->ownerKey == &owner && e->name == name;
    });
}

size_t RoutineScheduler::ActiveCount() const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->done; }));
}

}  // namespace engine
