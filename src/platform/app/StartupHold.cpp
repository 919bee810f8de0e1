/*
 * A gate between the start-up thread and its workers. Begin() closes it and records the caller,
 * WaitWhileHeld() blocks other threads on a condition variable, and End() opens it and wakes them.
 * They share one State whose mutex guards held and holder.
 */
#include "platform/app/StartupHold.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace engine::StartupHold {
namespace {

struct State {
    std::mutex mutex;
    std::condition_variable released;
    bool held = false;
    std::atomic<bool> maybeHeld{false};  // End() is called every frame: no lock when nothing is held
    std::thread::id holder;
};

// Never destroyed: a worker may still ask during exit.
State& S() {
    static auto* state = new State;
    return *state;
}

}  // namespace

void Begin() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.held = true;
    s.maybeHeld.store(true);
    s.holder = std::this_thread::get_id();
}

void End() {
    State& s = S();
    if (!s.maybeHeld.load(std::memory_order_acquire)) return;
    {
        std::lock_guard lock(s.mutex);
        s.held = false;
        s.maybeHeld.store(false);
    }
    // Notified after the lock is released, so woken workers do not run straight into it.
    s.released.notify_all();
}

bool held() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    return s.held;
}

void WaitWhileHeld(std::chrono::milliseconds limit) {
    State& s = S();
    std::unique_lock lock(s.mutex);
    if (!s.held || s.holder == std::this_thread::get_id()) return;
    // The predicate is checked again on each wake, so a spurious one lets nobody through early.
    s.released.wait_for(lock, limit, [&] { return !s.held; });
}

}  // namespace engine::StartupHold
