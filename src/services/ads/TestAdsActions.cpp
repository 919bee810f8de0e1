#include "services/ads/TestAdsActions.h"

#include "platform/core/Log.h"
#include "services/ads/VexaAds.h"
#include "services/core/Tavrin.h"

void TestAdsActions::ShowInterstitialClicked() {
    engine::Log::Info("SHOW INTERSTITIAL");
    Tavrin::ShowInterstitial([] { engine::Log::Info("SHOWN INTERSTITIAL"); }, true);
}

void TestAdsActions::ShowRewardedVideoClicked() {
    engine::Log::Info("SHOW REWARD");
    Tavrin::ShowRewardedVideo([](bool) { engine::Log::Info("SHOWN REWARD"); });
}

void TestAdsActions::ShowBannerClicked() {
    engine::Log::Info("SHOW BANNER");
    VexaAds::ShowBanner([](float) { engine::Log::Info("SHOWN BANNER"); });
}
