#pragma once
// Reload delays for ads that failed to load: 0.1 s, 1, 2, 4, ... up to 90 s,
// then 90 s for ever. The waits are routines in real time on the single
// ExponentialBackoff component, so they run while the game is paused.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Routine.h"
#include "platform/core/Singleton.h"

class ExpBackoff;

class ExponentialBackoff : public Singleton<ExponentialBackoff> {
public:
    static std::unique_ptr<ExpBackoff> CreateExpBackoff(std::function<void()> callback, std::string name);
    std::string TypeName() const override { return "ExponentialBackoff"; }
};

class ExpBackoff {
public:
    ExpBackoff(std::function<void()> callback, std::string name);
    ~ExpBackoff();
    ExpBackoff(const ExpBackoff&) = delete;
    ExpBackoff& operator=(const ExpBackoff&) = delete;

    void Start();
    void Stop();
    void Reset();
    bool IsWaiting() const { return _routine.running(); }

    std::vector<float> Delays{0.1f, 1, 2, 4, 8, 15, 30, 60, 90};
    std::function<void()> Callback;
    std::string Name;
    engine::RoutineHandle _routine;
    int _currentDelayIndex = 0;

private:
    engine::Routine Wait(float delay);
};
