// The ad stack end to end over the built-in ad network with the headless
// presenter: what a headless game run gets when it asks for ads.
#include <gtest/gtest.h>

#include <optional>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/sdk/ads/HeadlessAdPresenter.h"
#include "platform/sdk/ads/LocalAdNetwork.h"
#include "platform/storage/SettingsStore.h"
#include "services/ads/VexaAds.h"
#include "services/core/Tavrin.h"
#include "services/core/VexaBehaviour.h"

namespace {

struct AdsOverLocalNetwork : ::testing::Test {
    engine::Runtime runtime;
    void SetUp() override {
        engine::SettingsStore::OpenInMemory();
        engine::SettingsStore::DeleteAll();
        VexaAds::Reset();
        VexaGameConfig config;
        config.LocalAdNetwork.loadLatencySeconds = 0.5f;
        config.LocalAdNetwork.seed = 3;
        config.LocalAdNetwork.rewardedDurationSeconds = 4;
        config.LocalAdNetwork.headlessCloseAfterSeconds = 4.5f;
        VexaAds::SetConsent(true);
        VexaAds::Init(config);
    }
    void TearDown() override { VexaAds::Reset(); }
};

}  // namespace

TEST_F(AdsOverLocalNetwork, BannerInterstitialAndRewardedVideoAllComplete) {
    std::optional<float> bannerHeight;
    Tavrin::ShowBanner([&](float h) { bannerHeight = h; });  // before the SDK is up: remembered
    runtime.RunUntil([&] { return Tavrin::IsInterstitialAvailable() && Tavrin::IsRewardedVideoAvailable(); }, 5);
    ASSERT_TRUE(Tavrin::IsInterstitialAvailable());
    ASSERT_TRUE(Tavrin::IsRewardedVideoAvailable());
    EXPECT_EQ(bannerHeight, 50.0f);
    auto* network = dynamic_cast<engine::LocalAdNetwork*>(engine::MediationSdk::Current());
    ASSERT_NE(network, nullptr);
    EXPECT_TRUE(network->consent());
    EXPECT_TRUE(static_cast<engine::HeadlessAdPresenter&>(network->presenter()).bannerShown());

    int interstitials = 0;
    Tavrin::ShowInterstitial([&] { ++interstitials; }, true);
    runtime.RunUntil([&] { return interstitials > 0; }, 10);
    EXPECT_EQ(interstitials, 1);

    std::optional<bool> rewarded;
    Tavrin::ShowRewardedVideo([&](bool ok) { rewarded = ok; });
    runtime.RunUntil([&] { return rewarded.has_value(); }, 10);
    EXPECT_EQ(rewarded, true);
    runtime.RunFor(6);
    EXPECT_EQ(interstitials, 1);
    EXPECT_EQ(rewarded, true);
}
