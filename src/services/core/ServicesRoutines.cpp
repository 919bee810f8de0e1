/*
 * Wraps delayed and conditional calls in coroutines and starts them on the services root.
 * InvokeAfter and InvokeCondition both go through InvokeRoutine, the one place that asks lookup_
 * for the root.
 */
#include "services/core/ServicesRoutines.h"

#include "platform/core/Component.h"
#include "services/core/VexaLog.h"

engine::RoutineHandle ServicesRoutines::InvokeRoutine(engine::Routine routine) {
    engine::Component* root = lookup_ ? lookup_() : nullptr;
    if (!root) {
        VexaLog::LogE("VexaBehaviour", "No services root to run a routine on");
        // The routine is dropped, not kept for later, so its callback never runs.
        return {};
    }
    return root->StartRoutine(std::move(routine));
}

engine::RoutineHandle ServicesRoutines::InvokeAfter(std::function<void()> methodToCall, float duration) {
    return InvokeRoutine(InvokeAfterRoutine(std::move(methodToCall), duration));
}

engine::RoutineHandle ServicesRoutines::InvokeCondition(std::function<bool()> waitUntilMeetCondition,
                                                        std::function<void()> methodToCall, float minWaitTime,
                                                        float maxWaitTime) {
    return InvokeRoutine(
        InvokeConditionRoutine(std::move(waitUntilMeetCondition), std::move(methodToCall), minWaitTime, maxWaitTime));
}

// The callable is taken by value so that the coroutine owns it; a reference could dangle by the
// time the wait ends.
engine::Routine ServicesRoutines::InvokeAfterRoutine(std::function<void()> methodToCall, float duration) {
    co_await engine::Wait::Seconds(duration);
    if (methodToCall) methodToCall();
}

engine::Routine ServicesRoutines::InvokeConditionRoutine(std::function<bool()> waitUntilMeetCondition,
                                                         std::function<void()> methodToCall, float minWaitTime,
                                                         float maxWaitTime) {
    // Counted in whole tenths: a float sum of 0.1 falls just short of 5.0
    // after fifty steps and would let a 5 s bound slip to 5.1 s.
    for (int tenths = 0;; ++tenths) {
        const double time = tenths / 10.0 + 1e-6;  // bounds like 0.3f sit a hair above 0.3
        const bool met = waitUntilMeetCondition && waitUntilMeetCondition();
        // The minimum wins over both the condition and the maximum. With bounds 1 and 5, a
        // condition true only at 0.4 s is not remembered: the call comes at the first true check
        // from 1.0 s on, or at 5.0 s regardless. The callback is not told which it was.
        if ((met || time >= maxWaitTime) && time >= minWaitTime) {
            if (methodToCall) methodToCall();
            co_return;
        }
        co_await engine::Wait::Seconds(0.1f);
    }
}
