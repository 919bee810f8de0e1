// The state machine and the stored progress, driven through the level's
// mission, the HUD buttons and the fake ad SDK.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>

#include "bot/Autoplay.h"
#include "game/GameController.h"
#include "game/LevelController.h"
#include "game/LevelMission.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/Selectable.h"
#include "screens/GameScene.h"
#include "support/GameFixture.h"

using engine::SettingsStore;
using testsupport::GameFixture;
using testsupport::GameHarness;

namespace {

// Plays levels on a booted harness: a test starts and finishes the current mission, runs time
// forward, presses buttons by their scene path and then reads the state, the stored progress, the
// HUD, the log and the recorded analytics. The state leaves NONE for READY once the boot is
// through, goes to PLAY with the first action and to WIN or LOSE at the finish, and returns to
// READY with the next or the same level. Tests that need ads or remote values call Recreate with
// their options before booting, and ad results arrive only when the test raises them.
constexpr std::array<const char*, 6> kProgressKeys = {
    GameController::KEY_LEVEL,      GameController::KEY_GEM,          GameController::KEY_BEST_SCORE,
    GameController::KEY_CHEST_KEYS, GameController::KEY_TRACK_UNLOCK, GameController::KEY_TRACK_OFFER};

// Takes a snapshot in the order of kProgressKeys. A key that was never stored reads as -12345, so
// writing it for the first time shows up as a change even if the value is 0.
std::array<int, 6> StoredProgress() {
    std::array<int, 6> values{};
    for (size_t i = 0; i < kProgressKeys.size(); ++i) values[i] = SettingsStore::GetInt(kProgressKeys[i], -12345);
    return values;
}

// Only a match at position 0 counts, so "progression:complete" also finds
// "progression:complete:00000" but not a text that merely contains it.
int CountEvents(const std::vector<std::string>& events, const std::string& prefix) {
    return static_cast<int>(
        std::count_if(events.begin(), events.end(), [&](const std::string& e) { return e.rfind(prefix, 0) == 0; }));
}

// Collects one chest key the way a key pick-up in a level does.
void CollectKey(GameHarness& h) {
    GameScene& hud = h.hud();
    engine::GameObject* slot = hud.GetNextChestTreasureKey();
    // A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_NE(slot, nullptr);
    hud.StartRoutine(hud.ShowCollectedChestTreasureKeyWithAnimation(slot));
    // Long enough for the whole flight, after which the slot on the HUD is lit.
    h.runtime().RunFor(2.0f);
}

class GameFlow : public GameFixture {};

}  // namespace

TEST_F(GameFlow, SecondSetupFinishedIsIgnored) {
    H().BootToReady();
    // Counted after the boot, so the comparison at the end sees only loads caused by the second
    // call.
    const int loads = H().log.Count("LOAD LEVEL:");
    H().Mission()->StartLevel();
    ASSERT_EQ(GameController::gameState, GameState::PLAY);
    H().game().SetupFinishedAndStartGame();
    EXPECT_EQ(GameController::gameState, GameState::PLAY);
    EXPECT_EQ(H().log.Count("LOAD LEVEL:"), loads);
}

TEST_F(GameFlow, StartGameCountsOnlyInReady) {
    // Boot stops short of READY, unlike BootToReady, which is what lets the next call arrive in
    // NONE.
    H().Boot();
    H().game().StartGame();  // before the gate: NONE
    EXPECT_EQ(GameController::gameState, GameState::NONE);
    ASSERT_TRUE(H().RunUntilReady(6));

    H().Mission()->StartLevel();
    ASSERT_EQ(GameController::gameState, GameState::PLAY);
    EXPECT_TRUE(H().IsActive("Game/HUD/BottomBar/BtnResetLevel"));
    EXPECT_FALSE(H().IsActive("Game/StartScene/Container"));
    H().Mission()->StartLevel();  // every later action in the level
    // StartLevel has run twice, but only the call made in READY reports a start.
    EXPECT_EQ(CountEvents(H().analytics->events, "progression:start"), 1);

    H().Mission()->FinishLevel(false);
    ASSERT_EQ(GameController::gameState, GameState::LOSE);
    // Tried twice after the loss, now and again under the popup, because neither moment may bring
    // the game back to PLAY.
    H().game().StartGame();
    EXPECT_EQ(GameController::gameState, GameState::LOSE);
    H().runtime().RunFor(2.5f);  // the lose popup is up now
    H().game().StartGame();
    EXPECT_EQ(GameController::gameState, GameState::LOSE);
    EXPECT_EQ(CountEvents(H().analytics->events, "progression:start"), 1);
}

