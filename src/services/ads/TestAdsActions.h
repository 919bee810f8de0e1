#pragma once
// What the ad test screen's buttons do and the log lines they write; the
// screen component binds its buttons to these. The optional `then` runs
// after the completion line, so the screen can show the outcome.
#include <functional>

class TestAdsActions {
public:
    static void ShowBannerClicked(std::function<void(float)> then = nullptr);
    static void HideBannerClicked();
    static void ShowInterstitialClicked(std::function<void()> then = nullptr);
    static void ShowRewardedVideoClicked(std::function<void(bool)> then = nullptr);
};
