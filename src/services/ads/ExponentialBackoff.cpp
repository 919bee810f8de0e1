/*
 * Runs a callback after growing real-time delays. Start picks the current delay and launches Wait
 * on the shared component; Wait releases its handle and then calls back. Stop cancels a wait but
 * keeps the position in the delay list, while Reset also returns to the first delay.
 */
#include "services/ads/ExponentialBackoff.h"

#include <sstream>

#include "platform/core/RoutineScheduler.h"
#include "platform/core/Runtime.h"
#include "services/core/VexaLog.h"

namespace {
constexpr const char* kTag = "ExponentialBackoff";

std::string SecondsText(float s) {
    std::ostringstream out;
    out << s;
    return out.str();
}
}  // namespace

std::unique_ptr<ExpBackoff> ExponentialBackoff::CreateExpBackoff(std::function<void()> callback, std::string name) {
    return std::make_unique<ExpBackoff>(std::move(callback), std::move(name));
}

ExpBackoff::ExpBackoff(std::function<void()> callback, std::string name)
    : Callback(std::move(callback)), Name(std::move(name)) {}

// A pending wait uses this object's members, so it must be stopped before they go away.
ExpBackoff::~ExpBackoff() { Stop(); }

void ExpBackoff::Start() {
    if (_routine.running()) return;
    // The index moves on at the start of a wait and sticks at the last entry: successive starts
    // wait 0.1, 1, 2 and so on to 90, then 90 again. Delays must not be empty.
    const float delay = Delays[static_cast<size_t>(_currentDelayIndex)];
    if (_currentDelayIndex < static_cast<int>(Delays.size()) - 1) ++_currentDelayIndex;
    if (delay <= 0) {
        if (Callback) Callback();
        return;
    }
    if (!engine::Runtime::TryCurrent()) {
        VexaLog::LogE(kTag, Name + " cannot wait: no runtime is running");
        return;
    }
    _routine = ExponentialBackoff::SharedInstance()->StartRoutine(Wait(delay));
}

engine::Routine ExpBackoff::Wait(float delay) {
    VexaLog::Log(kTag, Name + " will wait: " + SecondsText(delay) + " seconds before callback");
    co_await engine::Wait::Realtime(delay);
    VexaLog::Log(kTag, Name + " calling callback...");
    // Releases the handle first, so a Start made inside the callback is not turned away as already
    // waiting.
    Stop();
    // Copied: the callback may start the next wait, which must not touch this frame's closure.
    const auto callback = Callback;
    if (callback) callback();
}

void ExpBackoff::Stop() {
    if (!_routine.running()) {
        _routine.reset();
        return;
    }
    if (engine::Runtime* runtime = engine::Runtime::TryCurrent()) runtime->routines().Stop(_routine);
    _routine.reset();
}

void ExpBackoff::Reset() {
    _currentDelayIndex = 0;
    Stop();
}
