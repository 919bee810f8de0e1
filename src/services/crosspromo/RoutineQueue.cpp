/*
 * Keeps waiting routines in a deque and drains them with a single Loop routine on the owner,
 * started by EnqueueAction when none is running.
 */
#include "services/crosspromo/RoutineQueue.h"

#include <exception>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

RoutineQueue::~RoutineQueue() {
    // The loop refers to this queue; it must not outlive it.
    if (_internalRoutine.running() && engine::Runtime::TryCurrent())
        engine::Runtime::Current().routines().Stop(_internalRoutine);
}

void RoutineQueue::EnqueueAction(engine::Routine routine) {
    _actions.push_back(std::move(routine));
    if (!_internalRoutine.running()) StartLoop();
}

void RoutineQueue::StartLoop() {
    // An empty owner starts nothing, and the queued routines stay in the deque.
    if (_internalRoutine.running() || !_owner) return;
    _internalRoutine = _owner->StartRoutine(Loop());
}

void RoutineQueue::StopLoop() {
    if (_internalRoutine.running() && _owner) _owner->StopRoutine(_internalRoutine);
    _internalRoutine.reset();
}

engine::Routine RoutineQueue::Loop() {
    while (!_actions.empty()) {
        // Taken out of the deque before it runs, so Pending counts only the waiting ones, and
        // StopLoop drops the current routine while the rest can go on after StartLoop.
        engine::Routine next = std::move(_actions.front());
        _actions.pop_front();
        try {
            co_await std::move(next);
        } catch (const std::exception& e) {
            // One failed routine must not stall the ones queued behind it.
            engine::Log::Warning(std::string("RoutineQueue: a queued routine failed: ") + e.what());
        }
    }
}
