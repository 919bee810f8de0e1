// The ad stack end to end over the built-in ad network: with the headless
// presenter (what a headless game run gets) and with the on-screen one (what
// the window shows), whose close button is pressed like a player would.
#include <gtest/gtest.h>

#include <optional>

#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/sdk/ads/HeadlessAdPresenter.h"
#include "platform/sdk/ads/LocalAdNetwork.h"
#include "platform/sdk/ads/UiAdPresenter.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/UiTestDriver.h"
#include "services/ads/VexaAds.h"
#include "services/core/ResetForTests.h"
#include "services/core/Tavrin.h"
#include "services/core/VexaBehaviour.h"

namespace {

// Sets up the ad services on an in-memory settings store for each test. The headless flag is a
// member so that a derived fixture can change it before this SetUp hands it to Application.
struct AdsOverLocalNetwork : ::testing::Test {
    engine::Runtime runtime;
    bool headless = true;
    void SetUp() override {
        engine::Application::SetHeadless(headless);
        engine::SettingsStore::OpenInMemory();
        engine::SettingsStore::DeleteAll();
        ResetServicesForTests();
        VexaGameConfig config;
        config.LocalAdNetwork.loadLatencySeconds = 0.5f;
        config.LocalAdNetwork.seed = 3;
        config.LocalAdNetwork.rewardedDurationSeconds = 4;
        // Half a second longer than the 4-second rewarded video, so the headless presenter's own
        // close comes after the reward is earned.
        config.LocalAdNetwork.headlessCloseAfterSeconds = 4.5f;
        // Consent is given before Init; the first test checks that it reached the network.
        VexaAds::SetConsent(true);
        VexaAds::Init(config);
    }
    void TearDown() override {
        ResetServicesForTests();
        // The headless flag belongs to the whole process, so it is put back for tests that run
        // later.
        engine::Application::SetHeadless(false);
    }
};

struct AdsInTheWindow : AdsOverLocalNetwork {
    void SetUp() override {
        // Must come before the base SetUp, which passes the flag on.
        headless = false;
        AdsOverLocalNetwork::SetUp();
    }
    static constexpr const char* kClose = "LocalAdNetworkCanvas/FullScreenAd/Close";
    // A missing close button and an inactive one both count as not shown.
    static bool CloseShown() {
        engine::GameObject* close = engine::UiTestDriver::Find(kClose);
        return close && close->activeInHierarchy();
    }
};

}  // namespace

TEST_F(AdsOverLocalNetwork, BannerInterstitialAndRewardedVideoAllComplete) {
    std::optional<float> bannerHeight;
    Tavrin::ShowBanner([&](float h) { bannerHeight = h; });  // before the SDK is up: remembered
    // Stops as soon as both ads are available, or after 5 seconds; the asserts below tell the two
    // outcomes apart.
    runtime.RunUntil([&] { return Tavrin::IsInterstitialAvailable() && Tavrin::IsRewardedVideoAvailable(); }, 5);
    ASSERT_TRUE(Tavrin::IsInterstitialAvailable());
    ASSERT_TRUE(Tavrin::IsRewardedVideoAvailable());
    EXPECT_EQ(bannerHeight, 50.0f);
    auto* network = dynamic_cast<engine::LocalAdNetwork*>(engine::MediationSdk::Current());
    ASSERT_NE(network, nullptr);
    EXPECT_TRUE(network->consent());
    // The static cast relies on this fixture running headless, which is what selects that
    // presenter.
    EXPECT_TRUE(static_cast<engine::HeadlessAdPresenter&>(network->presenter()).bannerShown());

    int interstitials = 0;
    Tavrin::ShowInterstitial([&] { ++interstitials; }, true);
    runtime.RunUntil([&] { return interstitials > 0; }, 10);
    EXPECT_EQ(interstitials, 1);

    std::optional<bool> rewarded;
    Tavrin::ShowRewardedVideo([&](bool ok) { rewarded = ok; });
    runtime.RunUntil([&] { return rewarded.has_value(); }, 10);
    EXPECT_EQ(rewarded, true);
    // Runs past the 4.5-second automatic close once more, so a late second completion would show
    // up in the counts below.
    runtime.RunFor(6);
    EXPECT_EQ(interstitials, 1);
    EXPECT_EQ(rewarded, true);
}

TEST_F(AdsInTheWindow, PlayerClosesTheAdsAndEachRequestCompletesOnce) {
    runtime.RunUntil([&] { return Tavrin::IsInterstitialAvailable() && Tavrin::IsRewardedVideoAvailable(); }, 5);
    // Proves the window presenter is in use; otherwise the ads could close by themselves and the
    // clicks below would test nothing.
    ASSERT_NE(dynamic_cast<engine::UiAdPresenter*>(
                  &dynamic_cast<engine::LocalAdNetwork*>(engine::MediationSdk::Current())->presenter()),
              nullptr);

    // Nobody presses close: the interstitial stays up and the game waits.
    int interstitials = 0;
    Tavrin::ShowInterstitial([&] { ++interstitials; }, true);
    // Longer than the 4.5 seconds after which the headless presenter closes an ad, so a
    // self-closing ad would be caught here.
    runtime.RunFor(8);
    EXPECT_EQ(interstitials, 0);
    ASSERT_TRUE(CloseShown());
    EXPECT_TRUE(engine::UiTestDriver::Click(kClose));
    runtime.RunFrames(2);
    EXPECT_EQ(interstitials, 1);

    // Rewarded video closed at once: no reward.
    runtime.RunUntil([&] { return Tavrin::IsRewardedVideoAvailable(); }, 5);
    std::optional<bool> early;
    Tavrin::ShowRewardedVideo([&](bool ok) { early = ok; });
    // One second into a 4-second video, so the close comes before the reward is due.
    runtime.RunFor(1);
    ASSERT_TRUE(engine::UiTestDriver::Click(kClose));
    runtime.RunUntil([&] { return early.has_value(); }, 5);
    EXPECT_EQ(early, false);

    // Watched to the end of the countdown, then closed: rewarded.
    runtime.RunUntil([&] { return Tavrin::IsRewardedVideoAvailable(); }, 15);
    ASSERT_TRUE(Tavrin::IsRewardedVideoAvailable());
    std::optional<bool> watched;
    Tavrin::ShowRewardedVideo([&](bool ok) { watched = ok; });
    // Half a second past the 4-second countdown, so the reward is already earned when close is
    // pressed.
    runtime.RunFor(4.5f);
    ASSERT_TRUE(engine::UiTestDriver::Click(kClose));
    runtime.RunUntil([&] { return watched.has_value(); }, 5);
    EXPECT_EQ(watched, true);

    // Leaves time for a stray callback: a repeated one would raise the count or overwrite one of
    // the two stored results.
    runtime.RunFor(6);
    EXPECT_EQ(interstitials, 1);
    EXPECT_EQ(early, false);
    EXPECT_EQ(watched, true);
}
