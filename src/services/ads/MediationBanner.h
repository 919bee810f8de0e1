#pragma once
// The banner bound to the mediation SDK: a standard strip at the bottom.
#include <string>

#include "platform/core/Event.h"
#include "services/ads/BannerAd.h"

class MediationBanner final : public BannerAd {
public:
    MediationBanner(const std::string& appKey, const std::string& adUnit);
    ~MediationBanner() override = default;

    void Show() override;
    void Hide() override;
    void Destroy() override;
    void RegisterEvents() override;
    void UnregisterEvents() override;

    // The height reported to callers whatever the SDK draws.
    static constexpr float kBannerHeight = 50.0f;

private:
    engine::Connection loaded_, failed_, clicked_;
};