TEST_F(GameFlow, WinPaysTheLevelRewardBehindTheInterstitial) {
    H().BootToReady();
    H().Mission()->StartLevel();
    H().Mission()->FinishLevel(true);
    EXPECT_EQ(GameController::gameState, GameState::WIN);
    // The event carries the level's zero-based index in five digits, so the first level is 00000.
    EXPECT_EQ(CountEvents(H().analytics->events, "progression:complete:00000"), 1);
    H().runtime().RunFor(1.9f);  // the smile icon is still up
    // The win is decided, but the level does not advance until the win screen has been passed.
    EXPECT_EQ(GameController::Level(), 0);
    EXPECT_FALSE(H().IsActive("Game/WinScene/Body"));
    // This makes 2.2 seconds since the finish; the win screen comes up between 1.9 and 2.2.
    H().runtime().RunFor(0.3f);
    EXPECT_TRUE(H().IsActive("Game/WinScene/Body"));
    // No interstitial is loaded, so the next level comes once the win screen is passed.
    ASSERT_TRUE(H().PassWinScreen());
    EXPECT_EQ(GameController::Level(), 1);
    // A fresh install starts with 1500 and a level pays 200.
    EXPECT_EQ(GameController::Gem(), 1700);
    EXPECT_EQ(GameController::TrackLevelShowUnlockShopItem(), 1);
    // A fresh install's counter (2) reached the offer on this first win: it
    // showed, the counter started again at -1 and the next level counted it.
    EXPECT_EQ(GameController::TrackLevelShowOneTimeOffer(), 0);
    // The HUD shows the index plus one, while the question two lines down still carries the index
    // itself.
    EXPECT_EQ(H().TextAt("Game/HUD/TopBar/TxtLevel"), "LEVEL 2");
    EXPECT_EQ(H().TextAt("Game/HUD/TopBar/GemPanel/TxtGem"), "1700");
    EXPECT_EQ(H().Mission()->LevelQuestion, "Question L001");
}

TEST_F(GameFlow, CollectedKeyBecomesPermanentOnlyOnAWin) {
    H().BootToReady();
    H().Mission()->StartLevel();
    CollectKey(H());
    EXPECT_EQ(H().hud().NumberOfEnabledKeys(), 1);
    EXPECT_EQ(GameController::ChestTreasureKeys(), 0);  // not before the win
    H().Mission()->FinishLevel(false);
    H().runtime().RunFor(2.5f);
    ASSERT_TRUE(H().Click("Game/LoseScene/Container/Panel/BtnRetry"));
    ASSERT_TRUE(H().RunUntilReady(1));
    EXPECT_EQ(GameController::ChestTreasureKeys(), 0);
    // The HUD is rebuilt from the stored count, which the lost level did not raise.
    EXPECT_EQ(H().hud().NumberOfEnabledKeys(), 0);  // the lost level's key is gone

    H().Mission()->StartLevel();
    CollectKey(H());
    CollectKey(H());  // a second key in the same level flies too, but counts once
    EXPECT_EQ(H().hud().NumberOfEnabledKeys(), 1);
    H().Mission()->FinishLevel(true);
    // Read straight after the finish: the key is stored at the moment of the win, earlier than the
    // level and the gems.
    EXPECT_EQ(GameController::ChestTreasureKeys(), 1);
    ASSERT_TRUE(H().PassWinScreen());
    // The lit slot now comes from the stored key and not from a pick-up in this level.
    EXPECT_EQ(H().hud().NumberOfEnabledKeys(), 1);

    H().Mission()->StartLevel();
    H().Mission()->FinishLevel(true);  // no key this time
    EXPECT_EQ(GameController::ChestTreasureKeys(), 1);
}

TEST_F(GameFlow, SkipByVideoPaysTheRewardWithoutAWin) {
    GameHarness::Options options;
    options.levels = GameHarness::TestLevels(5);
    options.rewardedVideoAvailable = true;
    // The options only take effect in a new harness, so this has to come before the boot.
    Recreate(options);
    H().BootToReady();
    H().Mission()->StartLevel();
    ASSERT_TRUE(H().Click("Game/HUD/BottomBar/BtnSkip"));
    EXPECT_FALSE(H().Click("Game/HUD/BottomBar/BtnSkip"));  // unclickable until the video reports
    EXPECT_EQ(H().ads->rewardedShows, 1);
    EXPECT_EQ(CountEvents(H().analytics->events, "design:RewardedVideo_Skip_Click"), 1);
    // The reward and the closing of the video are separate reports, and both are raised before the
    // next level is awaited.
    H().ads->RaiseRewardedRewarded();
    H().ads->RaiseRewardedClosed();
    ASSERT_TRUE(H().RunUntilReady(3));
    EXPECT_EQ(GameController::Level(), 1);
    EXPECT_EQ(GameController::Gem(), 1700);
    EXPECT_EQ(GameController::TrackLevelShowUnlockShopItem(), 1);
    // The fresh counter of 2 goes up by one. Unlike the win path, no offer is shown, so it does
    // not start again.
    EXPECT_EQ(GameController::TrackLevelShowOneTimeOffer(), 3);
    // A skipped level counts as neither won nor lost in the analytics.
    EXPECT_EQ(CountEvents(H().analytics->events, "progression:complete"), 0);
    EXPECT_EQ(CountEvents(H().analytics->events, "progression:fail"), 0);
    EXPECT_TRUE(H().Click("Game/HUD/BottomBar/BtnSkip"));  // usable again
}

