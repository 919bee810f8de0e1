/*
 * Drives a LocalAdNetwork without an engine runtime: a small harness builds the network around a
 * headless presenter, subscribes to load, show and close events and stores each one with the
 * simulated time at which it arrived. Tests call the network, move time on with Run, then compare
 * event counts, first event times and the presenter's state. The harness advances the network in
 * Run alone, so a result that depends on a latency or a delay needs a Run after the call. An ad
 * unit has to be named in Init before a load for it can succeed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/sdk/ads/HeadlessAdPresenter.h"
#include "platform/sdk/ads/LocalAdNetwork.h"

using engine::AdError;
using engine::HeadlessAdPresenter;
using engine::LocalAdNetwork;
using engine::LocalAdNetworkSettings;

namespace {

// The network on its own, advanced by hand, with every event it raises recorded.
struct Network {
    // The event lambdas capture this, so a Network must stay where it was built; a moved one would
    // leave them writing to the old object. With closeAfter at 100 s the presenter does not close
    // an ad during the short runs, which leaves closing to the test.
    explicit Network(LocalAdNetworkSettings s, float closeAfter = 100) {
        // A seed of 0 becomes 7, so a test that does not pick a seed still runs from a fixed one.
        s.seed = s.seed ? s.seed : 7;
        auto p = std::make_unique<HeadlessAdPresenter>(closeAfter);
        // The raw pointer is taken before the move: net owns the presenter from then on, and this
        // pointer must not be used after net is gone.
        presenter = p.get();
        net = std::make_unique<LocalAdNetwork>(s, std::move(p));
        keep.push_back(net->onBannerLoaded.Connect([this] { Note("banner loaded"); }));
        keep.push_back(
            net->onBannerLoadFailed.Connect([this](const AdError& e) { Note("banner failed " + e.description); }));
        keep.push_back(net->onInterstitialReady.Connect([this] { Note("ready"); }));
        keep.push_back(
            net->onInterstitialLoadFailed.Connect([this](const AdError& e) { Note("load failed " + e.description); }));
        keep.push_back(net->onInterstitialShowSucceeded.Connect([this] { Note("displayed"); }));
        keep.push_back(
            net->onInterstitialShowFailed.Connect([this](const AdError& e) { Note("show failed " + e.description); }));
        keep.push_back(net->onInterstitialClosed.Connect([this] { Note("closed"); }));
        keep.push_back(net->onRewardedVideoRewarded.Connect([this](const engine::AdPlacement&) { Note("rewarded"); }));
        keep.push_back(net->onRewardedVideoClosed.Connect([this] { Note("rv closed"); }));
        keep.push_back(
            net->onRewardedVideoShowFailed.Connect([this](const AdError& e) { Note("rv failed " + e.description); }));
    }
    void Note(const std::string& what) { events.push_back({now, what}); }
    // Advances in fixed steps until the duration is covered, rounding up: 0.1 s is two steps of
    // 0.05, 0.12 s is three. The 1e-9 keeps floating point error in now from adding a step. now
    // moves after Advance returns, so an event raised inside a step carries the time at which that
    // step began.
    void Run(double seconds, double step = 0.05) {
        for (double end = now + seconds - 1e-9; now < end; now += step) net->Advance(static_cast<float>(step));
    }
    struct Seen {
        double at;
        std::string what;
    };
    // Gives the time of the first match, or -1 if the event was never seen, so a test should check
    // the count before it compares times.
    double TimeOf(const std::string& what) const {
        for (const auto& e : events)
            if (e.what == what) return e.at;
        return -1;
    }
    int Count(const std::string& what) const {
        int n = 0;
        for (const auto& e : events) n += e.what == what;
        return n;
    }

    HeadlessAdPresenter* presenter = nullptr;
    std::unique_ptr<LocalAdNetwork> net;
    // Declared after net and so destroyed before it, which drops the subscriptions while the
    // network still exists.
    std::vector<engine::Connection> keep;
    std::vector<Seen> events;
    double now = 0;
};

// Defaults make each load succeed after one second. The 2 s close delay and the 5 s video length
// are the figures the expectations below are worked out from.
LocalAdNetworkSettings Settings(float latency = 1, float fill = 1, float failure = 0) {
    LocalAdNetworkSettings s;
    s.loadLatencySeconds = latency;
    s.fillRate = fill;
    s.failureRate = failure;
    s.interstitialCloseDelaySeconds = 2;
    s.rewardedDurationSeconds = 5;
    return s;
}

}  // namespace

TEST(LocalAdNetworkTest, InterstitialLoadsAfterLatencyAndClosesOnlyOnceItsButtonIsThere) {
    Network n(Settings(1.5f), /*closeAfter=*/0.5f);
    n.net->Init("", {LocalAdNetwork::kInterstitialUnit});
    n.net->LoadInterstitial();
    n.net->LoadInterstitial();  // a second request while loading gets the same answer
    // 28 steps reach 1.4 s, just short of the 1.5 s latency; the next 0.2 s passes it.
    n.Run(1.4);
    EXPECT_EQ(n.Count("ready"), 0);
    n.Run(0.2);
    EXPECT_EQ(n.Count("ready"), 1);
    // Taken before the show call, while event times lie on the 0.05 s grid, so the close time
    // below is allowed about two steps of slack.
    const double shownAt = n.now;
    n.net->ShowInterstitial();
    n.Run(0.1);
    EXPECT_TRUE(n.presenter->fullScreenShown());
    EXPECT_EQ(n.presenter->label(), "Test advertisement");
    EXPECT_EQ(n.Count("displayed"), 1);
    n.Run(5);
    // Headless closes after 0.5 s, but the close button only appears after 2 s.
    EXPECT_NEAR(n.TimeOf("closed") - shownAt, 2.0, 0.11);
    EXPECT_FALSE(n.presenter->fullScreenShown());
    n.net->ShowInterstitial();  // used up: must be loaded again
    n.Run(0.1);
    EXPECT_EQ(n.Count("show failed No interstitial loaded"), 1);
}

