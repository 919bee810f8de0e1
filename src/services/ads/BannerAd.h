#pragma once
// Base of the banner: request state, the callbacks of its callers and the
// shown/hidden notifications the banner background follows. The SDK
// subclass adds the SDK calls.
#include <string>

#include "platform/core/Event.h"
#include "services/ads/AdCallback.h"

class BannerAd {
public:
    explicit BannerAd(std::string adUnit);
    virtual ~BannerAd() = default;
    BannerAd(const BannerAd&) = delete;
    BannerAd& operator=(const BannerAd&) = delete;

    AdCallback<float> OnAdShown;  // once with the height, then cleared
    AdCallback<> OnAdClicked;
    AdCallback<> OnAdFailed;
    std::string _adUnit;
    bool IsShowing = false;

    // Shared by all banners.
    static engine::Event<> OnBannerShowing;
    static engine::Event<> OnBannerHiding;

    virtual void Show();
    virtual void Hide();
    virtual void Destroy();
    virtual void RegisterEvents();
    virtual void UnregisterEvents();

    void OnAdFailedCallback(const std::string& errorMsg);
    void OnAdLoadedCallback(float height);
    void OnAdClickedCallback();
    void DebugLog(const std::string& message) const;
};
