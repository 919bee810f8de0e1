/*
 * Records each Init with the current frame, so tests can check its timing.
 */
#include "support/sdk/FakeMediationSdk.h"

#include "platform/core/Time.h"

namespace engine {

void FakeMediationSdk::Init(const std::string& appKey, const std::vector<std::string>& adUnits) {
    inits.push_back({appKey, adUnits, Time::frameCount()});
}

}  // namespace engine
