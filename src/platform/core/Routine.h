#pragma once
// Routines are C++20 coroutines run by the frame loop:
//
//   Routine Blink() {
//       co_await Wait::Seconds(0.5f);      // game time
//       co_await Wait::Realtime(1.0f);     // unscaled time
//       co_await Wait::NextFrame();
//       co_await Wait::EndOfFrame();       // after rendering
//       co_await Wait::Until([&] { return ready; });
//       co_await OtherRoutine();           // runs it to its end, then goes on
//   }
//
// A routine is lazy: nothing runs until a component starts it. Starting runs
// it at once up to its first wait, like a plain call would.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>

namespace engine {

class RoutineScheduler;
struct RoutineEntry;

class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        RoutineEntry* entry = nullptr;
        std::coroutine_handle<> parent;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        // Frames come from a pool of size classes: a routine started on a tap
        // reuses the frame of one that ended, instead of a fresh heap block.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
    };

    // Awaiting a routine inside another runs it as a nested step.
    struct ChildAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume() const {
            if (child && child.promise().error) std::rethrow_exception(child.promise().error);
        }
    };

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    ChildAwaiter operator co_await() && noexcept { return {handle_}; }
    ChildAwaiter operator co_await() & noexcept { return {handle_}; }

    explicit operator bool() const { return static_cast<bool>(handle_); }
    Handle Release() {
        Handle h = handle_;
        handle_ = nullptr;
        return h;
    }

private:
    Handle handle_;
};

enum class WaitKind { None, Seconds, Realtime, NextFrame, EndOfFrame, Until };

// What a suspended routine is waiting for; filled in by the awaiters below.
struct WaitRequest {
    WaitKind kind = WaitKind::None;
    double until = 0;  // game or real time at which to resume
    std::function<bool()> predicate;
};

namespace detail {
struct WaitAwaiter {
    WaitRequest request;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};
}  // namespace detail

namespace Wait {
detail::WaitAwaiter Seconds(float seconds);
detail::WaitAwaiter Realtime(float seconds);
detail::WaitAwaiter NextFrame();
detail::WaitAwaiter EndOfFrame();
detail::WaitAwaiter Until(std::function<bool()> predicate);
detail::WaitAwaiter While(std::function<bool()> predicate);
}  // namespace Wait

// Handle to a started routine; reads as not running once it ends or stops.
class RoutineHandle {
public:
    RoutineHandle() = default;
    bool running() const;
    explicit operator bool() const { return running(); }
    void reset() { entry_.reset(); }

private:
    friend class RoutineScheduler;
    RoutineHandle(std::weak_ptr<RoutineEntry> entry, uint64_t generation)
        : entry_(std::move(entry)), generation_(generation) {}
    // The entry, while it still holds the routine this handle started (the
    // scheduler reuses entries).
    std::shared_ptr<RoutineEntry> Lock() const;
    std::weak_ptr<RoutineEntry> entry_;
    uint64_t generation_ = 0;
};

}  // namespace engine
