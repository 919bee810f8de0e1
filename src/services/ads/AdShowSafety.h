#pragma once
// How long (real time) an interstitial the SDK reported as displayed, or a
// rewarded video once shown, may stay up before its caller is told it ended
// (not rewarded): a hung ad must not stall the game. VexaAds sets it (from
// the settings, back to the default on Reset) under the name
// VexaAds::showSafetyTimeoutSeconds; the ad objects read it here.
struct AdShowSafety {
    static constexpr float kDefaultTimeoutSeconds = 120.0f;
    static inline float timeoutSeconds = kDefaultTimeoutSeconds;
};
