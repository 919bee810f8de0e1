#pragma once
// Timed work the services run on their root component (VexaBehaviour):
// delayed calls and waits for a condition. The services below the root
// (the ads) reach it through here, so they need not know the root; the root
// tells this unit how it is found or made (SetRootLookup).
#include <functional>

#include "platform/core/Routine.h"

namespace engine {
class Component;
}

class ServicesRoutines {
public:
    // The root to run routines on, made on demand when the scene has none;
    // null when no Runtime runs.
    using RootLookup = engine::Component* (*)();
    static void SetRootLookup(RootLookup lookup) { lookup_ = lookup; }

    // Empty handles when there is no root to run on (logged).
    static engine::RoutineHandle InvokeRoutine(engine::Routine routine);
    static engine::RoutineHandle InvokeAfter(std::function<void()> methodToCall, float duration);
    static engine::RoutineHandle InvokeCondition(std::function<bool()> waitUntilMeetCondition,
                                                 std::function<void()> methodToCall, float minWaitTime,
                                                 float maxWaitTime);

    static engine::Routine InvokeAfterRoutine(std::function<void()> methodToCall, float duration);
    // Checks at once, then every 0.1 s of game time. The waited time is
    // counted in steps of 0.1, not measured.
    static engine::Routine InvokeConditionRoutine(std::function<bool()> waitUntilMeetCondition,
                                                  std::function<void()> methodToCall, float minWaitTime,
                                                  float maxWaitTime);

private:
    // Constant-initialised: set before any other static initialiser can ask.
    static inline RootLookup lookup_ = nullptr;
};
