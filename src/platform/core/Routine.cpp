#include <algorithm>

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

bool RoutineHandle::running() const {
    auto e = entry_.lock();
    return e && !e->done;
}

// --- scheduler -------------------------------------------------------------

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
    auto entry = std::make_shared<RoutineEntry>();
    entry->ownerKey = &owner;
    entry->owner = &owner;
    entry->name = std::move(name);
    entry->root = routine.Release();
    entry->root.promise().entry = entry.get();
    entry->leaf = entry->root;
    entries_.push_back(entry);
    Resume(*entry);
    return RoutineHandle(entry);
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
        case WaitKind::Seconds: return frame > e.waitFrame && Time::timeAsDouble() >= e.wait.until;
        case WaitKind::Realtime: return frame > e.waitFrame && Time::unscaledTimeAsDouble() >= e.wait.until;
        case WaitKind::NextFrame: return frame > e.waitFrame;
        case WaitKind::Until: return frame > e.waitFrame && e.wait.predicate && e.wait.predicate();
        case WaitKind::EndOfFrame:
        case WaitKind::None: return false;
    }
    return false;
}

void RoutineScheduler::ResumeWaiting() {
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
            auto fn = e->fn;  // the call may cancel itself
            // The call may have destroyed its owner before the context is asked for.
            CallLogged(fn, [&e] {
                const std::string where = e->owner ? e->owner->gameObject().Path() : std::string("<destroyed>");
                return "Exception in delayed call '" + e->name + "' on " + where;
            });
            continue;
        }
        Resume(*e);
    }
    scratch_.clear();
    Sweep();
}

void RoutineScheduler::ResumeEndOfFrame() {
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
    auto it = std::remove_if(entries_.begin(), entries_.end(), [](const std::shared_ptr<RoutineEntry>& e) {
        if (!e->done || e->running) return false;
        if (e->root) {
            e->root.destroy();
            e->root = nullptr;
        }
        return true;
    });
    entries_.erase(it, entries_.end());
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
    if (auto e = handle.entry_.lock()) {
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
                                 std::function<void()> fn) {
    auto entry = std::make_shared<RoutineEntry>();
    entry->ownerKey = &owner;
    entry->owner = &owner;
    entry->name = std::move(name);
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
