#pragma once
// The one facade the game uses to reach the publisher services. Every
// operation forwards; only the vibration switch lives here.
#include <functional>
#include <string>

struct AssetModel;  // a promoted game (cross-promotion)

class Tavrin {
public:
    static constexpr const char* PrefsVibration = "Tavrin_Vibration";

    static void OnGameStarted(int level);
    // Analytics first, then one finished game for the interstitial pacing.
    static void OnGameFinished(int level, bool levelComplete, float score);
    static void TrackCustomEvent(const std::string& eventName);
    static void TrackAttributionEvent(const std::string& eventName);

    static void ShowBanner(std::function<void(float)> onBannerDisplayed);
    static void HideBanner();
    static void ShowInterstitial(std::function<void()> onComplete, bool ignoreConditions);
    static bool IsInterstitialAvailable();
    static void ShowRewardedVideo(std::function<void(bool)> onComplete);
    static bool IsRewardedVideoAvailable();
    static void SetInterstitialAdsDisplayConditions(int delayInSecondsBeforeFirstInterstitialAd,
                                                    int delayInSecondsBetweenInterstitialAds,
                                                    int maxGamesBetweenInterstitialAds);
    // "first;between;games"; anything else leaves the rule as it is.
    static void SetInterstitialAdsDisplayConditions(const std::string& adConfig);

    static bool GetVibration();
    static void SetVibration(bool isOn);
    static void PlayHaptic();

    static void ShowCrossPromo(std::function<void(const AssetModel&)> onSuccess, std::function<void()> onFailure);
    static void HideCrossPromo();
    static void TryToShowAppRater();
};
