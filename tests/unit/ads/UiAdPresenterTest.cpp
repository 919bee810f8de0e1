// The local ad network drawn with the UI, driven headless: the UI still lays
// out and hit-tests, so the close button and the ad are pressed by path.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Runtime.h"
#include "platform/render/Screen.h"
#include "platform/sdk/ads/LocalAdNetwork.h"
#include "platform/sdk/ads/UiAdPresenter.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTestDriver.h"

using engine::UiTestDriver;

namespace {

// Paths begin with the canvas name, and each constant below builds on an earlier one, so their
// order matters: they are initialised from top to bottom.
const std::string kFullScreen = std::string(engine::UiAdPresenter::kCanvasName) + "/FullScreenAd";
const std::string kClose = kFullScreen + "/Close";
const std::string kAd = kFullScreen + "/Ad";
const std::string kCountdown = kAd + "/Countdown";
const std::string kBanner = std::string(engine::UiAdPresenter::kBannerCanvasName) + "/Banner";

// Installs the network in the runtime, so running frames moves loads, countdowns and close delays
// along with the UI. Events are merely counted; the tests compare the counters.
struct UiAdPresenterTest : ::testing::Test {
    // Declared first and so destroyed last, after the connections and this fixture's hold on the
    // network are gone.
    engine::Runtime runtime;
    std::shared_ptr<engine::LocalAdNetwork> network;
    int interstitialReady = 0, interstitialClosed = 0, interstitialClicks = 0;
    int rewards = 0, rewardedClosed = 0, bannerLoaded = 0, bannerClicks = 0;
    std::vector<engine::Connection> connections;

    void SetUp() override {
        // Press positions in the tests are worked out for this size.
        engine::Screen::SetSize(1080, 1920);
        engine::LocalAdNetworkSettings settings;
        settings.loadLatencySeconds = 0.5f;
        settings.interstitialCloseDelaySeconds = 2;
        settings.rewardedDurationSeconds = 5;
        settings.seed = 7;
        network = engine::LocalAdNetwork::InstallInRuntime(settings, std::make_unique<engine::UiAdPresenter>());
        // From here the rewarded video loads without being asked for, whereas interstitial and
        // banner wait for a load call.
        network->Init("", {"banner", "interstitial", "rewardedvideo"});
        connections.push_back(network->onInterstitialReady.Connect([this] { ++interstitialReady; }));
        connections.push_back(network->onInterstitialClosed.Connect([this] { ++interstitialClosed; }));
        connections.push_back(network->onInterstitialClicked.Connect([this] { ++interstitialClicks; }));
        connections.push_back(network->onRewardedVideoRewarded.Connect([this](const auto&) { ++rewards; }));
        connections.push_back(network->onRewardedVideoClosed.Connect([this] { ++rewardedClosed; }));
        connections.push_back(network->onBannerLoaded.Connect([this] { ++bannerLoaded; }));
        connections.push_back(network->onBannerClicked.Connect([this] { ++bannerClicks; }));
    }
    // The screen size is global and the banner test changes it, so it is put back for whichever
    // test runs next.
    void TearDown() override { engine::Screen::SetSize(1080, 1920); }

    // An object that does not exist counts as not shown, so the check holds whether an ad is
    // hidden or removed.
    static bool Shown(const std::string& path) {
        engine::GameObject* o = UiTestDriver::Find(path);
        return o && o->activeInHierarchy();
    }
    // The marker text turns a missing object or component into a readable mismatch instead of a
    // null access.
    static std::string TextAt(const std::string& path) {
        engine::GameObject* o = UiTestDriver::Find(path);
        auto* text = o ? o->GetComponent<engine::Text>() : nullptr;
        return text ? text->text : "<missing>";
    }
    static engine::Vector2 ScreenCentre() { return {540, 960}; }
};

}  // namespace

TEST_F(UiAdPresenterTest, InterstitialIsLabelledBlocksTheGameAndClosesOnceAfterTheDelay) {
    network->LoadInterstitial();
    runtime.RunFor(0.6f);
    ASSERT_EQ(interstitialReady, 1);
    network->ShowInterstitial();
    // Gives the UI a frame to bring the ad up before it is looked for by path.
    runtime.RunFrames(1);

    ASSERT_TRUE(Shown(kFullScreen));
    EXPECT_EQ(TextAt(kAd + "/Label"), "Test advertisement");
    EXPECT_FALSE(Shown(kCountdown));
    // The close button is not there yet, and a press where it will appear
    // lands on the ad's backdrop: taken by the ad, never by the game.
    EXPECT_FALSE(Shown(kClose));
    // y grows upwards, so this point is near the top right corner, 170 px from the side and 110 px
    // from the top.
    EXPECT_TRUE(UiTestDriver::Tap({1080 - 170, 1920 - 110}));
    // A point in the opposite corner: the backdrop covers the whole screen, not just the area
    // around the ad.
    EXPECT_TRUE(engine::UiSystem::Get().IsPointerOverUi({20, 20}));
    runtime.RunFor(1.5f);
    EXPECT_FALSE(Shown(kClose));
    EXPECT_EQ(interstitialClosed, 0);

    // Pressing the ad counts as a click and leaves it open. The count of 1 also shows that the
    // earlier tap on the backdrop was not taken for a click on the ad.
    EXPECT_TRUE(UiTestDriver::Click(kAd));
    EXPECT_EQ(interstitialClicks, 1);

    // Brings the time since the show to about 2.1 s, past the 2 s delay.
    runtime.RunFor(0.6f);
    ASSERT_TRUE(Shown(kClose));
    EXPECT_TRUE(UiTestDriver::Click(kClose));
    // The close is reported during the press itself, before another frame runs.
    EXPECT_EQ(interstitialClosed, 1);
    runtime.RunFrames(1);
    EXPECT_FALSE(Shown(kFullScreen));
    EXPECT_FALSE(engine::UiSystem::Get().IsPointerOverUi(ScreenCentre()));
    // With the button gone the click finds no target, so a second close cannot be reported.
    EXPECT_FALSE(UiTestDriver::Click(kClose));
    EXPECT_EQ(interstitialClosed, 1);
}

