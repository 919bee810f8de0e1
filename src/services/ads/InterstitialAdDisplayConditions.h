#pragma once
// Decides whether an interstitial may be shown now: a delay before the first
// interstitial of the install, a delay between interstitials that enough
// finished games lift, and a short block after every rewarded video. Times
// are unscaled seconds since the application started.
#include <string>
#include <string_view>

class InterstitialAdDisplayConditions {
public:
    enum class InterstitialAdConditionState {
        FirstInterstitialReadyToShow = 0,
        FirstInterstitialTooEarly = 1,
        InterstitialTooEarlyAndNotEnoughGamesPlayed = 2,
        EnoughGamesWerePlayed = 3,
        RewardedVideoWasPlayedRecently = 4,
        InterstitialReadyToShow = 5,
    };

    static constexpr const char* PrefsFirstAppLaunch = "Tavrin.Interstitial.FirstAppLaunch";
    static constexpr int DefaultDelayInSecondsBetweenRewardedVideoAndInterstitial = 5;
    static constexpr bool ShouldDelayInterstitialAfterShownRewardedVideo = true;
    static constexpr int DefaultDelayInSecondsBeforeFirstInterstitialAdAd = 30;
    static constexpr int DefaultDelayInSecondsBetweenInterstitialAds = 30;
    static constexpr int DefaultMaxGamesBetweenInterstitialAds = 3;

    InterstitialAdDisplayConditions();
    explicit InterstitialAdDisplayConditions(int maxGamesBetweenInterstitialAds);
    InterstitialAdDisplayConditions(int delayInSecondsBeforeFirstInterstitialAd,
                                    int delayInSecondsBetweenInterstitialAds, int maxGamesBetweenInterstitialAds);

    void Init(int delayInSecondsBeforeFirstInterstitialAd, int delayInSecondsBetweenInterstitialAds,
              int maxGamesBetweenInterstitialAds);

    bool AreConditionsMet();
    InterstitialAdConditionState GetCurrentConditionState() const;
    void InterstitialDisplayed();
    void RewardedVideoDisplayed(bool completed);
    void GamePlayed() { ++gamesPlayedSinceLastInterstitial; }

    std::string ToString() const;
    std::string GetCurrentStateToString() const;
    // Throws std::out_of_range for a value outside the enumeration.
    std::string GetCurrentStateStatusString(InterstitialAdConditionState state) const;
    static const char* StateName(InterstitialAdConditionState state);

    // "first;between;games": at least three pieces, each of the first three a
    // 32-bit integer (white space around it and a sign allowed). Anything
    // else returns false and leaves the outputs alone.
    static bool TryParse(std::string_view text, int& first, int& between, int& games);

    int delayInSecondsBeforeFirstInterstitialAd = 0;
    int delayInSecondsBetweenInterstitialAds = 0;
    int maxGamesPlayedBetweenInterstitialAds = 0;
    bool firstInterstitialDisplayed = false;
    int gamesPlayedSinceLastInterstitial = 0;
    float lastInterstitialTime = -1;
    float lastRewardedVideoTime = -1;
};
