/*
 * Drives the ad services through a fake mediation SDK on a simulated clock, checking when rewarded
 * videos complete, in which frame ad objects appear and how banner requests survive
 * initialisation. A test sets flags on the fake, starts the ads, makes a request, raises SDK
 * events by hand and advances time or frames between them. The ad services keep static state, so
 * loops over cases call Reset and install a new fake before each start. Results are gathered in
 * vectors or counters, so a callback that runs twice is noticed as well as one that never runs.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/core/GameObject.h"
#include "services/ads/BannerBackground.h"
#include "services/ads/MediationRewardedVideo.h"
#include "services/ads/MediationWrapper.h"
#include "services/core/Tavrin.h"
#include "unit/ads/AdsFixture.h"

namespace {

// SDK callbacks that a case can replay in whatever order it likes, including orders that look
// wrong, such as a reward after the close.
enum class Rv { Rewarded, Closed, ShowFailed, Clicked };

struct RvStep {
    double after;  // seconds after the show request
    Rv event;
};

// One scripted video: the events to raise, the result the caller must get, and the seconds from
// the show request to that result.
struct RvCase {
    const char* name;
    std::vector<RvStep> steps;
    bool result;
    double completesAfter;
};

// Turns the scripted events into calls on the fake, so the case tables stay pure data and one loop
// can replay them.
struct RewardedTest : AdsFixture {
    void Raise(Rv e) {
        switch (e) {
            case Rv::Rewarded:
                sdk->RaiseRewardedRewarded();
                break;
            case Rv::Closed:
                sdk->RaiseRewardedClosed();
                break;
            case Rv::ShowFailed:
                sdk->RaiseRewardedShowFailed();
                break;
            case Rv::Clicked:
                sdk->RaiseRewardedClicked();
                break;
        }
    }
};

}  // namespace

TEST_F(RewardedTest, EachShownVideoEndsOnceTrueOnlyWithARewardNearTheClose) {
    // A close without a reward starts a wait of about one second. With the close at 10, a reward
    // at 10.5 still counts and ends the video at 10.5, but one at 12 comes after the video has
    // already ended as false at 11. A reward seen before the close needs no wait, and a failure
    // ends the video at once, so the close that follows it must not report again.
    const RvCase cases[] = {
        {"reward then close", {{9, Rv::Rewarded}, {10, Rv::Closed}}, true, 10},
        {"reward 0.5 s after close", {{10, Rv::Closed}, {10.5, Rv::Rewarded}}, true, 10.5},
        {"reward 2 s after close", {{10, Rv::Closed}, {12, Rv::Rewarded}}, false, 11},
        {"closed early", {{3, Rv::Clicked}, {4, Rv::Closed}}, false, 5},
        {"failed to play", {{0.5, Rv::ShowFailed}, {1, Rv::Closed}}, false, 0.5},
        {"close repeated", {{10, Rv::Closed}, {10.2, Rv::Closed}, {10.4, Rv::Rewarded}}, true, 10.4},
        {"reward repeated", {{9, Rv::Rewarded}, {9.5, Rv::Rewarded}, {10, Rv::Closed}, {10.1, Rv::Closed}}, true, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VexaAds::Reset();
        // Assigning inside the argument keeps the fixture's pointer and the installed SDK the same
        // object; otherwise events would be raised on a fake that the ad code no longer listens
        // to.
        engine::MediationSdk::Install(sdk = std::make_shared<engine::FakeMediationSdk>());
        StartAds();
        sdk->rewardedAvailable = true;
        ASSERT_TRUE(Tavrin::IsRewardedVideoAvailable());

        std::vector<bool> results;
        double completedAt = -1;
        // The clock runs on from case to case, so event times and the completion time are measured
        // from this moment.
        const double start = Now();
        Tavrin::ShowRewardedVideo([&](bool ok) {
            results.push_back(ok);
            completedAt = Now();
        });
        EXPECT_EQ(sdk->rewardedShows, 1);
        EXPECT_FALSE(Tavrin::IsRewardedVideoAvailable());  // not while it plays
        for (const auto& step : c.steps) {
            AdvanceTo(start + step.after);
            Raise(step.event);
        }
        // Runs well past the last event, which is at 12 s at the latest, so a late second
        // completion would show up in the size check.
        AdvanceTo(start + 20);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0], c.result);
        // The tolerance is 0.1 + 0.025 = 0.125 s, narrow enough to tell an end at the reward
        // (10.5) from an end when the wait runs out (11).
        EXPECT_NEAR(completedAt - start, c.completesAfter, 0.1 + 1.5 / 60);
        // The pacing rule blocks interstitials from the end of the video, whatever its result.
        EXPECT_NEAR(VexaAds::interstitialAdDisplayConditions()->lastRewardedVideoTime, completedAt, 1e-3);
    }
}

// Covers two separate refusals: before the start there is no ad unit, and after it the unit exists
// but has no video loaded. Both answer before ShowRewardedVideo returns, as no time is advanced
// here. A null callback must be accepted too.
TEST_F(RewardedTest, UnavailableVideoCompletesFalseAtOnce) {
    std::vector<bool> results;
    Tavrin::ShowRewardedVideo([&](bool ok) { results.push_back(ok); });
    EXPECT_TRUE(log.Contains("No registered rewarded video ad unit."));
    StartAds();
    Tavrin::ShowRewardedVideo([&](bool ok) { results.push_back(ok); });
    EXPECT_TRUE(log.Contains("Rewarded video ad is not loaded yet."));
    Tavrin::ShowRewardedVideo(nullptr);
    EXPECT_EQ(results, (std::vector<bool>{false, false}));
    EXPECT_EQ(sdk->rewardedShows, 0);
}

TEST_F(RewardedTest, ARewardSeenBeforeTheShowIsForgotten) {
    StartAds();
    sdk->rewardedAvailable = true;
    sdk->RaiseRewardedRewarded();  // left over from an earlier video
    // Optional rather than bool, so the final comparison with false also fails if the callback
    // never ran.
    std::optional<bool> result;
    VexaAds::ShowRewardedVideo([&](bool ok) { result = ok; });
    sdk->RaiseRewardedClosed();
    // Long enough for the one-second wait after the close to run out; only then is the missing
    // reward final.
    Advance(1.5);
    EXPECT_EQ(result, false);
}

struct RequestSequenceTest : AdsFixture {};

TEST_F(RequestSequenceTest, AdObjectsAreCreatedOneFrameApartSkippingEmptyUnits) {
    struct Case {
        const char* name;
        AdUnits units;
        std::vector<std::vector<std::string>> inits;  // SDK initialisations in order
        // An empty unit uses up no frame: without an interstitial the rewarded video moves up from
        // frame 3 to frame 2.
        std::vector<int> framesAfterStart;            // banner, interstitial, rewarded (-1: never)
        const char* line;
    } const cases[] = {
        {"all",
         {"banner", "interstitial", "rewardedvideo"},
         {{"banner"}, {"interstitial"}, {"rewardedvideo"}},
         {1, 2, 3},
         "Initializing"},
        {"no interstitial",
         {"banner", "", "rewardedvideo"},
         {{"banner"}, {"rewardedvideo"}},
         {1, -1, 2},
         "Interstitial ad unit is empty, no interstitial ad will be fetched or displayed."},
        {"no banner",
         {"", "interstitial", "rewardedvideo"},
         {{"interstitial"}, {"rewardedvideo"}},
         {-1, 1, 2},
         "Banner ad unit is empty, no banners will be fetched or displayed."},
        {"none",
         {},
         {},
         {-1, -1, -1},
         "Rewarded video ad unit is empty, no rewarded video ad will be fetched or displayed."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VexaAds::Reset();
        engine::MediationSdk::Install(sdk = std::make_shared<engine::FakeMediationSdk>());
        // The captured log outlives a case, so without this a line from the previous case could
        // satisfy the check at the end.
        log.Clear();
        VexaAds::adUnits = c.units;
        const uint64_t start = engine::Time::frameCount();
        // One case goes through the public Init; the others set the units directly and enter at
        // StartAdRequests, which lets them leave units empty.
        if (std::string(c.name) == "all")
            VexaAds::Init(VexaGameConfig{});
        else
            VexaAds::StartAdRequests();
        std::vector<int> created{-1, -1, -1};
        // Four frames, one more than the longest sequence needs. Only the first frame in which an
        // object exists is recorded, and -1 remains if it never appears.
        for (int frame = 1; frame <= 4; ++frame) {
            runtime.Tick();
            if (VexaAds::bannerAd && created[0] < 0) created[0] = frame;
            if (VexaAds::interstitialAd && created[1] < 0) created[1] = frame;
            if (VexaAds::rewardedVideoAd && created[2] < 0) created[2] = frame;
        }
        EXPECT_EQ(created, c.framesAfterStart);
        std::vector<std::vector<std::string>> inits;
        for (const auto& call : sdk->inits) {
            inits.push_back(call.adUnits);
            // Nothing may reach the SDK in the frame of the start call itself; the first
            // initialisation belongs to a later frame.
            EXPECT_GT(call.frame, start);
        }
        EXPECT_EQ(inits, c.inits);
        EXPECT_TRUE(log.Contains(c.line));
    }
}

TEST_F(RequestSequenceTest, InitUsesTheSdkUnitNamesAndLogsThem) {
    VexaAds::Init(VexaGameConfig{});
    EXPECT_TRUE(log.Contains("Tavrin/VexaAds: Initializing Ads with: banner, interstitial, rewardedvideo"));
    // Three frames create the three objects. The interstitial appears in the second, so its 0.1 s
    // delay has not run out when the load count is read.
    runtime.RunFrames(3);
    ASSERT_EQ(sdk->inits.size(), 3u);
    // The first interstitial load goes out 0.1 s after the interstitial exists.
    EXPECT_EQ(sdk->interstitialLoads, 0);
    Advance(0.12);
    EXPECT_EQ(sdk->interstitialLoads, 1);
}

TEST_F(RequestSequenceTest, ASecondObjectForTheSameUnitDoesNotStartTheSdkAgain) {
    StartAds();
    StartAds();
    // Three initialisations come from the first start and one from the second: 3 + 1 = 4. Banner
    // and rewarded video recognise their unit and only log.
    EXPECT_EQ(sdk->inits.size(), 4u);  // the interstitial goes to the SDK directly each time
    EXPECT_TRUE(log.Contains("Ad unit for banner banner has already been loaded."));
    EXPECT_TRUE(log.Contains("Ad unit for rewarded video rewardedvideo has already been loaded."));
}

// Adds a background object that follows the banner events. It has to exist and have run its first
// frame before a test starts, or its initial hiding could be mistaken for a reaction to the
// banner.
struct BannerTest : AdsFixture {
    engine::GameObject* background = nullptr;
    void SetUp() override {
        AdsFixture::SetUp();
        background = engine::GameObject::Create("BannerBackground");
        background->AddComponent<BannerBackground>();
        runtime.Tick();  // its first frame hides it
    }
};

TEST_F(BannerTest, EarlyRequestsAreRememberedLastOneWins) {
    // Each entry pairs the number of the request with the height it received, which shows who was
    // called and how often.
    std::vector<std::pair<int, float>> calls;
    VexaAds::ShowBanner([&](float h) { calls.emplace_back(1, h); });
    VexaAds::ShowBanner([&](float h) { calls.emplace_back(2, h); });
    EXPECT_EQ(log.Count("Banner will show after Ads SDK init"), 2);
    StartAds();
    EXPECT_TRUE(log.Contains("Showing banner called before initialization ..."));
    EXPECT_EQ(sdk->bannerLoads, 1);
    EXPECT_EQ(sdk->lastBannerPosition, engine::BannerPosition::Bottom);
    EXPECT_FALSE(background->activeSelf());
    sdk->RaiseBannerLoaded();
    // The second load must not call back again: a callback is used up by the first success.
    sdk->RaiseBannerLoaded();
    EXPECT_EQ(calls, (std::vector<std::pair<int, float>>{{2, 50.0f}}));
    EXPECT_TRUE(background->activeSelf());
}

TEST_F(BannerTest, HideBeforeInitCancelsTheEarlyRequest) {
    int calls = 0;
    VexaAds::ShowBanner([&](float) { ++calls; });
    VexaAds::HideBanner();
    EXPECT_TRUE(log.Contains("Banner will no longer show after Ads SDK init"));
    StartAds();
    EXPECT_EQ(sdk->bannerLoads, 0);
    // Even if the SDK reports a banner nobody asked for, the cancelled callback must stay silent.
    sdk->RaiseBannerLoaded();
    EXPECT_EQ(calls, 0);
}

TEST_F(BannerTest, FailedLoadKeepsTheCallbackForTheNextSuccess) {
    StartAds();
    int calls = 0;
    float height = 0;
    VexaAds::ShowBanner([&](float h) {
        ++calls;
        height = h;
    });
    sdk->RaiseBannerLoadFailed();
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(background->activeSelf());
    // A failed load does not end the request: the banner still counts as showing, which is why the
    // next request is turned away.
    EXPECT_TRUE(VexaAds::bannerAd->IsShowing);
    // Already showing: a new request is not attached.
    int late = 0;
    VexaAds::ShowBanner([&](float) { ++late; });
    EXPECT_TRUE(log.Contains("Banner is already showing"));
    sdk->RaiseBannerLoaded();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(height, 50.0f);
    EXPECT_EQ(late, 0);
    EXPECT_TRUE(background->activeSelf());

    VexaAds::HideBanner();
    EXPECT_EQ(sdk->bannerHides, 1);
    EXPECT_FALSE(background->activeSelf());
    VexaAds::HideBanner();
    EXPECT_TRUE(log.Contains("Banner is not displayed"));
    // The second hide is stopped before it reaches the SDK, so the count stays at 1.
    EXPECT_EQ(sdk->bannerHides, 1);
}

TEST_F(BannerTest, BackgroundStopsListeningWhenDestroyed) {
    StartAds();
    engine::GameObject::Destroy(background);
    runtime.Tick();
    VexaAds::ShowBanner(nullptr);
    sdk->RaiseBannerLoaded();  // would touch the destroyed background if still connected
    // The event is static and outlives a background object, so the listener has to be removed when
    // the object goes.
    EXPECT_EQ(BannerAd::OnBannerShowing.ListenerCount(), 0u);
}

TEST_F(RewardedTest, VideoThatNeverClosesEndsOnceUnrewardedAfterTheSafetyTimeout) {
    const double bound = VexaAds::kDefaultShowSafetyTimeoutSeconds;
    // The timeout counts from the show request, and a reward does not extend it: a reward at 30 s
    // without a close still ends false at the bound. Events after the bound change nothing. The
    // last row needs a bound above 61 s, since the close must come first.
    const RvCase cases[] = {
        {"never closed", {}, false, bound},
        {"rewarded, never closed", {{30, Rv::Rewarded}}, false, bound},
        {"closed after the bound", {{bound + 5, Rv::Rewarded}, {bound + 6, Rv::Closed}}, false, bound},
        {"closed before the bound", {{60, Rv::Rewarded}, {61, Rv::Closed}}, true, 61},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VexaAds::Reset();
        engine::MediationSdk::Install(sdk = std::make_shared<engine::FakeMediationSdk>());
        StartAds();
        sdk->rewardedAvailable = true;
        std::vector<bool> results;
        double completedAt = -1;
        const double start = Now();
        Tavrin::ShowRewardedVideo([&](bool ok) {
            results.push_back(ok);
            completedAt = Now();
        });
        for (const auto& step : c.steps) {
            AdvanceTo(start + step.after);
            Raise(step.event);
        }
        // Twice the bound leaves room for the late events at bound + 5 and bound + 6 and for a
        // wrongly repeated completion.
        AdvanceTo(start + 2 * bound);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0], c.result);
        EXPECT_NEAR(completedAt - start, c.completesAfter, 1.5 / 60);
    }
}

TEST_F(RewardedTest, RebuildingTheAdObjectsCompletesTheVideoOnScreenUnrewarded) {
    StartAds();
    sdk->rewardedAvailable = true;
    std::vector<bool> results;
    Tavrin::ShowRewardedVideo([&](bool ok) { results.push_back(ok); });
    // The second start replaces the ad object while its video is on screen. The waiting caller
    // must have its answer by the time this returns, because the old object will get no further
    // chance to give it.
    StartAds();
    EXPECT_EQ(results, (std::vector<bool>{false}));
    sdk->RaiseRewardedRewarded();
    sdk->RaiseRewardedClosed();
    // The late reward and close belong to a video already reported; the extra time would expose a
    // delayed second answer.
    Advance(5);
    EXPECT_EQ(results, (std::vector<bool>{false}));
}
