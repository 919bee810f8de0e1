#pragma once
// Runs the routines and delayed calls started on components. Owned by the
// Runtime; resumes waits in the "routines" and "end of frame" phases.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/InlineFunction.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace engine {

class Component;

struct RoutineEntry {
    uint64_t generation = 0;              // a new one each time the entry is reused
    const Component* ownerKey = nullptr;  // identity only, compared while alive
    Ref<Component> owner;
    std::string name;
    Routine::Handle root;
    std::coroutine_handle<> leaf;
    WaitRequest wait;
    uint64_t waitFrame = 0;
    bool done = false;
    bool running = false;
    // Delayed calls share the list.
    bool isInvoke = false;
    InlineFunction<void()> fn;
    double invokeAt = 0;
    float repeatRate = -1;
};

class RoutineScheduler {
public:
    RoutineScheduler();
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineHandle Start(Component& owner, std::string name, Routine routine);
    void Stop(const RoutineHandle& handle);
    void Stop(const Component& owner, std::string_view name);
    void StopRoutines(const Component& owner);  // routines only
    void StopAll(const Component& owner);       // routines and delayed calls

    void AddInvoke(Component& owner, std::string name, float delay, float repeatRate, InlineFunction<void()> fn);
    void CancelInvoke(const Component& owner, std::string_view name);  // empty name: all of them
    bool IsInvoking(const Component& owner, std::string_view name) const;

    // Frame phases.
    void ResumeWaiting();
    void ResumeEndOfFrame();

    size_t ActiveCount() const;
    static RoutineScheduler* Current();

private:
    friend struct detail::WaitAwaiter;
    void Resume(RoutineEntry& entry);
    bool Ready(const RoutineEntry& entry) const;
    void Finish(RoutineEntry& entry);
    void Sweep();
    void ReserveScratch();
    // A cleared entry from the free list, or a new one.
    std::shared_ptr<RoutineEntry> NewEntry(Component& owner, std::string name);

    std::vector<std::shared_ptr<RoutineEntry>> entries_;
    std::vector<std::shared_ptr<RoutineEntry>> free_;  // swept entries, kept for reuse
    std::size_t entriesMade_ = 0;
    uint64_t nextGeneration_ = 1;
    std::vector<std::shared_ptr<RoutineEntry>> scratch_;
    int depth_ = 0;  // > 0 while a phase walks the list
};

}  // namespace engine
