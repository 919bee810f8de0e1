#pragma once
// A haptics backend that remembers what was played; tests install it.
#include <utility>
#include <vector>

#include "platform/sdk/haptics/Haptics.h"

namespace engine {

// Remembers what was played; tests install it.
class RecordingHaptics final : public HapticsBackend {
public:
    void Play(HapticType type, bool fallbackToVibration) override { played.emplace_back(type, fallbackToVibration); }
    std::vector<std::pair<HapticType, bool>> played;
};

}  // namespace engine
