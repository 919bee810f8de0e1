#pragma once
// The ad-mediation SDK as the game sees it: initialisation per ad unit,
// consent, pause, and the three ad kinds with their events. Events are
// raised on the main thread. One SDK is installed per Runtime; the game
// reaches it through MediationSdk::Current().
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Event.h"

namespace engine {

struct AdError {
    int code = 0;
    std::string description;
};

// What a rewarded video grants; the SDK passes it with its click and reward events.
struct AdPlacement {
    std::string placementName;
    std::string rewardName;
    int rewardAmount = 0;
};

enum class BannerSize { Banner };  // the standard 320x50 strip
enum class BannerPosition { Bottom, Top };

class MediationSdk {
public:
    // The SDK's own ad-unit names.
    static constexpr const char* kBannerUnit = "banner";
    static constexpr const char* kInterstitialUnit = "interstitial";
    static constexpr const char* kRewardedVideoUnit = "rewardedvideo";

    virtual ~MediationSdk() = default;

    virtual void Init(const std::string& appKey, const std::vector<std::string>& adUnits) = 0;
    virtual void SetConsent(bool consent) = 0;
    virtual void OnApplicationPause(bool paused) = 0;

    virtual void LoadBanner(BannerSize size, BannerPosition position) = 0;
    virtual void HideBanner() = 0;
    virtual void DestroyBanner() = 0;

    virtual void LoadInterstitial() = 0;
    virtual void ShowInterstitial() = 0;

    virtual bool IsRewardedVideoAvailable() const = 0;
    virtual void ShowRewardedVideo() = 0;

    // Banner.
    Event<> onBannerLoaded;
    Event<const AdError&> onBannerLoadFailed;
    Event<> onBannerClicked;
    // Interstitial.
    Event<> onInterstitialReady;
    Event<const AdError&> onInterstitialLoadFailed;
    Event<> onInterstitialShowSucceeded;
    Event<const AdError&> onInterstitialShowFailed;
    Event<> onInterstitialClicked;
    Event<> onInterstitialClosed;
    // Rewarded video.
    Event<const AdError&> onRewardedVideoShowFailed;
    Event<const AdPlacement&> onRewardedVideoClicked;
    Event<const AdPlacement&> onRewardedVideoRewarded;
    Event<> onRewardedVideoClosed;

    // The SDK of the current Runtime (it lives as long as the Runtime).
    // Null before one was installed or when no Runtime runs.
    static MediationSdk* Current();
    static void Install(std::shared_ptr<MediationSdk> sdk);
};

}  // namespace engine
