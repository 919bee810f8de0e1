// The ad debug scene as `littlechores --scene TestAds` builds it, with the
// scriptable SDK standing in for the network and its buttons pressed by path.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/Boot.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/render/Screen.h"
#include "platform/resources/Template.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTestDriver.h"
#include "services/ads/VexaAds.h"
#include "services/core/ResetForTests.h"
#include "support/sdk/FakeMediationSdk.h"

using engine::UiTestDriver;

namespace {

constexpr const char* kBtnInterstitial = "TestAds/Canvas/BtnShowInterstitial";
constexpr const char* kBtnRewarded = "TestAds/Canvas/BtnShowRewardedVideo";

// Builds the debug scene over a fake SDK whose events the tests raise by hand, so loading, showing
// and closing happen at chosen moments. The captured log shows which requests were made and which
// completed.
struct TestAdsScene : ::testing::Test {
    engine::Runtime runtime;
    std::shared_ptr<engine::FakeMediationSdk> sdk = std::make_shared<engine::FakeMediationSdk>();
    engine::LogCapture log;

    void SetUp() override {
        engine::Screen::SetSize(1080, 1920);
        engine::SettingsStore::OpenInMemory();
        engine::SettingsStore::DeleteAll();
        ResetServicesForTests();
        // The fake has to be in place before the scene is built, because the scene starts the ads
        // itself.
        engine::MediationSdk::Install(sdk);
        // Component types are registered before Instantiate so that the scene template can refer
        // to them.
        RegisterAllComponents();
        ASSERT_NE(engine::Instantiate(std::string_view("Scenes/TestAds")), nullptr);
        runtime.RunFrames(1);
    }
    void TearDown() override { ResetServicesForTests(); }

    // Takes a name below the canvas. A missing object gives a marker text, so the comparison fails
    // with a readable message instead of following a null pointer.
    static std::string TextOf(const std::string& name) {
        engine::GameObject* o = UiTestDriver::Find("TestAds/Canvas/" + name);
        return o ? o->GetComponent<engine::Text>()->text : "<missing>";
    }
    static bool Clickable(const char* path) {
        engine::Button* b = UiTestDriver::FindButton(path);
        return b && b->IsInteractable();
    }
};

}  // namespace

// Walks both ad kinds through not loaded, loaded, shown and finished, checking at each stage the
// buttons, the state texts and the calls that reached the SDK.
TEST_F(TestAdsScene, ShowButtonsAreClickableExactlyWhileTheirAdIsLoaded) {
    // The scene starts the ads itself, since no services root did.
    EXPECT_FALSE(VexaAds::adUnits.IsEmpty());
    EXPECT_FALSE(Clickable(kBtnInterstitial));
    EXPECT_FALSE(Clickable(kBtnRewarded));
    // A click on a disabled button must be refused and must leave no show request in the log.
    EXPECT_FALSE(UiTestDriver::Click(kBtnInterstitial));
    EXPECT_FALSE(UiTestDriver::Click(kBtnRewarded));
    EXPECT_EQ(log.Count("SHOW INTERSTITIAL"), 0);
    EXPECT_EQ(log.Count("SHOW REWARD"), 0);

    runtime.RunFor(0.3f);  // ad objects created, first interstitial load asked for
    EXPECT_FALSE(sdk->inits.empty());
    EXPECT_EQ(sdk->interstitialLoads, 1);
    EXPECT_EQ(TextOf("TxtInterstitialState"), "Interstitial: loading...");
    EXPECT_EQ(TextOf("TxtRewardedVideoState"), "Rewarded video: not available yet");
    // The interstitial becomes ready through an event, while the rewarded video is a flag on the
    // fake; one frame then lets the scene refresh its buttons and texts.
    sdk->RaiseInterstitialReady();
    sdk->rewardedAvailable = true;
    runtime.RunFrames(1);
    EXPECT_TRUE(Clickable(kBtnInterstitial));
    EXPECT_TRUE(Clickable(kBtnRewarded));
    EXPECT_EQ(TextOf("TxtInterstitialState"), "Interstitial: loaded, ready to show");
    EXPECT_EQ(TextOf("TxtRewardedVideoState"), "Rewarded video: available");

    ASSERT_TRUE(UiTestDriver::Click(kBtnInterstitial));
    EXPECT_EQ(log.Count("SHOW INTERSTITIAL"), 1);
    EXPECT_EQ(sdk->interstitialShows, 1);
    runtime.RunFrames(1);
    // The loaded ad is used up by showing it, so the button goes dead while the ad is on screen.
    EXPECT_FALSE(Clickable(kBtnInterstitial));
    EXPECT_EQ(TextOf("TxtInterstitialState"), "Interstitial: on screen");
    sdk->RaiseInterstitialShowSucceeded();
    sdk->RaiseInterstitialClosed();
    sdk->RaiseInterstitialClosed();  // a repeated close reaches nobody
    runtime.RunFrames(1);
    // Still one, although the close was raised twice.
    EXPECT_EQ(log.Count("SHOWN INTERSTITIAL"), 1);
    EXPECT_EQ(TextOf("TxtLastResult"), "Interstitial finished");

    ASSERT_TRUE(UiTestDriver::Click(kBtnRewarded));
    EXPECT_EQ(log.Count("SHOW REWARD"), 1);
    EXPECT_EQ(sdk->rewardedShows, 1);
    // The reward is raised before the close, and the final text must report it as earned.
    sdk->RaiseRewardedRewarded();
    sdk->RaiseRewardedClosed();
    runtime.RunFrames(1);
    EXPECT_EQ(log.Count("SHOWN REWARD"), 1);
    EXPECT_EQ(TextOf("TxtLastResult"), "Rewarded video finished: reward earned");
}

// Follows one banner from request to load to hide, with the state text checked after each change.
TEST_F(TestAdsScene, BannerShowAndHide) {
    runtime.RunFor(0.3f);
    EXPECT_EQ(TextOf("TxtBannerState"), "Banner: hidden");
    ASSERT_TRUE(UiTestDriver::Click("TestAds/Canvas/BtnShowBanner"));
    EXPECT_EQ(log.Count("SHOW BANNER"), 1);
    EXPECT_EQ(sdk->bannerLoads, 1);
    // The request is logged at the click, but the banner counts as shown only after the SDK
    // reports it loaded.
    EXPECT_EQ(log.Count("SHOWN BANNER"), 0);
    sdk->RaiseBannerLoaded();
    runtime.RunFrames(1);
    EXPECT_EQ(log.Count("SHOWN BANNER"), 1);
    // The height in this text comes from the banner callback, not from the click.
    EXPECT_EQ(TextOf("TxtLastResult"), "Banner shown, 50 px high");
    EXPECT_EQ(TextOf("TxtBannerState"), "Banner: requested / showing");

    ASSERT_TRUE(UiTestDriver::Click("TestAds/Canvas/BtnHideBanner"));
    EXPECT_EQ(log.Count("HIDE BANNER"), 1);
    EXPECT_EQ(sdk->bannerHides, 1);
    runtime.RunFrames(1);
    EXPECT_EQ(TextOf("TxtBannerState"), "Banner: hidden");
}
