// The pause popup and its switches, the rating prompt it opens, the social
// pages, and the HUD pieces level types drive.
#include <gtest/gtest.h>

#include "game/GameController.h"
#include "game/LevelMission.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/sdk/rating/RatingPrompt.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "screens/GameScene.h"
#include "screens/PauseScene.h"
#include "screens/SoundController.h"
#include "screens/Switch.h"
#include "services/core/Tavrin.h"
#include "services/core/VexaGameConfig.h"
#include "support/GameFixture.h"

using engine::SettingsStore;
using testsupport::GameFixture;
using testsupport::GameHarness;

namespace {

// Works the pause popup, rating prompt and HUD of a booted game by clicking objects by path, then
// checks the visible objects, stored settings, opened pages and haptics. After a click that opens
// or closes a popup, the runtime is stepped so that the animation can finish before the next
// check. The HUD tests call the game scene directly, since level types drive those widgets.
// Settings written before BootToReady stand for an earlier session.
class Screens : public GameFixture {};

constexpr const char* kPanel = "Game/PauseScene/Container/Panel/";

// A failed ASSERT returns from this helper only, so the calling test carries on and its own later
// checks fail too.
void OpenPause(GameHarness& h) {
    ASSERT_TRUE(h.Click("Game/HUD/TopBar/BtnPause"));
    h.runtime().RunFor(0.4f);
    ASSERT_TRUE(h.IsActive("Game/PauseScene/Container"));
}

// A missing source fails the check for either value, and an empty dictionary returns false, so
// neither expectation can pass without sources to look at.
bool AllSourcesMuted(bool muted) {
    for (const auto& [name, source] : SoundController::SharedInstance->audioSourceDic)
        if (!source || source->mute != muted) return false;
    return !SoundController::SharedInstance->audioSourceDic.empty();
}

}  // namespace

TEST_F(Screens, FreshInstallHasSoundAndVibrationOn) {
    H().BootToReady();
    EXPECT_TRUE(PauseScene::SharedInstance()->switchSound->IsOn());
    EXPECT_TRUE(PauseScene::SharedInstance()->switchVibration->IsOn());
    EXPECT_TRUE(AllSourcesMuted(false));
    Tavrin::PlayHaptic();
    // The size is asserted first because the next lines index the list.
    ASSERT_EQ(H().haptics->played.size(), 1u);
    EXPECT_EQ(H().haptics->played[0].first, engine::HapticType::MediumImpact);
    EXPECT_FALSE(H().haptics->played[0].second);  // no plain-vibration fallback
}

TEST_F(Screens, SwitchesPersistAcrossARestart) {
    H().BootToReady();
    OpenPause(H());
    ASSERT_TRUE(H().Click(std::string(kPanel) + "SwitchSound"));
    ASSERT_TRUE(H().Click(std::string(kPanel) + "SwitchVibration"));
    EXPECT_TRUE(SoundController::SharedInstance->IsMute());
    EXPECT_TRUE(AllSourcesMuted(true));
    EXPECT_FALSE(Tavrin::GetVibration());

    H().Restart();
    H().Boot();
    H().runtime().RunFrames(2);
    EXPECT_TRUE(SoundController::SharedInstance->IsMute());
    EXPECT_TRUE(AllSourcesMuted(true));
    EXPECT_FALSE(PauseScene::SharedInstance()->switchSound->IsOn());
    EXPECT_FALSE(PauseScene::SharedInstance()->switchVibration->IsOn());
    Tavrin::PlayHaptic();
    EXPECT_TRUE(H().haptics->played.empty());
    // The two stored values have opposite meanings: 1 means sound is muted, while 0 means
    // vibration is off.
    EXPECT_EQ(SettingsStore::GetInt(SoundController::SAVE_SOUND_KEY), 1);
    EXPECT_EQ(SettingsStore::GetInt(Tavrin::PrefsVibration), 0);
}

TEST_F(Screens, TwoTapsOnASwitchWithinItsFlipFlipItOnce) {
    H().BootToReady();
    OpenPause(H());
    Vexa::Switch& sound = *PauseScene::SharedInstance()->switchSound;
    ASSERT_TRUE(H().Click(std::string(kPanel) + "SwitchSound"));
    H().runtime().RunFor(0.2f);
    // The click's result is left unchecked because only the switch state matters here. A second
    // accepted flip would have turned the sound on again.
    H().Click(std::string(kPanel) + "SwitchSound");
    EXPECT_FALSE(sound.IsOn());
    EXPECT_TRUE(SoundController::SharedInstance->IsMute());
    // This brings the time since the first tap to 0.5 seconds, past the end of the flip.
    H().runtime().RunFor(0.3f);
    ASSERT_TRUE(H().Click(std::string(kPanel) + "SwitchSound"));  // the flip has ended
    EXPECT_TRUE(sound.IsOn());
    EXPECT_FALSE(SoundController::SharedInstance->IsMute());
}

