/*
 * Shows or hides ads for a test screen, logging each request and, for shows, the moment the ad's
 * callback runs. Interstitials and rewarded videos go through Tavrin, banners straight to VexaAds.
 */
#include "services/ads/TestAdsActions.h"

#include "platform/core/Log.h"
#include "services/ads/VexaAds.h"
#include "services/core/Tavrin.h"

void TestAdsActions::ShowInterstitialClicked(std::function<void()> then) {
    engine::Log::Info("SHOW INTERSTITIAL");
    Tavrin::ShowInterstitial(
        [then = std::move(then)] {
            engine::Log::Info("SHOWN INTERSTITIAL");
            if (then) then();
        },
        true);
}

void TestAdsActions::ShowRewardedVideoClicked(std::function<void(bool)> then) {
    engine::Log::Info("SHOW REWARD");
    Tavrin::ShowRewardedVideo([then = std::move(then)](bool rewarded) {
        // Written for both outcomes, so this line alone does not prove that a reward was earned.
        engine::Log::Info("SHOWN REWARD");
        if (then) then(rewarded);
    });
}

void TestAdsActions::ShowBannerClicked(std::function<void(float)> then) {
    engine::Log::Info("SHOW BANNER");
    VexaAds::ShowBanner([then = std::move(then)](float height) {
        engine::Log::Info("SHOWN BANNER");
        if (then) then(height);
    });
}

void TestAdsActions::HideBannerClicked() {
    engine::Log::Info("HIDE BANNER");
    VexaAds::HideBanner();
}
