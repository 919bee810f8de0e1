#pragma once
// The rewarded video bound to the mediation SDK. The SDK may report the
// reward before or after the close; the close waits up to 1 s for it. A video
// that never closes ends, not rewarded, after the safety timeout
// (VexaAds::showSafetyTimeoutSeconds of real time from the show).
#include <optional>
#include <string>

#include "platform/core/Event.h"
#include "platform/core/Routine.h"
#include "platform/sdk/ads/MediationSdk.h"
#include "services/ads/RewardedVideoAd.h"

class MediationRewardedVideo final : public RewardedVideoAd {
public:
    static constexpr float kRewardWaitSeconds = 1.0f;

    MediationRewardedVideo(const std::string& appKey, const std::string& adUnit);
    ~MediationRewardedVideo() override = default;

    void Show() override;
    bool IsLoaded() override;
    void RegisterEvents() override;
    void UnregisterEvents() override;

    // The placement of the last reward event since the last Show; shared by all.
    static std::optional<engine::AdPlacement> reward;

private:
    void HandleClosed();
    static engine::Routine SafetyTimeoutRoutine(std::weak_ptr<int> lifetime, MediationRewardedVideo* self,
                                                uint64_t showId);

    engine::Connection showFailed_, clicked_, rewarded_, closed_;
};