TEST_F(UiAdPresenterTest, RewardedVideoRewardsOnlyWhenTheCountdownRanOut) {
    struct Case {
        float closeAt;
        const char* countdownBeforeClose;
        int rewards;
    };
    // The remaining time is rounded up: closing at 2.0 s leaves 3 s, and at 4.9 s the last 0.1 s
    // still reads as 1 s. At 5.5 s the 5 s video is over and the text changes.
    const Case cases[] = {
        {2.0f, "Reward in 3 s", 0},
        {4.9f, "Reward in 1 s", 0},
        {5.5f, "Reward earned! Close the ad to collect it.", 1},
    };
    int expectedRewards = 0;
    int expectedClosed = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.closeAt);
        // The first pass waits for the load begun by Init, later ones for the reload after the
        // previous close.
        runtime.RunUntil([&] { return network->IsRewardedVideoAvailable(); }, 5);
        ASSERT_TRUE(network->IsRewardedVideoAvailable());
        network->ShowRewardedVideo();
        runtime.RunFrames(1);
        ASSERT_TRUE(Shown(kCountdown));
        EXPECT_EQ(TextAt(kCountdown), "Reward in 5 s");
        // Closing early is always possible on a rewarded video.
        EXPECT_TRUE(Shown(kClose));

        // One frame has already run since the show, so a sixtieth is taken off to make the total
        // closeAt.
        runtime.RunFor(c.closeAt - 1.0f / 60);
        EXPECT_EQ(TextAt(kCountdown), c.countdownBeforeClose);
        // Checked before the close is pressed: the reward is raised when the countdown ends,
        // whatever the text says about collecting it.
        EXPECT_EQ(rewards, expectedRewards + c.rewards);
        ASSERT_TRUE(UiTestDriver::Click(kClose));
        expectedRewards += c.rewards;
        ++expectedClosed;
        EXPECT_EQ(rewardedClosed, expectedClosed);
        runtime.RunFor(1);
        EXPECT_FALSE(Shown(kFullScreen));
        // A second later the total is unchanged, so closing neither pays again nor pays for a
        // video that was cut short.
        EXPECT_EQ(rewards, expectedRewards);
    }
}

TEST_F(UiAdPresenterTest, BannerIsAFiftyPixelStripAtTheBottomOnAnyScreen) {
    network->LoadBanner(engine::BannerSize::Banner, engine::BannerPosition::Bottom);
    runtime.RunFor(0.6f);
    ASSERT_EQ(bannerLoaded, 1);
    ASSERT_TRUE(Shown(kBanner));
    EXPECT_EQ(TextAt(kBanner + "/Label"), "Test advertisement");

    // The strip must stay 50 real pixels high and span the full width at each size, portrait or
    // landscape, so its height may not scale with the screen.
    for (const auto& [width, height] : {std::pair{1080, 1920}, std::pair{540, 960}, std::pair{1920, 1080}}) {
        SCOPED_TRACE(width);
        engine::Screen::SetSize(width, height);
        // Lays the UI out for the new size without running a frame.
        engine::UiSystem::Get().Refresh();
        engine::Vector3 corners[4];
        UiTestDriver::Find(kBanner)->GetComponent<engine::RectTransform>()->GetWorldCorners(corners);
        // Corner 0 is the bottom left and corner 2 the top right, so these two fix the whole
        // rectangle.
        EXPECT_NEAR(corners[0].x, 0, 0.01);
        EXPECT_NEAR(corners[0].y, 0, 0.01);
        EXPECT_NEAR(corners[2].x, width, 0.01);
        EXPECT_NEAR(corners[2].y, 50, 0.01);
        // 25 lies in the middle of the strip and 60 just above it, where the pointer must get
        // through to the game.
        EXPECT_TRUE(engine::UiSystem::Get().IsPointerOverUi({float(width) / 2, 25}));
        EXPECT_FALSE(engine::UiSystem::Get().IsPointerOverUi({float(width) / 2, 60}));
    }
    EXPECT_TRUE(UiTestDriver::Click(kBanner));
    EXPECT_EQ(bannerClicks, 1);

    network->HideBanner();
    runtime.RunFrames(1);
    EXPECT_FALSE(Shown(kBanner));
    // The same height that was covered before; once hidden, the banner no longer takes presses
    // there.
    EXPECT_FALSE(engine::UiSystem::Get().IsPointerOverUi({540, 25}));
}