// The failure rate is applied first and the fill rate to what is left. With fill 0.5 and failure
// 0.2, 200 loads give 200 * 0.2 = 40 errors, and the other 160 split into 80 ready and 80 without
// fill. Rates of 0 and 1 leave nothing to chance, hence their zero tolerance.
TEST(LocalAdNetworkTest, FillAndFailureRatesDecideLoads) {
    struct Case {
        float fill, failure;
        int ready, noFill, errors;  // out of 200 loads
        int tolerance;
    } const cases[] = {
        {1, 0, 200, 0, 0, 0},
        {0, 0, 0, 200, 0, 0},
        {1, 1, 0, 0, 200, 0},
        {0.5f, 0.2f, 80, 80, 40, 25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "fill " << c.fill << " failure " << c.failure);
        Network n(Settings(0.1f, c.fill, c.failure));
        n.net->Init("", {LocalAdNetwork::kInterstitialUnit});
        for (int i = 0; i < 200; ++i) {
            n.net->LoadInterstitial();
            n.Run(0.15);
            // The ready count never falls, so after the first success this branch also runs for
            // loads that failed; such a show adds no entry that the checks below count.
            if (n.Count("ready") > 0 && i < 199) {
                // Use the loaded ad up so that the next request loads afresh.
                n.net->ShowInterstitial();
                // Waits out the 2 s close delay, so that the press on the next line can end the
                // ad.
                n.Run(2.1);
                n.presenter->onClosePressed();
            }
        }
        EXPECT_NEAR(n.Count("ready"), c.ready, c.tolerance);
        EXPECT_NEAR(n.Count("load failed No fill"), c.noFill, c.tolerance);
        EXPECT_NEAR(n.Count("load failed Network error"), c.errors, c.tolerance);
    }
}

