/*
 * Plays the ad SDK without any ads: calls from the code under test only bump counters or fill
 * lists, and the Raise methods invoke the events inherited from MediationSdk. The two halves are
 * not linked, so ShowInterstitial raises nothing by itself and the test follows it with the events
 * it wants.
 */
#pragma once
// Scriptable SDK for tests: records every call and raises whatever event
// the test asks for, in any order and at any time (also duplicates and
// events nothing asked for).
#include <string>
#include <utility>
#include <vector>

#include "platform/sdk/ads/MediationSdk.h"

namespace engine {

class FakeMediationSdk final : public MediationSdk {
public:
    struct InitCall {
        std::string appKey;
        std::vector<std::string> adUnits;
        uint64_t frame;
    };

    void Init(const std::string& appKey, const std::vector<std::string>& adUnits) override;
    void SetConsent(bool consent) override { consents.push_back(consent); }
    void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
    // The size is left unnamed and is not recorded; only the position can be checked.
    void LoadBanner(BannerSize, BannerPosition position) override {
        ++bannerLoads;
        lastBannerPosition = position;
    }
    void HideBanner() override { ++bannerHides; }
    void DestroyBanner() override { ++bannerDestroys; }
    void LoadInterstitial() override { ++interstitialLoads; }
    void ShowInterstitial() override { ++interstitialShows; }
    bool IsRewardedVideoAvailable() const override { return rewardedAvailable; }
    void ShowRewardedVideo() override { ++rewardedShows; }

    // Raising events.
    void RaiseBannerLoaded() { onBannerLoaded.Invoke(); }
    void RaiseBannerLoadFailed(std::string error = "No fill") {
        onBannerLoadFailed.Invoke(AdError{509, std::move(error)});
    }
    void RaiseBannerClicked() { onBannerClicked.Invoke(); }
    void RaiseInterstitialReady() { onInterstitialReady.Invoke(); }
    void RaiseInterstitialLoadFailed(std::string error = "No fill") {
        onInterstitialLoadFailed.Invoke(AdError{509, std::move(error)});
    }
    void RaiseInterstitialShowSucceeded() { onInterstitialShowSucceeded.Invoke(); }
    // Show failures carry code 520 and load failures 509, for both kinds of ad that raise them; a
    // test can change only the message.
    void RaiseInterstitialShowFailed(std::string error = "Show failed") {
        onInterstitialShowFailed.Invoke(AdError{520, std::move(error)});
    }
    void RaiseInterstitialClicked() { onInterstitialClicked.Invoke(); }
    void RaiseInterstitialClosed() { onInterstitialClosed.Invoke(); }
    void RaiseRewardedShowFailed(std::string error = "Show failed") {
        onRewardedVideoShowFailed.Invoke(AdError{520, std::move(error)});
    }
    // Clicked and rewarded pass the placement field, so change it before raising to try another
    // reward.
    void RaiseRewardedClicked() { onRewardedVideoClicked.Invoke(placement); }
    void RaiseRewardedRewarded() { onRewardedVideoRewarded.Invoke(placement); }
    void RaiseRewardedClosed() { onRewardedVideoClosed.Invoke(); }

    std::vector<InitCall> inits;
    std::vector<bool> consents;
    std::vector<bool> pauses;
    int bannerLoads = 0;
    int bannerHides = 0;
    int bannerDestroys = 0;
    // Means something only once bannerLoads is above zero.
    BannerPosition lastBannerPosition = BannerPosition::Top;
    int interstitialLoads = 0;
    int interstitialShows = 0;
    int rewardedShows = 0;
    // Set by the test alone; showing or closing a video does not change it.
    bool rewardedAvailable = false;
    AdPlacement placement{"DefaultRewardedVideo", "Coins", 1};
};

}  // namespace engine
