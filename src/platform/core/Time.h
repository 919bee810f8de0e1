#pragma once
// Frame time of the running loop. Inside FixedUpdate and the physics step,
// deltaTime reads as fixedDeltaTime.
#include <chrono>
#include <cstdint>

namespace engine {

struct TimeState {
    double time = 0;
    double unscaledTime = 0;
    double fixedTime = 0;
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    uint64_t frameCount = 0;
    bool inFixedStep = false;
};

class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float time() { return static_cast<float>(timeAsDouble()); }
    static float unscaledTime() { return static_cast<float>(unscaledTimeAsDouble()); }
    static double timeAsDouble();
    static double unscaledTimeAsDouble();
    static float fixedTime();
    static float timeScale();
    static void SetTimeScale(float scale);
    static float fixedDeltaTime();
    static uint64_t frameCount();
    // Wall-clock seconds since the process started, whatever the loop's clock.
    static double realtimeSinceStartup();

    // The state of the running loop; null when none runs.
    static TimeState* state;
};

// Feeds the loop its frame durations.
class Clock {
public:
    virtual ~Clock() = default;
    virtual float NextFrameDelta() = 0;
};

// Wall-clock time, for the window.
class RealClock final : public Clock {
public:
    float NextFrameDelta() override;

private:
    std::chrono::steady_clock::time_point last_{};
    bool started_ = false;
};

// The same step every frame, for headless runs and tests: reproducible.
class FixedStepClock final : public Clock {
public:
    explicit FixedStepClock(float step = 1.0f / 60.0f) : step_(step) {}
    float NextFrameDelta() override { return step_; }
    void SetStep(float step) { step_ = step; }
    float step() const { return step_; }

private:
    float step_;
};

}  // namespace engine