TEST_F(Screens, StoredVibrationOtherThanOneReadsAsOff) {
    // Only the exact value 1 counts as on, so a plain nonzero test in GetVibration would break
    // this for 2 and -1.
    for (int stored : {0, 2, -1}) {
        SettingsStore::SetInt(Tavrin::PrefsVibration, stored);
        EXPECT_FALSE(Tavrin::GetVibration()) << stored;
    }
    SettingsStore::SetInt(Tavrin::PrefsVibration, 1);
    EXPECT_TRUE(Tavrin::GetVibration());
}

TEST_F(Screens, RateForcesThePromptAndItsButtonsAct) {
    H().BootToReady();
    OpenPause(H());
    ASSERT_TRUE(H().Click(std::string(kPanel) + "BtnRate"));
    H().runtime().RunFor(0.4f);
    const std::string dialog = "Game/Services/RateCanvas/RateDialog/Body/Panel/";
    ASSERT_TRUE(H().IsActive("Game/Services/RateCanvas/RateDialog/Body"));
    // Opening the rating prompt also closes the pause popup, so the two are not on screen
    // together.
    EXPECT_FALSE(H().IsActive("Game/PauseScene/Container"));
    EXPECT_EQ(H().TextAt(dialog + "TitleText"), "Rate us!");
    EXPECT_EQ(H().TextAt(dialog + "MessageText"), "Do you enjoy the game?");
    EXPECT_EQ(H().TextAt(dialog + "PositiveButton"), "Rate now");
    EXPECT_EQ(H().TextAt(dialog + "NeutralButton"), "Maybe later");
    EXPECT_EQ(H().TextAt(dialog + "NegativeButton"), "No, thanks");
    ASSERT_TRUE(H().Click(dialog + "PositiveButton"));
    ASSERT_EQ(GameHarness::OpenedUrls().size(), 1u);
    EXPECT_EQ(GameHarness::OpenedUrls()[0], engine::RatingPrompt::StoreUrl());
    // The positive button does three things: it opens the store page, records the decision and
    // closes the dialog.
    EXPECT_EQ(engine::RatingPrompt::decision(), engine::RatingPrompt::Decision::Rated);
    H().runtime().RunFor(0.4f);
    EXPECT_FALSE(H().IsActive("Game/Services/RateCanvas/RateDialog/Body"));
}

TEST_F(Screens, SocialButtonsCloseThePopupAndOpenTheConfiguredPages) {
    H().BootToReady();
    const struct {
        const char* button;
        // Held by reference, so each comparison reads the configured string itself and not a copy.
        // The table is built after the boot, when the settings have been applied.
        const std::string& url;
    } cases[] = {{"BtnPhotoPage", VexaGameConfig::PhotoPageURL}, {"BtnSocialPage", VexaGameConfig::SocialPageURL}};
    for (const auto& c : cases) {
        // Clearing the list each round makes the size check count only this button's click.
        GameHarness::OpenedUrls().clear();
        OpenPause(H());
        ASSERT_TRUE(H().Click(std::string(kPanel) + c.button));
        ASSERT_EQ(GameHarness::OpenedUrls().size(), 1u) << c.button;
        EXPECT_EQ(GameHarness::OpenedUrls()[0], c.url);
        H().runtime().RunFor(0.4f);
        EXPECT_FALSE(H().IsActive("Game/PauseScene/Container"));
    }
    // The shipped settings asset chose the addresses.
    EXPECT_EQ(VexaGameConfig::PhotoPageURL, "https://www.picturegram.app/tavringames");
    EXPECT_EQ(VexaGameConfig::SocialPageURL, "https://www.friendbook.social/tavringames");
}

TEST_F(Screens, PauseCoversTheGameWithoutStoppingIt) {
    H().BootToReady();
    H().Mission()->StartLevel();
    OpenPause(H());
    H().Mission()->FinishLevel(true);
    // The win screen appears a while after the finish, and it can do so here only if game time
    // keeps running under the popup.
    H().runtime().RunFor(2.2f);
    EXPECT_TRUE(H().IsActive("Game/WinScene/Body"));  // the win went on under the pause
    ASSERT_TRUE(H().Click(std::string(kPanel) + "BtnResume"));
    H().runtime().RunFor(0.4f);
    EXPECT_FALSE(H().IsActive("Game/PauseScene/Container"));
    ASSERT_TRUE(H().PassWinScreen());
    EXPECT_EQ(GameController::Level(), 1);
}

TEST_F(Screens, LivesFillAtOnceAndEmptyOverOneSecond) {
    H().BootToReady();
    GameScene& hud = H().hud();
    hud.ShowLives(3);
    for (const auto& life : hud.lives) EXPECT_EQ(life->fillAmount, 1.0f);
    hud.ShowLives(1);
    // Halfway through the one second drain the third life must lie strictly between full and
    // empty, which rules out an instant change. The later 0.6 seconds bring the total to 1.1, past
    // the end.
    H().runtime().RunFor(0.5f);
    EXPECT_EQ(hud.lives[0]->fillAmount, 1.0f);
    EXPECT_GT(hud.lives[2]->fillAmount, 0.0f);
    EXPECT_LT(hud.lives[2]->fillAmount, 1.0f);
    H().runtime().RunFor(0.6f);
    EXPECT_EQ(hud.lives[1]->fillAmount, 0.0f);
    EXPECT_EQ(hud.lives[2]->fillAmount, 0.0f);
}