TEST_F(GameFlow, SkipWithoutVideoShowsTheNoticeAndChangesNothing) {
    H().BootToReady();
    // All six values are compared afterwards, so a reward, a level step or a changed counter would
    // each be noticed.
    const auto before = StoredProgress();
    ASSERT_TRUE(H().Click("Game/HUD/BottomBar/BtnSkip"));
    H().runtime().RunFor(0.5f);
    EXPECT_TRUE(H().IsActive("Game/NoAdsPanel/Container"));
    EXPECT_EQ(H().ads->rewardedShows, 0);
    EXPECT_EQ(StoredProgress(), before);
    ASSERT_TRUE(H().Click("Game/NoAdsPanel/Container/Panel/BtnClose"));
    H().runtime().RunFor(0.5f);
    EXPECT_FALSE(H().IsActive("Game/NoAdsPanel/Container"));
    EXPECT_EQ(H().SoundsPlayed("button"), 2);  // every button sounds first
}

TEST_F(GameFlow, ReplayChangesNoStoredValue) {
    H().BootToReady();
    H().Mission()->StartLevel();
    // Taken after the start, so anything that starting a level stores is not blamed on the replay.
    const auto before = StoredProgress();
    ASSERT_TRUE(H().Click("Game/HUD/BottomBar/BtnResetLevel"));
    ASSERT_EQ(GameController::gameState, GameState::READY);
    EXPECT_EQ(StoredProgress(), before);
    EXPECT_EQ(H().Mission()->LevelQuestion, "Question L000");
    // A replay writes the level texts and the coins back from the store.
    EXPECT_EQ(H().TextAt("Game/HUD/TopBar/TxtLevel"), "LEVEL 1");
    EXPECT_EQ(H().TextAt("Game/HUD/TopBar/GemPanel/TxtGem"), "1500");
    EXPECT_EQ(H().TextAt("Game/HUD/TopBar/LevelProgress/TxtCurrentLevel"), "1");
}

TEST_F(GameFlow, StartOverlayResetRestartsFromTheFirstLevelWithTheReward) {
    // Stored before the boot, because the game reads its level while starting; index 9 is shown as
    // LEVEL 10.
    SettingsStore::SetInt(GameController::KEY_LEVEL, 9);
    H().BootToReady();
    EXPECT_EQ(H().TextAt("Game/HUD/TopBar/TxtLevel"), "LEVEL 10");
    ASSERT_TRUE(H().Click("Game/StartScene/Container/BtnReset"));
    // The reset button goes from READY straight to WIN without playing the level.
    EXPECT_EQ(GameController::gameState, GameState::WIN);
    ASSERT_TRUE(H().PassWinScreen());
    // The index goes back to 0 and not on to 10, while the usual 200 gems are still paid on top of
    // 1500.
    EXPECT_EQ(GameController::Level(), 0);
    EXPECT_EQ(GameController::Gem(), 1700);
    EXPECT_EQ(H().TextAt("Game/HUD/TopBar/TxtLevel"), "LEVEL 1");
}

