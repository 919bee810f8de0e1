/*
 * Checks that whoever asks for an interstitial is called back exactly once, whatever the SDK
 * reports, repeats or leaves out. The tests play the SDK's part: a fake records loads and shows,
 * its events are raised by hand, and the clock is moved between them. A show is ended by its close
 * event, by a 5 s timeout if no display is reported, or by a longer safety timeout counted from
 * the display. Other tests cover requests that show nothing, timers left over from an earlier
 * show, the retry delays for loads, and rebuilding the ad objects during a show.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/storage/SettingsStore.h"
#include "services/ads/MediationInterstitial.h"
#include "services/core/Tavrin.h"
#include "unit/ads/AdsFixture.h"

using State = InterstitialAdDisplayConditions::InterstitialAdConditionState;

namespace {

// The SDK reports a scripted case can contain; InterstitialTest::Raise turns each into the
// matching call on the fake.
enum class Sdk { Displayed, ShowFailed, Closed, Clicked, Ready };

struct Step {
    double after;  // seconds after the show request
    Sdk event;
};

// One scripted show. Steps must be in order of time, because the clock is only moved forward
// between them, and completesAfter is the one moment at which the callback may run.
struct ShowCase {
    const char* name;
    std::vector<Step> steps;
    double completesAfter;     // seconds after the show request
    const char* expectedLine;  // must appear in the log
};

struct InterstitialTest : AdsFixture {
    void Raise(Sdk e) {
        switch (e) {
            case Sdk::Displayed:
                sdk->RaiseInterstitialShowSucceeded();
                break;
            case Sdk::ShowFailed:
                sdk->RaiseInterstitialShowFailed();
                break;
            case Sdk::Closed:
                sdk->RaiseInterstitialClosed();
                break;
            case Sdk::Clicked:
                sdk->RaiseInterstitialClicked();
                break;
            case Sdk::Ready:
                sdk->RaiseInterstitialReady();
                break;
        }
    }
};

}  // namespace

TEST_F(InterstitialTest, ShownInterstitialCompletesExactlyOnceWhateverTheSdkSends) {
    // The 5 s timeout ends a show that was never reported as displayed. A display at 4 s calls it
    // off, so that case runs until the close at 20 s. A failed show does not complete at 0.5 s but
    // waits for the timeout, and a close at 8 s comes too late to complete anything again.
    const ShowCase cases[] = {
        {"closed",
         {{0.1, Sdk::Displayed}, {2, Sdk::Closed}},
         2,
         "InterstitialAd - AdUnit: interstitial - OnAdClosedCallback"},
        {"never displayed: timeout", {}, 5, "Interstitial forced to complete after timeout"},
        {"displayed late, closed later",
         {{4, Sdk::Displayed}, {20, Sdk::Closed}},
         20,
         "Interstitial show timeout: False"},
        {"show failed: timeout completes", {{0.5, Sdk::ShowFailed}}, 5, "OnAdFailedCallback"},
        {"close repeated",
         {{0.1, Sdk::Displayed}, {2, Sdk::Closed}, {2.5, Sdk::Closed}, {3, Sdk::Closed}},
         2,
         "Complete ignored: no interstitial is being shown"},
        {"close after the timeout", {{8, Sdk::Closed}}, 5, "Interstitial show timeout: True"},
        {"displayed twice, clicked, ready again mid-show",
         {{0.1, Sdk::Displayed}, {0.2, Sdk::Displayed}, {1, Sdk::Clicked}, {1.5, Sdk::Ready}, {9, Sdk::Closed}},
         9,
         "OnAdClickedCallback"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VexaAds::Reset();
        // Each case gets its own fake, and sdk is pointed at it in the same statement, so the show
        // count starts from 0 and events reach the instance that is installed.
        engine::MediationSdk::Install(sdk = std::make_shared<engine::FakeMediationSdk>());
        log.Clear();
        StartWithLoadedInterstitial();

        int completions = 0;
        double completedAt = -1;
        const double start = Now();
        Tavrin::ShowInterstitial(
            [&] {
                ++completions;
                completedAt = Now();
            },
            true);
        EXPECT_EQ(sdk->interstitialShows, 1);
        // A request that does put an ad up must not complete before the call returns.
        EXPECT_EQ(completions, 0);
        for (const auto& step : c.steps) {
            AdvanceTo(start + step.after);
            Raise(step.event);
        }
        // Well past the last step, at 20 s, so a repeated completion would be counted.
        AdvanceTo(start + 30);
        EXPECT_EQ(completions, 1);
        // One and a half sixtieths of a second: the completion may come about a frame late.
        EXPECT_NEAR(completedAt - start, c.completesAfter, 1.5 / 60);
        EXPECT_TRUE(log.Contains(c.expectedLine));
        // The pacing rule heard of the interstitial when it completed, not when it started.
        const auto rule = VexaAds::interstitialAdDisplayConditions();
        EXPECT_NEAR(rule->lastInterstitialTime, completedAt, 1e-3);
        EXPECT_TRUE(engine::SettingsStore::HasKey(InterstitialAdDisplayConditions::PrefsFirstAppLaunch));
        // The ad is used up in all cases, even where the SDK reported ready again at 1.5 s, in the
        // middle of the show.
        EXPECT_FALSE(VexaAds::IsInterstitialAvailable());
    }
}

// When nothing can be shown the callback runs inside the request itself, so a caller waiting for
// it is not held up. Each row stops at a different check: no ad object, pacing rule, nothing
// loaded.
TEST_F(InterstitialTest, RequestsThatShowNothingCompleteBeforeReturning) {
    struct Case {
        const char* name;
        bool create, load, ignoreConditions;
        const char* line;
    } const cases[] = {
        {"no ad object yet", false, false, true, "No registered interstitial ad unit."},
        {"pacing not met", true, true, false, "Interstitial ad display conditions not met."},
        {"not loaded", true, false, true, "Interstitial ad is not loaded yet."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VexaAds::Reset();
        engine::MediationSdk::Install(sdk = std::make_shared<engine::FakeMediationSdk>());
        log.Clear();
        if (c.create) StartAds();
        if (c.load) {
            // The first load goes out 0.1 s after the start, so the ready report answers a load
            // that was really requested.
            Advance(0.2);
            sdk->RaiseInterstitialReady();
        }
        int completions = 0;
        Tavrin::ShowInterstitial([&] { ++completions; }, c.ignoreConditions);
        EXPECT_EQ(completions, 1);
        EXPECT_TRUE(log.Contains(c.line));
        EXPECT_EQ(sdk->interstitialShows, 0);
        // Longer than the 5 s show timeout, which must not complete the request a second time.
        Advance(6);
        EXPECT_EQ(completions, 1);
    }
    // A null callback is allowed.
    Tavrin::ShowInterstitial(nullptr, false);
}

TEST_F(InterstitialTest, IgnoringConditionsDoesNotAskThePacingRule) {
    StartWithLoadedInterstitial();  // a fresh install at t < 30 s: the rule would say no
    log.Clear();
    int completions = 0;
    VexaAds::ShowInterstitial([&] { ++completions; }, true);
    EXPECT_EQ(sdk->interstitialShows, 1);
    // The rule logs this reason when it refuses a first interstitial that comes too early, so its
    // absence shows that the rule was passed over.
    EXPECT_FALSE(log.Contains("FirstInterstitialTooEarly"));
    sdk->RaiseInterstitialShowSucceeded();
    sdk->RaiseInterstitialClosed();
    EXPECT_EQ(completions, 1);
}

TEST_F(InterstitialTest, TimeoutRunsInRealTimeWhileTheGameIsPaused) {
    StartWithLoadedInterstitial();
    // With game time standing still, a timeout measured in scaled time would never run out and the
    // caller would wait for good.
    engine::Time::SetTimeScale(0);
    int completions = 0;
    const double start = Now();
    VexaAds::ShowInterstitial([&] { ++completions; }, true);
    AdvanceTo(start + 4.9);
    EXPECT_EQ(completions, 0);
    AdvanceTo(start + 5.1);
    EXPECT_EQ(completions, 1);
}

TEST_F(InterstitialTest, CompletionThatAsksForTheNextAdIsHeardOnceEach) {
    StartWithLoadedInterstitial();
    int first = 0, second = 0;
    VexaAds::ShowInterstitial(
        [&] {
            ++first;
            // This request is made from inside the first one's completion. It finds no ad loaded
            // and completes on the spot, without disturbing the show that is just ending.
            VexaAds::ShowInterstitial([&] { ++second; }, true);  // not loaded again yet
        },
        true);
    // A second request while the first ad is on screen does not join it.
    int during = 0;
    VexaAds::ShowInterstitial([&] { ++during; }, true);
    // Answered at once and by itself, while the first request is still waiting for its close.
    EXPECT_EQ(during, 1);
    sdk->RaiseInterstitialShowSucceeded();
    sdk->RaiseInterstitialClosed();
    // The repeated close finds no show in progress, so neither callback runs again.
    sdk->RaiseInterstitialClosed();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(sdk->interstitialShows, 1);
}

TEST_F(InterstitialTest, AStaleTimeoutDoesNotEndTheNextShow) {
    StartWithLoadedInterstitial();
    int first = 0, second = 0;
    const double start = Now();
    VexaAds::ShowInterstitial([&] { ++first; }, true);
    AdvanceTo(start + 1);
    // No display was reported, so nothing but the close itself has ended the wait of the first
    // timeout.
    sdk->RaiseInterstitialClosed();  // closed without a display report
    AdvanceTo(start + 2);
    sdk->RaiseInterstitialReady();
    VexaAds::ShowInterstitial([&] { ++second; }, true);
    // The second show began at 2 s and is 3.5 s old here. A timer not tied to its own show would
    // have ended it at 5 s; its own timeout is due at 7 s.
    AdvanceTo(start + 5.5);  // the first show's 5 s are over
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    AdvanceTo(start + 7.1);  // the second show's own timeout
    EXPECT_EQ(second, 1);
}

TEST_F(InterstitialTest, FailedLoadsRetryWithGrowingDelaysUntilOneSucceeds) {
    StartAds();
    const double created = Now();
    // The first entry runs from the creation of the ad to its first load, the others from a
    // failure to the next try. The last delay repeats instead of growing further.
    const std::vector<double> expected{0.1, 1, 2, 4, 8, 15, 30, 60, 90, 90, 90};
    std::vector<double> delays;
    double last = created;
    int seen = 0;
    // Runs frame by frame until the load count rises, notes the time since the last failure, then
    // fails that load as well to start the next wait.
    while (delays.size() < expected.size()) {
        runtime.Tick();
        if (sdk->interstitialLoads == seen) continue;
        seen = sdk->interstitialLoads;
        delays.push_back(Now() - last);
        sdk->RaiseInterstitialLoadFailed();
        last = Now();
    }
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(delays[i], expected[i], 1.5 / 60) << "retry " << i;

    // A success resets the sequence: after the next show the reload is 0.1 s away again.
    Advance(95);
    sdk->RaiseInterstitialReady();
    const int loads = sdk->interstitialLoads;
    VexaAds::ShowInterstitial(nullptr, true);
    sdk->RaiseInterstitialShowSucceeded();
    sdk->RaiseInterstitialClosed();
    // One delay of 0.1 s plus a frame and a half. Without the reset the reload would still be up
    // to 90 s away.
    Advance(0.1 + 1.5 / 60);
    EXPECT_EQ(sdk->interstitialLoads, loads + 1);
}

TEST_F(InterstitialTest, DisplayedAdThatNeverClosesEndsOnceAfterTheSafetyTimeout) {
    // The first case closes at 50 s, so it needs a bound that has not run out by then; with a
    // default below 49 s the show would end earlier.
    const double bound = VexaAds::kDefaultShowSafetyTimeoutSeconds;
    // The bound starts with the display at 1 s, hence 1 + bound. A second display report at 60 s
    // does not restart it, or that case would end at 60 + bound.
    const ShowCase cases[] = {
        {"closed before the bound", {{1, Sdk::Displayed}, {50, Sdk::Closed}}, 50, "OnAdClosedCallback"},
        {"never closed", {{1, Sdk::Displayed}}, 1 + bound, "completed by the safety timeout"},
        {"closed after the bound",
         {{1, Sdk::Displayed}, {bound + 10, Sdk::Closed}},
         1 + bound,
         "Complete ignored: no interstitial is being shown"},
        {"displayed twice: the bound runs from the first report",
         {{1, Sdk::Displayed}, {60, Sdk::Displayed}},
         1 + bound,
         "completed by the safety timeout"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VexaAds::Reset();
        engine::MediationSdk::Install(sdk = std::make_shared<engine::FakeMediationSdk>());
        log.Clear();
        StartWithLoadedInterstitial();
        int completions = 0;
        double completedAt = -1;
        const double start = Now();
        VexaAds::ShowInterstitial(
            [&] {
                ++completions;
                completedAt = Now();
            },
            true);
        for (const auto& step : c.steps) {
            AdvanceTo(start + step.after);
            Raise(step.event);
        }
        // Leaves room after 1 + bound for the late close and for a second completion to show up.
        AdvanceTo(start + 2 * bound);
        EXPECT_EQ(completions, 1);
        EXPECT_NEAR(completedAt - start, c.completesAfter, 1.5 / 60);
        EXPECT_TRUE(log.Contains(c.expectedLine));
    }
}

TEST_F(InterstitialTest, AStaleSafetyTimeoutDoesNotEndTheNextShow) {
    StartWithLoadedInterstitial();
    // A short bound lets the two shows overlap it: the first is displayed at 0 s and would run out
    // at 20 s, the second is displayed at 3 s and runs out at 23 s.
    VexaAds::showSafetyTimeoutSeconds = 20;  // as the settings may set it
    int first = 0, second = 0;
    const double start = Now();
    VexaAds::ShowInterstitial([&] { ++first; }, true);
    sdk->RaiseInterstitialShowSucceeded();
    AdvanceTo(start + 2);
    sdk->RaiseInterstitialClosed();
    sdk->RaiseInterstitialReady();
    VexaAds::ShowInterstitial([&] { ++second; }, true);
    AdvanceTo(start + 3);
    sdk->RaiseInterstitialShowSucceeded();
    // At 22 s the second show is still within its own bound, so a callback now could only come
    // from the timer of the first.
    AdvanceTo(start + 22);  // the first show's bound is over
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    // Just past 3 + 20 s, the second show's own limit.
    AdvanceTo(start + 23.1);
    EXPECT_EQ(second, 1);
}

TEST_F(InterstitialTest, RebuildingTheAdObjectsCompletesTheShowOnScreenFirst) {
    StartWithLoadedInterstitial();
    int completions = 0;
    VexaAds::ShowInterstitial([&] { ++completions; }, true);
    sdk->RaiseInterstitialShowSucceeded();
    // The pending callback has to run before the old ad object goes, since nothing would be left
    // to complete it afterwards.
    StartAds();  // the request sequence runs again and replaces the objects
    EXPECT_EQ(completions, 1);
    sdk->RaiseInterstitialClosed();  // the old ad's close reaches nobody
    // Time for a timer of the replaced objects to fire; it must not complete the show again.
    Advance(200);
    EXPECT_EQ(completions, 1);
}
