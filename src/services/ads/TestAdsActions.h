#pragma once
// What the ad test screen's three buttons do; the screen component binds
// its buttons to these once the UI exists.
class TestAdsActions {
public:
    static void ShowBannerClicked();
    static void ShowInterstitialClicked();
    static void ShowRewardedVideoClicked();
};
