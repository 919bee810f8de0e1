#pragma once
// The ad orchestrator behind Tavrin: one banner, one interstitial and one
// rewarded video over the mediation SDK, the interstitial pacing rule, and
// a completion for every show request, also when no ad can be shown.
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Routine.h"
#include "services/ads/AdShowSafety.h"
#include "services/ads/AdUnits.h"
#include "services/ads/BannerAd.h"
#include "services/ads/InterstitialAd.h"
#include "services/ads/InterstitialAdDisplayConditions.h"
#include "services/ads/RewardedVideoAd.h"

class VexaGameConfig;

class VexaAds {
public:
    static MediationType mediationType;
    static std::shared_ptr<BannerAd> bannerAd;
    static std::shared_ptr<InterstitialAd> interstitialAd;
    static std::shared_ptr<RewardedVideoAd> rewardedVideoAd;
    static AdUnits adUnits;
    static std::string appKey;
    static bool bannerShouldShow;
    static std::function<void(float)> bannerCallback;

    // How long (real time) an interstitial the SDK reported as displayed, or a
    // rewarded video once shown, may stay up before its caller is told it
    // ended (not rewarded): a hung ad must not stall the game. Init takes it
    // from the settings' "AdShowSafetyTimeoutSeconds". Kept in AdShowSafety,
    // where the ad objects read it.
    static constexpr float kDefaultShowSafetyTimeoutSeconds = AdShowSafety::kDefaultTimeoutSeconds;
    static inline float& showSafetyTimeoutSeconds = AdShowSafety::timeoutSeconds;

    // The current pacing rule; 30/30/3 until replaced. Completions keep the
    // rule that was current when their show started.
    static std::shared_ptr<InterstitialAdDisplayConditions> interstitialAdDisplayConditions();

    static void Init(const VexaGameConfig& config);
    static void SetConsent(bool consent);
    static void AppPause(bool pauseStatus);
    static void SetInterstitialAdsDisplayConditions(int maxGamesBetweenInterstitialAds);
    static void SetInterstitialAdsDisplayConditions(int delayInSecondsBeforeFirstInterstitialAd,
                                                    int delayInSecondsBetweenInterstitialAds,
                                                    int maxGamesBetweenInterstitialAds);

    static void ShowBanner(std::function<void(float)> onBannerDisplayed);
    static void HideBanner();
    static bool IsInterstitialAvailable();
    static void ShowInterstitial(std::function<void()> onComplete, bool ignoreConditions);
    static bool IsRewardedVideoAvailable();
    static void ShowRewardedVideo(std::function<void(bool)> onComplete);
    static void OnGamePlayed();

    // Runs the ad request sequence for `adUnits` on the services root (Init
    // calls it; tests set the units first).
    static void StartAdRequests();
    // Drops the ad objects and every remembered request, back to the state
    // of a fresh process (a new Runtime in tests, or shutdown).
    static void Reset();

private:
    static engine::Routine AdRequestSequence();
    static std::shared_ptr<InterstitialAdDisplayConditions> _conditions;
};