TEST_F(GameFlow, LosePopupOffersARetryOfTheSameLevel) {
    H().BootToReady();
    // Collects the different cheering texts over twelve losses. The comparison after the loop
    // requires both known texts and allows no third.
    std::set<std::string> cheers;
    for (int round = 0; round < 12; ++round) {
        H().Mission()->StartLevel();
        H().Mission()->FinishLevel(false);
        H().runtime().RunFor(1.9f);
        EXPECT_FALSE(H().IsActive("Game/LoseScene/Container"));  // the cry icon first
        // Stops on the first frame with the popup visible, so the next check can still catch the
        // moment before the retry button appears. The popup is due between 1.9 and 2.4 seconds.
        H().runtime().RunUntil([&] { return H().IsActive("Game/LoseScene/Container"); }, 0.5f);
        ASSERT_TRUE(H().IsActive("Game/LoseScene/Container"));
        EXPECT_FALSE(H().IsActive("Game/LoseScene/Container/Panel/BtnRetry"));  // shown a frame later
        H().runtime().RunFrames(2);
        cheers.insert(H().TextAt("Game/LoseScene/Container/Panel/TxtCheering"));
        ASSERT_TRUE(H().Click("Game/LoseScene/Container/Panel/BtnRetry"));
        ASSERT_EQ(GameController::gameState, GameState::READY);
        EXPECT_EQ(GameController::Level(), 0);
        // Gives the closing popup time to fade, so the next round starts with it hidden.
        H().runtime().RunFor(0.6f);
        EXPECT_FALSE(H().IsActive("Game/LoseScene/Container"));
    }
    EXPECT_EQ(cheers, (std::set<std::string>{"Pretty Close!", "Almost!"}));
    EXPECT_EQ(H().SoundsPlayed("level_failed"), 12);
}

TEST_F(GameFlow, RetryWaitsForTheInterstitialToClose) {
    GameHarness::Options options;
    options.levels = GameHarness::TestLevels(3);
    options.remoteValues = std::map<std::string, std::string>{{"InterstitialAdsDisplayConditions", "0;0;1"}};
    Recreate(options);
    H().BootToReady();
    H().runtime().RunFor(0.5f);
    // Without this report no interstitial counts as loaded, and the retry would bring the level
    // back without an ad.
    H().ads->RaiseInterstitialReady();
    H().Mission()->StartLevel();
    H().Mission()->FinishLevel(false);
    H().runtime().RunFor(2.5f);
    ASSERT_TRUE(H().Click("Game/LoseScene/Container/Panel/BtnRetry"));
    EXPECT_EQ(H().ads->interstitialShows, 1);
    // A full second without any report from the ad must not release the level.
    H().runtime().RunFor(1.0f);
    EXPECT_EQ(GameController::gameState, GameState::LOSE);  // the level comes back only after the ad
    H().ads->RaiseInterstitialShowSucceeded();
    H().ads->RaiseInterstitialClosed();
    ASSERT_TRUE(H().RunUntilReady(2));
    EXPECT_EQ(GameController::Level(), 0);
    // Keeps running well past the replay, so that a second, delayed one would show in the count
    // below.
    H().runtime().RunFor(6);
    EXPECT_EQ(H().log.Count("LOAD LEVEL:0"), 2);  // start-up and the one replay
}

TEST_F(GameFlow, RetryTappedTwiceDuringTheFadeReplaysOnce) {
    GameHarness::Options options;
    options.levels = GameHarness::TestLevels(3);
    options.remoteValues = std::map<std::string, std::string>{{"InterstitialAdsDisplayConditions", "0;0;1"}};
    Recreate(options);
    H().BootToReady();
    H().runtime().RunFor(0.5f);
    H().ads->RaiseInterstitialReady();
    H().Mission()->StartLevel();
    H().Mission()->FinishLevel(false);
    H().runtime().RunFor(2.5f);
    ASSERT_TRUE(H().Click("Game/LoseScene/Container/Panel/BtnRetry"));
    H().runtime().RunFrames(2);
    // The button still takes the press, so the click succeeds; the repeat must be ignored by the
    // game and not by the UI.
    ASSERT_TRUE(H().Click("Game/LoseScene/Container/Panel/BtnRetry"));  // the popup is still fading
    EXPECT_EQ(H().ads->interstitialShows, 1);
    H().ads->RaiseInterstitialShowSucceeded();
    H().ads->RaiseInterstitialClosed();
    ASSERT_TRUE(H().RunUntilReady(2));
    H().runtime().RunFor(2);
    // A second replay would make this 3.
    EXPECT_EQ(H().log.Count("LOAD LEVEL:0"), 2);  // start-up and one replay
}

