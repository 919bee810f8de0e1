#pragma once
// The haptics package: one call to play a feedback pattern. The backend is
// per Runtime; without one (desktop without a pad, headless) nothing plays.
#include <memory>

namespace engine {

enum class HapticType { Selection, Success, Warning, Failure, LightImpact, MediumImpact, HeavyImpact };

class HapticsBackend {
public:
    virtual ~HapticsBackend() = default;
    // `fallbackToVibration`: when the device has no haptic engine, buzz instead.
    virtual void Play(HapticType type, bool fallbackToVibration) = 0;
};

class Haptics {
public:
    static void Play(HapticType type, bool fallbackToVibration);
    static void SetBackend(std::shared_ptr<HapticsBackend> backend);
    static HapticsBackend* Backend();
};

}  // namespace engine
