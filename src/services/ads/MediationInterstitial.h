#pragma once
// The interstitial bound to the mediation SDK. A show that the SDK has not
// reported as displayed within 5 s of real time is completed anyway, and one
// it did report is completed after the safety timeout
// (VexaAds::showSafetyTimeoutSeconds) if it never closes, so a caller waiting
// on it is never left hanging.
#include <cstdint>
#include <string>

#include "platform/core/Event.h"
#include "platform/core/Routine.h"
#include "services/ads/InterstitialAd.h"

class MediationInterstitial final : public InterstitialAd {
public:
    static constexpr float kShowTimeoutSeconds = 5.0f;

    MediationInterstitial(const std::string& appKey, const std::string& adUnit);
    ~MediationInterstitial() override = default;

    void Fetch() override;
    void Show() override;
    void RegisterEvents() override;
    void UnregisterEvents() override;

    void ShowTimeout();

    bool _shown = false;

private:
    static engine::Routine TimeoutRoutine(std::weak_ptr<int> lifetime, MediationInterstitial* self, uint64_t showId);
    static engine::Routine SafetyTimeoutRoutine(std::weak_ptr<int> lifetime, MediationInterstitial* self,
                                                uint64_t showId);

    engine::Connection ready_, loadFailed_, showSucceeded_, showFailed_, clicked_, closed_;
};