TEST_F(GameFlow, SkipIsDeafOnceTheResultIsDecided) {
    GameHarness::Options options;
    options.levels = GameHarness::TestLevels(5);
    options.rewardedVideoAvailable = true;
    Recreate(options);
    H().BootToReady();
    for (const bool win : {true, false}) {
        SCOPED_TRACE(win ? "during the smile" : "during the cry");
        // Read anew in each round, because the won round moves the level and the gems on before
        // the lost one starts.
        const int level = GameController::Level(), gems = GameController::Gem();
        H().Mission()->StartLevel();
        H().Mission()->FinishLevel(win);
        H().runtime().RunFor(0.5f);
        // The button can still be pressed, so the click returns true, but no video may follow.
        EXPECT_TRUE(H().Click("Game/HUD/BottomBar/BtnSkip"));
        EXPECT_EQ(H().ads->rewardedShows, 0);
        if (win) {
            ASSERT_TRUE(H().PassWinScreen());
            // A skip let through on top of the win would show here as two levels and 400 gems.
            EXPECT_EQ(GameController::Level(), level + 1);  // one level on, paid once
            EXPECT_EQ(GameController::Gem(), gems + 200);
        } else {
            // With the half second above this makes 2.5 seconds, enough for the lose popup and its
            // button.
            H().runtime().RunFor(2.0f);
            ASSERT_TRUE(H().Click("Game/LoseScene/Container/Panel/BtnRetry"));
            ASSERT_TRUE(H().RunUntilReady(1));
            EXPECT_EQ(GameController::Level(), level);
        }
    }
}

TEST_F(GameFlow, KeyStillFlyingWhenTheLevelIsReplayedLightsNothing) {
    H().BootToReady();
    // Early (the key grows on the HUD) and late (it is on its way to the slot).
    for (const float flown : {0.3f, 1.2f}) {
        SCOPED_TRACE(flown);
        H().Mission()->StartLevel();
        GameScene& hud = H().hud();
        engine::GameObject* slot = hud.GetNextChestTreasureKey();
        ASSERT_NE(slot, nullptr);
        // The routine runs on the mission here, not on the HUD as in CollectKey, so the replay
        // takes away the object that drives the flight halfway through.
        H().Mission()->StartRoutine(hud.ShowCollectedChestTreasureKeyWithAnimation(slot));
        H().runtime().RunFor(flown);
        ASSERT_TRUE(H().Click("Game/HUD/BottomBar/BtnResetLevel"));
        ASSERT_EQ(GameController::gameState, GameState::READY);
        // As long as a whole flight, so a key that kept moving would have reached its slot by now.
        H().runtime().RunFor(2.0f);
        EXPECT_EQ(hud.NumberOfEnabledKeys(), 0);
        EXPECT_FALSE(H().IsActive("Game/HUD/FlyingKey"));
    }
    H().Mission()->StartLevel();
    H().Mission()->FinishLevel(true);
    // The win stores no key, which shows that neither interrupted flight left one waiting to be
    // counted.
    EXPECT_EQ(GameController::ChestTreasureKeys(), 0);
}

TEST_F(GameFlow, StartOverlayResetTakesOneTapPerResult) {
    SettingsStore::SetInt(GameController::KEY_LEVEL, 9);
    H().BootToReady();
    ASSERT_TRUE(H().Click("Game/StartScene/Container/BtnReset"));
    H().runtime().RunFor(0.5f);
    // The overlay's button accepts the second tap, but the game is already in WIN and must not
    // count another result.
    EXPECT_TRUE(H().Click("Game/StartScene/Container/BtnReset"));  // the overlay is still up
    ASSERT_TRUE(H().PassWinScreen());
    // Extra time for a second result to come through; it would pay again and give 1900 gems.
    H().runtime().RunFor(3.0f);
    EXPECT_EQ(GameController::gameState, GameState::READY);
    EXPECT_EQ(GameController::Level(), 0);
    EXPECT_EQ(GameController::Gem(), 1700);
    EXPECT_EQ(CountEvents(H().analytics->events, "progression:complete"), 1);
}

TEST_F(GameFlow, LevelWonBehindTheSkipVideoMovesOnOnce) {
    GameHarness::Options options;
    options.levels = GameHarness::TestLevels(5);
    options.rewardedVideoAvailable = true;
    Recreate(options);
    H().BootToReady();
    H().Mission()->StartLevel();
    ASSERT_TRUE(H().Click("Game/HUD/BottomBar/BtnSkip"));
    // The win comes while the video is still open, so two reasons to move on are pending when the
    // ad reports.
    H().Mission()->FinishLevel(true);  // the level went on behind the video
    H().ads->RaiseRewardedRewarded();
    H().ads->RaiseRewardedClosed();
    // Whatever comes up next is pressed through, as a player would.
    for (int step = 0; step < 100; ++step) {
        if (engine::Button* button = bot::NextWinPathButton()) H().Click(button->gameObject().Path());
        H().runtime().RunFor(0.1f);
    }
    EXPECT_EQ(GameController::gameState, GameState::READY);
    // Had the win and the skip both counted, the level would be 2 and the gems 1900.
    EXPECT_EQ(GameController::Level(), 1);
    EXPECT_EQ(GameController::Gem(), 1700);
}
