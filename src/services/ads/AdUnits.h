#pragma once
// Which ad units the game uses; an empty unit means that ad type is off.
#include <string>

enum class AdUnitType { Banner = 0, Interstitial = 1, RewardedVideo = 2 };

// Alternate names a second mediation SDK that is never selected.
enum class MediationType { Alternate = 0, Primary = 1 };

struct AdUnits {
    std::string BannerAdUnit;
    std::string InterstitialAdUnit;
    std::string RewardedVideoAdUnit;

    bool IsEmpty() const { return BannerAdUnit.empty() && InterstitialAdUnit.empty() && RewardedVideoAdUnit.empty(); }
};
