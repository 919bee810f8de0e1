/*
 * Checks the rule that decides when an interstitial ad may be shown, from the time since the last
 * one, the games played since then and the last rewarded video. No frames run; the tests set the
 * unscaled clock by hand. Whether a first interstitial was ever shown is kept in the settings
 * store, here in memory, and selects between the first delay and the regular one. The last two
 * tests go through VexaAds and Tavrin, where setting new conditions replaces the rule object.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/storage/SettingsStore.h"
#include "services/ads/InterstitialAdDisplayConditions.h"
#include "services/ads/VexaAds.h"
#include "services/core/ResetForTests.h"
#include "services/core/Tavrin.h"

using engine::SettingsStore;
using State = InterstitialAdDisplayConditions::InterstitialAdConditionState;

namespace {

struct PacingTest : ::testing::Test {
    engine::Runtime runtime;
    void SetUp() override {
        SettingsStore::OpenInMemory();
        SettingsStore::DeleteAll();
        ResetServicesForTests();
    }
    void TearDown() override { ResetServicesForTests(); }
    // Sets an absolute time and may go backwards, which lets each table row start again at 0.
    void At(double t) { runtime.time().unscaledTime = t; }
};

// One row of the table. The events are applied in field order: interstitial, rewarded video,
// games, then the clock moves to now for the check.
struct PacingCase {
    const char* name;
    bool installHadInterstitial;           // the stored first-launch key exists
    std::optional<double> interstitialAt;  // InterstitialDisplayed() at this time
    std::optional<double> rewardedAt;      // RewardedVideoDisplayed() at this time
    int gamesAfter;
    double now;
    State state;
    const char* status;
};

}  // namespace

TEST_F(PacingTest, StateAndStatusTextFollowTimeGamesAndRewardedVideos) {
    // States use the exact time, texts the rounded one. At 3.9 with no video yet, the time counts
    // from -1: 4.9 s is under the 5 s delay, though the text reads "5s/5s". Likewise a later
    // launch at 29 gives 30 s and is ready, while 28 gives 29 s and is not.
    const PacingCase cases[] = {
        {"fresh install, too early", false, {}, {}, 0, 10, State::FirstInterstitialTooEarly, "10s/30s"},
        {"fresh install, rounds halves up", false, {}, {}, 0, 12.5, State::FirstInterstitialTooEarly, "13s/30s"},
        {"fresh install, first delay reached", false, {}, {}, 0, 30, State::FirstInterstitialReadyToShow, "30s/30s"},
        {"first seconds of the app count as after a video",
         false,
         {},
         {},
         5,
         3.9,
         State::RewardedVideoWasPlayedRecently,
         "5s/5s"},
        {"20 s after, 2 games",
         false,
         100,
         {},
         2,
         120,
         State::InterstitialTooEarlyAndNotEnoughGamesPlayed,
         "20s/30s - 2/3"},
        {"20 s after, 3 games", false, 100, {}, 3, 120, State::EnoughGamesWerePlayed, "20s/30s - 3/3"},
        {"30 s after, no game", false, 100, {}, 0, 130, State::InterstitialReadyToShow, "30s/30s"},
        {"just after a rewarded video", false, 100, 200, 3, 204.9, State::RewardedVideoWasPlayedRecently, "5s/5s"},
        {"5 s after a rewarded video", false, 100, 200, 0, 205, State::InterstitialReadyToShow, "105s/30s"},
        {"later launch counts from -1", true, {}, {}, 0, 29, State::InterstitialReadyToShow, "30s/30s"},
        {"later launch, a second earlier",
         true,
         {},
         {},
         0,
         28,
         State::InterstitialTooEarlyAndNotEnoughGamesPlayed,
         "29s/30s - 0/3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsStore::DeleteAll();
        // The key's presence marks an earlier interstitial, even with the value 0. It is stored
        // before the rule is built.
        if (c.installHadInterstitial) SettingsStore::SetInt(InterstitialAdDisplayConditions::PrefsFirstAppLaunch, 0);
        At(0);
        // First delay 30 s, regular delay 30 s, or 3 games as the way round the regular delay.
        InterstitialAdDisplayConditions rule(30, 30, 3);
        if (c.interstitialAt) {
            At(*c.interstitialAt);
            rule.InterstitialDisplayed();
        }
        if (c.rewardedAt) {
            At(*c.rewardedAt);
            rule.RewardedVideoDisplayed(true);
        }
        // Counted after the interstitial, since the rule compares games played since the last one.
        for (int i = 0; i < c.gamesAfter; ++i) rule.GamePlayed();
        At(c.now);
        EXPECT_EQ(rule.GetCurrentConditionState(), c.state);
        EXPECT_EQ(rule.GetCurrentStateStatusString(c.state), c.status);
        // Just these three states allow an ad; the others must refuse it.
        const bool allowed = c.state == State::FirstInterstitialReadyToShow ||
                             c.state == State::EnoughGamesWerePlayed || c.state == State::InterstitialReadyToShow;
        EXPECT_EQ(rule.AreConditionsMet(), allowed);
    }
}

TEST_F(PacingTest, LogsTheRuleAndTheStateAsTheyAreAsked) {
    // Capturing has to begin before the rule exists, because the constructor logs its conditions.
    engine::LogCapture log;
    InterstitialAdDisplayConditions rule;
    EXPECT_TRUE(
        log.Contains("Tavrin/AdDisplayConditions: Interstitial ads display conditions set to : Ads conditions "
                     "set to: 30/30/3 (first interstitial: False)"));
    At(12);
    EXPECT_FALSE(rule.AreConditionsMet());
    EXPECT_TRUE(log.Contains("AdDisplayConditions: FirstInterstitialTooEarly - 12s/30s"));
    rule.RewardedVideoDisplayed(false);
    EXPECT_TRUE(log.Contains("Rewarded Videos Delay Fullscreen is enabled. Delaying the next interstitial by 5..."));
    // 9 is no state of the rule, so asking for its text throws instead of returning a made-up one.
    EXPECT_THROW(rule.GetCurrentStateStatusString(static_cast<State>(9)), std::out_of_range);
}

TEST_F(PacingTest, FirstInterstitialIsRememberedAcrossLaunchesAndReplacementResetsCounters) {
    At(40);
    VexaAds::SetInterstitialAdsDisplayConditions(3);
    auto first = VexaAds::interstitialAdDisplayConditions();
    EXPECT_FALSE(first->firstInterstitialDisplayed);
    first->InterstitialDisplayed();
    // Goes to the rule installed at the moment, so the count appears on first.
    VexaAds::OnGamePlayed();
    // The fallback -5 tells a missing key from a stored 0.
    EXPECT_EQ(SettingsStore::GetInt(InterstitialAdDisplayConditions::PrefsFirstAppLaunch, -5), 0);
    EXPECT_EQ(first->gamesPlayedSinceLastInterstitial, 1);

    // The new rule picks up the stored first-interstitial flag, but its game count and times start
    // afresh, with -1 as the time of the last interstitial.
    VexaAds::SetInterstitialAdsDisplayConditions(10, 20, 1);
    auto second = VexaAds::interstitialAdDisplayConditions();
    EXPECT_NE(first, second);
    EXPECT_TRUE(second->firstInterstitialDisplayed);
    EXPECT_EQ(second->gamesPlayedSinceLastInterstitial, 0);
    EXPECT_EQ(second->lastInterstitialTime, -1);
    EXPECT_EQ(second->ToString(), "Ads conditions set to: 10/20/1");
}

TEST_F(PacingTest, TextRuleNeedsThreeIntegers) {
    // Three integers are required and a fourth part is ignored. Blanks, tabs and a plus sign are
    // accepted, and so is a negative number. 2147483648 is one too large for a 32-bit int, while
    // -2147483648 just fits.
    struct Case {
        const char* text;
        const char* rule;  // after the call; starting from 1/2/3
    } const cases[] = {
        {"30;30;2", "30/30/2"},      {"30;30", "1/2/3"},
        {"a;30;2", "1/2/3"},         {"", "1/2/3"},
        {"10;20;1;99", "10/20/1"},   {" 5 ;+6;\t-7 ", "5/6/-7"},
        {"1;2;", "1/2/3"},           {"1;;3", "1/2/3"},
        {"2147483648;1;1", "1/2/3"}, {"-2147483648;0;0", "-2147483648/0/0"},
        {"1.5;2;3", "1/2/3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // No accepted text in the table yields 1/2/3, so that result always means the text was
        // refused.
        VexaAds::SetInterstitialAdsDisplayConditions(1, 2, 3);
        const auto before = VexaAds::interstitialAdDisplayConditions();
        Tavrin::SetInterstitialAdsDisplayConditions(std::string(c.text));
        EXPECT_EQ(VexaAds::interstitialAdDisplayConditions()->ToString(),
                  std::string("Ads conditions set to: ") + c.rule);
        if (std::string(c.rule) == "1/2/3") {
            // Compares identity, not content: a refused text must leave the same object in place,
            // together with its counters.
            EXPECT_EQ(VexaAds::interstitialAdDisplayConditions(), before);
        }
    }
}