TEST(LocalAdNetworkTest, RewardedVideoPaysOnlyWhenWatchedToTheEnd) {
    struct Case {
        float closeAfter;
        // The video lasts 5 s: closing at 6 s comes after its end, closing at 3 s cuts it short.
        bool rewarded;
    } const cases[] = {{6, true}, {3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.closeAfter);
        Network n(Settings(1), c.closeAfter);
        EXPECT_FALSE(n.net->IsRewardedVideoAvailable());
        n.net->Init("", {LocalAdNetwork::kRewardedVideoUnit});  // loads by itself
        n.Run(1.1);
        ASSERT_TRUE(n.net->IsRewardedVideoAvailable());
        n.net->ShowRewardedVideo();
        EXPECT_FALSE(n.net->IsRewardedVideoAvailable());
        n.Run(2);
        // Two of the five seconds are gone, which leaves 3, give or take one step.
        EXPECT_NEAR(n.presenter->countdown(), 3, 0.06);
        // Ten seconds after the show the close at 3 s or 6 s is past, and so is the 1 s reload
        // that follows it.
        n.Run(8);
        EXPECT_EQ(n.Count("rewarded"), c.rewarded ? 1 : 0);
        EXPECT_EQ(n.Count("rv closed"), 1);
        if (c.rewarded) {
            EXPECT_LT(n.TimeOf("rewarded"), n.TimeOf("rv closed"));
        }
        EXPECT_TRUE(n.net->IsRewardedVideoAvailable());  // reloaded after the close
    }
}

TEST(LocalAdNetworkTest, BannerIsAFiftyPixelStripUntilHidden) {
    Network n(Settings(0.5f));
    // Init has not named a banner unit yet, so this load fails, and does so well before the 0.5 s
    // latency.
    n.net->LoadBanner(engine::BannerSize::Banner, engine::BannerPosition::Bottom);
    n.Run(0.1);
    EXPECT_EQ(n.Count("banner failed Banner ad unit not initialised"), 1);
    n.net->Init("key", {LocalAdNetwork::kBannerUnit});
    n.net->LoadBanner(engine::BannerSize::Banner, engine::BannerPosition::Bottom);
    n.Run(0.6);
    EXPECT_EQ(n.Count("banner loaded"), 1);
    EXPECT_TRUE(n.presenter->bannerShown());
    EXPECT_EQ(n.presenter->bannerHeight(), 50.0f);
    n.net->HideBanner();
    EXPECT_FALSE(n.presenter->bannerShown());
    // A load cut short by a hide never answers.
    n.net->LoadBanner(engine::BannerSize::Banner, engine::BannerPosition::Bottom);
    n.net->DestroyBanner();
    // Twice the latency, so a load that survived DestroyBanner would have answered by now.
    n.Run(1);
    EXPECT_EQ(n.Count("banner loaded"), 1);
}

TEST(LocalAdNetworkTest, PauseFreezesLoadsAndShows) {
    Network n(Settings(1));
    n.net->Init("", {LocalAdNetwork::kInterstitialUnit});
    n.net->LoadInterstitial();
    n.net->OnApplicationPause(true);
    n.Run(3);
    EXPECT_EQ(n.Count("ready"), 0);
    n.net->OnApplicationPause(false);
    // The pause began before any time had passed, so the full 1 s latency is still to come; had
    // paused time counted, the ad would be ready already.
    n.Run(1.05);
    EXPECT_EQ(n.Count("ready"), 1);
}

TEST(LocalAdNetworkTest, SettingsFromJsonKeepDefaultsForMissingAndBadFields) {
    std::vector<std::string> errors;
    // A missing field keeps its default silently, while a field of the wrong type keeps its
    // default and adds an error that names it.
    const auto s = LocalAdNetworkSettings::FromJson(
        nlohmann::json::parse(R"({"loadLatencySeconds": 0.25, "fillRate": "full", "seed": 42})"), &errors);
    EXPECT_EQ(s.loadLatencySeconds, 0.25f);
    EXPECT_EQ(s.fillRate, 1.0f);
    EXPECT_EQ(s.seed, 42u);
    EXPECT_EQ(s.rewardedDurationSeconds, LocalAdNetworkSettings{}.rewardedDurationSeconds);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("fillRate"), std::string::npos);
    // Errors are appended to the caller's list, not replaced: a root that is no object adds one to
    // the one already there.
    LocalAdNetworkSettings::FromJson(nlohmann::json::array(), &errors);
    EXPECT_EQ(errors.size(), 2u);
}
