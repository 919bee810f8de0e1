#pragma once
// The frame loop. One Runtime is current at a time (the game, or a test);
// it owns the scene, the clock, the routine scheduler and the systems the
// other engine modules plug in. The frame order lives in Runtime::Tick.
#include <functional>
#include <memory>
#include <mutex>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/RoutineScheduler.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace engine {

// Engine modules implement the interfaces of the phases they take part in.
class InputSystem {
public:
    virtual ~InputSystem() = default;
    virtual void BeginFrame() = 0;  // gather events, run UI hit tests and gestures
};
class PhysicsSystem {
public:
    virtual ~PhysicsSystem() = default;
    virtual void Step(float fixedDeltaTime) = 0;  // simulate, then deliver contacts
};
class TweenSystem {
public:
    virtual ~TweenSystem() = default;
    virtual void Update(float deltaTime, float unscaledDeltaTime) = 0;
};
class RenderSystem {
public:
    virtual ~RenderSystem() = default;
    virtual void Render() = 0;  // draw and call OnPostRender on cameras
};

class Runtime {
public:
    explicit Runtime(std::unique_ptr<Clock> clock = std::make_unique<FixedStepClock>());
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& Current();
    static Runtime* TryCurrent() { return current_; }

    Scene& scene() { return scene_; }
    RoutineScheduler& routines() { return routines_; }
    TimeState& time() { return time_; }
    Clock& clock() { return *clock_; }
    void SetClock(std::unique_ptr<Clock> clock) { clock_ = std::move(clock); }

    void SetInput(InputSystem* s) { input_ = s; }
    void SetPhysics(PhysicsSystem* s) { physics_ = s; }
    void SetTweens(TweenSystem* s) { tweens_ = s; }
    void SetRenderer(RenderSystem* s) { renderer_ = s; }

    // Process-lifetime services keyed by type (tween manager, physics world,
    // input queue, ...). Created on first use with T's default constructor
    // unless registered before; destroyed after the scene.
    template <typename T>
    T& Service() {
        auto it = services_.find(typeid(T));
        if (it == services_.end()) {
            auto holder = std::make_shared<T>();
            T& ref = *holder;
            services_.emplace(typeid(T), holder);
            serviceOrder_.push_back(holder);
            return ref;
        }
        return *static_cast<T*>(it->second.get());
    }
    template <typename T>
    T* FindService() {
        auto it = services_.find(typeid(T));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
    }
    template <typename T>
    T& AddService(std::shared_ptr<T> service) {
        T& ref = *service;
        services_[typeid(T)] = service;
        serviceOrder_.push_back(service);
        return ref;
    }

    // One frame: input, Starts, fixed steps, Update, routines, tweens,
    // LateUpdate, render, end-of-frame waits, deferred destroys.
    void Tick();
    // Ticks until `seconds` of game time have passed (headless and tests).
    void RunFor(float seconds);
    void RunFrames(int frames);
    void RunUntil(const std::function<bool()>& condition, float maxSeconds);

    // Work posted from other threads, run at the start of the next frame
    // on the main thread (HTTP completions, decoded frames, ...).
    void Post(std::function<void()> fn);

    // Bookkeeping used by GameObject/Component.
    void RegisterLive(Component& c);
    void UnregisterLive(Component& c);
    void QueueStart(Component& c);
    void QueueDestroy(GameObject& o, float delay);
    void QueueDestroy(Component& c, float delay);
    // True once a Destroy due this frame was requested for the object (or an
    // ancestor) or the component: lets hooks still running in the frame skip
    // objects that are on their way out.
    bool IsDestroyQueued(const GameObject& o) const;
    bool IsDestroyQueued(const Component& c) const;
    // Calls fn, logging (not propagating) anything it throws.
    static void SafeCall(const Component& c, const char* hook, const std::function<void()>& fn);

private:
    void RunPosted();
    void RunStarts();
    void RunFixedSteps();
    void RunUpdate(void (Component::*hook)(), const char* name);
    void RunDestroys();
    void CompactLive();

    static Runtime* current_;
    Runtime* previous_ = nullptr;

    std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
    std::vector<std::shared_ptr<void>> serviceOrder_;
    TimeState time_;
    std::unique_ptr<Clock> clock_;
    RoutineScheduler routines_;
    Scene scene_;
    InputSystem* input_ = nullptr;
    PhysicsSystem* physics_ = nullptr;
    TweenSystem* tweens_ = nullptr;
    RenderSystem* renderer_ = nullptr;

    std::vector<Component*> live_;
    bool liveHasHoles_ = false;
    std::vector<Ref<Component>> pendingStart_;
    std::vector<Ref<Component>> startBatch_;
    struct PendingObjectDestroy {
        Ref<GameObject> object;
        double at;
    };
    struct PendingComponentDestroy {
        Ref<Component> component;
        double at;
    };
    std::vector<PendingObjectDestroy> destroyObjects_;
    std::vector<PendingComponentDestroy> destroyComponents_;
    std::vector<PendingObjectDestroy> objectBatch_, keepObjects_;
    std::vector<PendingComponentDestroy> componentBatch_, keepComponents_;
    double fixedAccumulator_ = 0;

    std::mutex postedMutex_;
    std::vector<std::function<void()>> posted_;
    std::vector<std::function<void()>> postedScratch_;
};

}  // namespace engine