TEST_F(Screens, NewQuestionCompletesThePendingHideFirst) {
    H().BootToReady();
    GameScene& hud = H().hud();
    // The boot's own question has left a timed hide pending. Without it the test would prove
    // nothing about replacing one.
    ASSERT_TRUE(hud.hideLevelQuestionTween);
    // The pending hide has to be completed before the new text is shown; run afterwards, it would
    // hide the new banner.
    hud.ShowLevelQuestion("Second question", 3.0f);
    EXPECT_TRUE(H().IsActive("Game/HUD/LevelQuestion"));
    EXPECT_EQ(H().TextAt("Game/HUD/LevelQuestion/Text"), "Second question");
    H().runtime().RunFor(3.3f);
    EXPECT_TRUE(H().IsActive("Game/HUD/LevelQuestion"));  // the old 3 s hide is gone
    H().runtime().RunFor(0.3f);
    EXPECT_FALSE(H().IsActive("Game/HUD/LevelQuestion"));
}

TEST_F(Screens, KeySlotsAndScoreWidgets) {
    H().BootToReady();
    GameScene& hud = H().hud();
    hud.ShowChestTreasureKeys(3);
    EXPECT_EQ(hud.NumberOfEnabledKeys(), 3);
    // Three keys fill all slots, so there is no next one and the result is null. With one key
    // enabled, the next free slot is index 1, the second.
    EXPECT_EQ(hud.GetNextChestTreasureKey(), nullptr);
    hud.ShowChestTreasureKeys(1);
    EXPECT_EQ(hud.GetNextChestTreasureKey(), hud.chestTreasureKeys[1].get());

    hud.ShowPerfect("Great");
    hud.ShowPerfect("Cool");
    // Both text slots are still showing, so a third message is dropped and replaces neither of
    // them.
    hud.ShowPerfect("Ignored");
    EXPECT_EQ(H().TextAt("Game/HUD/TxtPerfect1"), "Great");
    EXPECT_EQ(H().TextAt("Game/HUD/TxtPerfect2"), "Cool");
    H().runtime().RunFor(1.6f);
    EXPECT_FALSE(H().IsActive("Game/HUD/TxtPerfect1"));
    hud.ShowPerfect("Again");  // the first slot is free again
    EXPECT_EQ(H().TextAt("Game/HUD/TxtPerfect1"), "Again");

    const struct {
        float progress;
        const char* text;
    } stages[] = {{0.999f, "99%"}, {1.2f, "100%"}, {-0.3f, "0%"}, {0.5f, "50%"}};
    for (const auto& s : stages) {
        hud.SetStageProgress(s.progress, engine::Color::White());
        EXPECT_EQ(H().TextAt("Game/HUD/StageProgress/TxtPercent"), s.text) << s.progress;
    }
}

TEST_F(Screens, ShopButtonNoticeDotShowsWhileTheCoinsBuyAnItem) {
    constexpr const char* kDot = "Game/HUD/TopBar/BtnShop/IconNotice";
    auto dotAlpha = [&] {
        engine::GameObject* dot = H().runtime().scene().Find(kDot);
        auto* group = dot ? dot->GetComponent<engine::CanvasGroup>() : nullptr;
        // The -1 marks a missing dot or canvas group, which keeps it apart from a dot that is
        // present but hidden at alpha 0.
        return group ? group->alpha : -1.0f;
    };
    SettingsStore::SetInt(GameController::KEY_GEM, 250);
    H().BootToReady();
    // The dot's object stays active even when the coins are short; only its alpha changes, so
    // IsActive cannot tell whether the notice shows.
    ASSERT_TRUE(H().IsActive(kDot));
    EXPECT_EQ(dotAlpha(), 0.0f);
    const struct {
        int gems;
        float alpha;
    } cases[] = {{VexaGameConfig::ShopUnlockItemPrice, 1.0f}, {5000, 1.0f}, {299, 0.0f}};
    for (const auto& c : cases) {
        H().game().SetGem(c.gems);
        EXPECT_EQ(dotAlpha(), c.alpha) << c.gems;
    }
    // The reward lifts the balance over the price, so the dot must also refresh when coins come
    // from finishing a level and not only from SetGem called here.
    H().game().NextLevel();  // 299 + a level's reward
    EXPECT_EQ(dotAlpha(), 1.0f);
    EXPECT_TRUE(H().Click("Game/HUD/TopBar/BtnShop"));  // the dot does not take the shop button's taps
}
