/*
 * Checks how game events become SDK calls, stored counters and notifications. Fakes take the place
 * of the game analytics, remote config and attribution SDKs and record what reaches them as
 * strings, while an in-memory settings store holds the game count and high score. Most tests call
 * the static analytics functions and then compare the recorded calls, including their order.
 * Attribution has a start step of its own: until it has run, events wait in a queue, so tests that
 * expect attribution calls start it first.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/app/Application.h"
#include "platform/app/ResetForTests.h"
#include "platform/core/Log.h"
#include "platform/storage/SettingsStore.h"
#include "services/analytics/AttributionWrapper.h"
#include "services/analytics/VexaAnalytics.h"
#include "services/core/ResetForTests.h"
#include "support/sdk/FakeAttribution.h"
#include "support/sdk/FakeGameAnalytics.h"
#include "support/sdk/FakeRemoteConfig.h"

using namespace engine;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Gives each test an empty store, freshly reset engine and service state, and new fakes. The fakes
// are installed after the resets, so nothing the resets clear can remove them.
struct AnalyticsTest : ::testing::Test {
    void SetUp() override {
        SettingsStore::OpenInMemory();
        SettingsStore::DeleteAll();
        ResetEngineForTests();
        ResetServicesForTests();
        GameAnalyticsSdk::SetInstance(analytics);
        RemoteConfigSdk::SetInstance(appAnalytics);
        AttributionSdk::SetInstance(attribution);
        // Records each finished game as its running count and whether it set a new best, so tests
        // can check the notification as well as the store.
        played = VexaAnalytics::OnGamePlayed.Connect([this](int count, bool best) { games.push_back({count, best}); });
    }
    void TearDown() override {
        ResetEngineForTests();
        ResetServicesForTests();
    }
    // Plays one whole game. The start raises the stored count and the finish reports the result
    // and score, so tests of either go through both calls in the order the game uses.
    void PlayGame(int level, bool win = true, float score = 0) {
        VexaAnalytics::OnGameStarted(level);
        VexaAnalytics::OnGameFinished(level, win, score);
    }
    // Keeps the calls that begin with "event:", leaving out init, connect and consent calls. rfind
    // with position 0 looks only at the start of the string.
    std::vector<std::string> AttributionEvents() const {
        std::vector<std::string> out;
        for (const auto& c : attribution->calls)
            if (c.rfind("event:", 0) == 0) out.push_back(c);
        return out;
    }

    std::shared_ptr<FakeGameAnalytics> analytics = std::make_shared<FakeGameAnalytics>();
    std::shared_ptr<FakeRemoteConfig> appAnalytics = std::make_shared<FakeRemoteConfig>();
    std::shared_ptr<FakeAttribution> attribution = std::make_shared<FakeAttribution>();
    std::vector<std::pair<int, bool>> games;
    Connection played;
};

TEST_F(AnalyticsTest, GamesAreCountedAtStartAndMilestonesGoToAttribution) {
    // Starts attribution first, since milestones would otherwise stay in the queue and never reach
    // the fake.
    AttributionWrapper::InitWithConsent(true);
    PlayGame(0);
    EXPECT_EQ(SettingsStore::GetInt("Tavrin_GameCount"), 1);
    EXPECT_THAT(AttributionEvents(), IsEmpty());  // the first game reads count 1

    // Nine more games bring the count from 1 to 10, passing the milestones at 2 and 10 and no
    // others.
    for (int level = 1; level < 10; ++level) PlayGame(level);
    EXPECT_EQ(SettingsStore::GetInt("Tavrin_GameCount"), 10);
    EXPECT_THAT(AttributionEvents(), ElementsAre("event:2_games_played", "event:10_games_played"));
    ASSERT_EQ(games.size(), 10u);
    EXPECT_EQ(games.front().first, 1);
    EXPECT_EQ(games.back().first, 10);

    // The counter survives in the store: 99 earlier games make the next one the 100th.
    SettingsStore::SetInt("Tavrin_GameCount", 99);
    PlayGame(3, false);
    EXPECT_EQ(AttributionEvents().back(), "event:100_games_played");
    // The same shortcut for the last milestone. The total of four events below shows that 2, 10,
    // 100 and 1000 were each sent once.
    SettingsStore::SetInt("Tavrin_GameCount", 999);
    PlayGame(3);
    EXPECT_EQ(AttributionEvents().back(), "event:1000_games_played");
    EXPECT_EQ(AttributionEvents().size(), 4u);

    // The count stops at the largest int instead of wrapping.
    const int top = std::numeric_limits<int>::max();
    SettingsStore::SetInt("Tavrin_GameCount", top - 1);
    // The first of these games reaches the largest int and the second leaves it there. Both still
    // notify listeners.
    PlayGame(3);
    PlayGame(3);
    EXPECT_EQ(SettingsStore::GetInt("Tavrin_GameCount"), top);
    EXPECT_EQ(games.back().first, top);
}

TEST_F(AnalyticsTest, HighScoreMovesOnlyWhenStrictlyBeaten) {
    struct Case {
        float stored, score, expectStored;
        bool newBest;
    };
    // An equal score is not a new best, and neither is NaN. In the last case the broken stored
    // value counts as 0, so -2 does not beat it, yet the store must end up holding 0 instead of
    // NaN.
    for (const Case c : {Case{10, 12.5f, 12.5f, true}, Case{10, 10, 10, false}, Case{10, 3, 10, false},
                         Case{0, -1, 0, false}, Case{5, std::nanf(""), 5, false},
                         // A broken stored best counts as none, so a real score beats it.
                         Case{std::nanf(""), 7, 7, true}, Case{std::numeric_limits<float>::infinity(), 7, 7, true},
                         Case{std::nanf(""), -2, 0, false}}) {
        SCOPED_TRACE(c.score);
        SettingsStore::SetFloat("Tavrin_HighScore", c.stored);
        // Cleared so the single entry checked below belongs to this case.
        games.clear();
        PlayGame(1, true, c.score);
        EXPECT_FLOAT_EQ(SettingsStore::GetFloat("Tavrin_HighScore"), c.expectStored);
        ASSERT_EQ(games.size(), 1u);
        EXPECT_EQ(games[0].second, c.newBest);
    }
}

TEST_F(AnalyticsTest, ProgressionEventsCarryVersionLevelAndTruncatedScore) {
    EXPECT_FALSE(VexaAnalytics::HasGameStarted());
    VexaAnalytics::OnGameStarted(7);
    EXPECT_TRUE(VexaAnalytics::HasGameStarted());
    VexaAnalytics::OnGameFinished(7, false, 12.9f);
    EXPECT_FALSE(VexaAnalytics::HasGameStarted());
    VexaAnalytics::OnGameStarted(123456);
    VexaAnalytics::OnGameFinished(123456, true, -3.7f);
    // Start events carry the version before the level; finish events carry the level and the
    // score. Scores are cut toward zero, so 12.9 gives 12 and -3.7 gives -3. Levels are padded to
    // five digits, but a longer one such as 123456 is kept whole.
    EXPECT_THAT(
        analytics->events,
        ElementsAre("progression:start:" + Application::version() + ":00007", "progression:fail:00007:score=12",
                    "progression:start:" + Application::version() + ":123456", "progression:complete:123456:score=-3"));
}

TEST_F(AnalyticsTest, LevelAndScoreConversions) {
    EXPECT_EQ(VexaAnalytics::FormatLevel(0), "00000");
    EXPECT_EQ(VexaAnalytics::FormatLevel(42), "00042");
    // The sign comes on top of the five digits. The smallest int below has no positive counterpart
    // in an int, so simply negating it would overflow.
    EXPECT_EQ(VexaAnalytics::FormatLevel(-7), "-00007");
    EXPECT_EQ(VexaAnalytics::FormatLevel(std::numeric_limits<int>::min()), "-2147483648");
    EXPECT_EQ(VexaAnalytics::ScoreToInt(std::nanf("")), 0);
    // Converting a float outside the int range is undefined in C++, so the result has to be
    // limited before the cast. NaN has no nearest int and becomes 0.
    EXPECT_EQ(VexaAnalytics::ScoreToInt(1e20f), std::numeric_limits<int>::max());
    EXPECT_EQ(VexaAnalytics::ScoreToInt(-1e20f), std::numeric_limits<int>::min());
}

TEST_F(AnalyticsTest, AdEventsGoToBothSdks) {
    struct Case {
        void (*call)();
        const char* appEvent;
        std::vector<std::string> gameEvents;
    };
    // Showing an ad sends both an ad event and a design event to game analytics, while a click
    // sends only a design event. The banner click is named differently in the two SDKs: bn_click
    // and banner_click.
    const std::vector<Case> cases = {
        {&VexaAnalytics::OnFsShown, "fs_shown", {"ad:show:interstitial::", "design:fs_shown"}},
        {&VexaAnalytics::OnRvShown, "rv_shown", {"ad:show:rewarded_video::", "design:rv_shown"}},
        {&VexaAnalytics::OnFSClicked, "fs_click", {"design:fs_click"}},
        {&VexaAnalytics::OnRVClicked, "rv_click", {"design:rv_click"}},
        {&VexaAnalytics::OnBNClicked, "bn_click", {"design:banner_click"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.appEvent);
        analytics->events.clear();
        appAnalytics->loggedEvents.clear();
        c.call();
        EXPECT_THAT(appAnalytics->loggedEvents, ElementsAre(c.appEvent));
        EXPECT_EQ(analytics->events, c.gameEvents);
    }
}

struct PromotedGame {
    std::string name;
};
// Has just the game.name member that the cross-promotion calls read. Those calls accept this
// test-only type, so they work with any asset of the same shape.
struct PromoAsset {
    PromotedGame game;
};

TEST_F(AnalyticsTest, CustomAndCrossPromotionEvents) {
    LogCapture log;
    VexaAnalytics::TrackCustomEvent("RewardedVideo_Skip_Click");
    VexaAnalytics::OnCrossPromoShown(PromoAsset{{"Puzzle"}});
    VexaAnalytics::OnCrossPromoClick(PromoAsset{{"Puzzle"}});
    VexaAnalytics::OnCrossPromoError("video decode failed");
    EXPECT_THAT(analytics->events, ElementsAre("design:RewardedVideo_Skip_Click", "design:Cross_Promo_Show_Puzzle",
                                               "design:Cross_Promo_Click_Puzzle", "error:debug:video decode failed"));
    EXPECT_TRUE(log.Contains("Tavrin/VexaAnalytics: "));
    EXPECT_TRUE(log.Contains("RewardedVideo_Skip_Click"));
}

TEST_F(AnalyticsTest, AttributionEventsBeforeStartAreSentInOrderAfterConsent) {
    AttributionWrapper::SetConsent(true);  // before start: nothing
    AttributionWrapper::Connect();
    AttributionWrapper::TrackAttributionEvent("first");
    AttributionWrapper::TrackAttributionEvent("second");
    EXPECT_THAT(attribution->calls, IsEmpty());
    EXPECT_THAT(AttributionWrapper::eventsQueue(), ElementsAre("first", "second"));

    LogCapture log;
    VexaAnalytics::InitializeAnalytics(false, true);
    // The consent given before the start is not remembered; the value passed to the start, false,
    // is what counts. It reaches the SDK before the queued events, which then follow in the order
    // they were tracked.
    EXPECT_THAT(attribution->calls, ElementsAre("init", "connect", "opt_out", "event:first", "event:second"));
    EXPECT_EQ(attribution->initKey, AttributionWrapper::AttributionApiKey());
    EXPECT_TRUE(AttributionWrapper::eventsQueue().empty());
    EXPECT_TRUE(log.Contains("Tavrin/AttributionWrapper: Set Consent: False"));
    EXPECT_TRUE(log.Contains("Tavrin/AttributionWrapper: Track custom event: first"));

    // Resume and a consent change reach the started SDK.
    attribution->calls.clear();
    AttributionWrapper::Connect();
    VexaAnalytics::SetConsent(true);
    AttributionWrapper::TrackAttributionEvent("third");
    EXPECT_THAT(attribution->calls, ElementsAre("connect", "opt_in", "event:third"));
}

TEST_F(AnalyticsTest, WithoutAttributionStartEventsStayQueued) {
    // The second argument leaves attribution unstarted. The first game reaches no milestone and
    // the second queues one, which must not reach the SDK.
    VexaAnalytics::InitializeAnalytics(true, false);
    PlayGame(0);
    PlayGame(1);
    EXPECT_THAT(attribution->calls, IsEmpty());
    EXPECT_THAT(AttributionWrapper::eventsQueue(), ElementsAre("2_games_played"));
}

TEST_F(AnalyticsTest, ApiKeyMustBeThirtyTwoUpperCaseLettersAndDigits) {
    // The key is shared state outside the fixture, so it is saved here and put back at the end. A
    // refused key must leave the current one in place. The accepted one has 26 letters and 6
    // digits, 32 in all.
    const std::string before = AttributionWrapper::AttributionApiKey();
    EXPECT_TRUE(AttributionWrapper::IsValidApiKey(before));
    EXPECT_FALSE(AttributionWrapper::SetAttributionApiKey("lowercase0000000000000000000000x"));
    EXPECT_FALSE(AttributionWrapper::SetAttributionApiKey("SHORT"));
    EXPECT_EQ(AttributionWrapper::AttributionApiKey(), before);
    EXPECT_TRUE(AttributionWrapper::SetAttributionApiKey("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"));
    EXPECT_EQ(AttributionWrapper::AttributionApiKey(), "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
    AttributionWrapper::SetAttributionApiKey(before);
}

}  // namespace
