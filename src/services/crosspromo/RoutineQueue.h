#pragma once
// Runs routines one after another, in the order they were queued, on an
// owner component. The loop starts when a routine arrives at an idle queue
// and ends by itself when the queue is empty.
#include <cstddef>
#include <deque>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

class RoutineQueue {
public:
    explicit RoutineQueue(engine::Component& owner) : _owner(&owner) {}
    ~RoutineQueue();
    RoutineQueue(const RoutineQueue&) = delete;
    RoutineQueue& operator=(const RoutineQueue&) = delete;

    void EnqueueAction(engine::Routine routine);
    // Runs the loop on the owner unless it runs already.
    void StartLoop();
    // Stops the loop (and the routine it was running); queued ones stay.
    void StopLoop();

    bool IsRunning() const { return _internalRoutine.running(); }
    size_t Pending() const { return _actions.size(); }

private:
    engine::Routine Loop();

    engine::Ref<engine::Component> _owner;
    engine::RoutineHandle _internalRoutine;
    std::deque<engine::Routine> _actions;
};
