/*
 * Answers time queries from the TimeState that Time::state points at, or from an idle default
 * while it is null, and measures wall-clock frame durations for RealClock. While inFixedStep is
 * set, both delta queries return the fixed step and timeAsDouble returns fixedTime.
 */
#include "platform/core/Time.h"

namespace engine {

TimeState* Time::state = nullptr;

namespace {
const TimeState kIdle{};
const TimeState& S() { return Time::state ? *Time::state : kIdle; }
const auto kProcessStart = std::chrono::steady_clock::now();
}  // namespace

float Time::deltaTime() { return S().inFixedStep ? S().fixedDeltaTime : S().deltaTime; }
float Time::unscaledDeltaTime() { return S().inFixedStep ? S().fixedDeltaTime : S().unscaledDeltaTime; }
double Time::timeAsDouble() { return S().inFixedStep ? S().fixedTime : S().time; }
double Time::unscaledTimeAsDouble() { return S().unscaledTime; }
float Time::fixedTime() { return static_cast<float>(S().fixedTime); }
float Time::timeScale() { return S().timeScale; }
void Time::SetTimeScale(float scale) {
    // A negative scale becomes 0; without a running loop the call has no effect.
    if (state) state->timeScale = scale < 0 ? 0 : scale;
}
float Time::fixedDeltaTime() { return S().fixedDeltaTime; }
uint64_t Time::frameCount() { return S().frameCount; }
double Time::realtimeSinceStartup() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - kProcessStart).count();
}

float RealClock::NextFrameDelta() {
    const auto now = std::chrono::steady_clock::now();
    // The first call has no earlier reading to subtract, so it reports 0.
    if (!started_) {
        started_ = true;
        last_ = now;
        return 0.0f;
    }
    const float dt = std::chrono::duration<float>(now - last_).count();
    last_ = now;
    return dt;
}

}  // namespace engine
