// Which template is level N, what happens when data is missing, and how old
// levels and resources are disposed of.
#include <gtest/gtest.h>

#include <vector>

#include "game/GameController.h"
#include "game/GameOptions.h"
#include "game/LevelController.h"
#include "game/LevelMission.h"
#include "platform/render/ParticleSystem.h"
#include "platform/storage/SettingsStore.h"
#include "support/GameFixture.h"

using engine::SettingsStore;
using testsupport::GameFixture;
using testsupport::GameHarness;

namespace {

// Boots the game on generated level lists, moves the stored level number and checks the loaded
// mission's question, which names the template that was picked, along with the log lines. Tests
// that need their own levels or remote values call Recreate first, then write the stored level,
// and only then BootToReady, because that boot performs the first load. The timing tests step the
// runtime to just before and just after a delay, so changing a delay in the game means moving both
// steps.
class LevelLoading : public GameFixture {};

// Replaying after SetLevel forces a load of the new number, and the question is read without
// running a frame, so loading has to finish inside ReplayLevel. The placeholder text turns a
// missing mission into a readable mismatch instead of a null dereference.
std::string QuestionAfterLoading(GameHarness& h, int level) {
    h.game().SetLevel(level);
    h.game().ReplayLevel();
    return h.Mission() ? h.Mission()->LevelQuestion : "<no level>";
}

}  // namespace

TEST_F(LevelLoading, PastTheEndPlayCyclesThroughTheLast55) {
    GameHarness::Options options;
    options.levels = GameHarness::TestLevels(120);
    Recreate(options);
    SettingsStore::SetInt(GameController::KEY_LEVEL, 119);
    H().BootToReady();
    EXPECT_EQ(H().Mission()->LevelQuestion, "Question L119");
    H().game().NextLevel();
    EXPECT_EQ(GameController::Level(), 120);  // the stored number keeps growing
    EXPECT_EQ(H().Mission()->LevelQuestion, "Question L065");
    EXPECT_TRUE(H().log.Contains("LOAD LEVEL:120 DIFFICULTY: 0"));
    // With 120 levels the cycle covers indices 65 to 119, so the index is 65 + (level - 120) % 55.
    // Level 174 gives 65 + 54 = 119, level 175 starts over at 65, and 1000 gives 880 % 55 = 0,
    // again 65.
    const struct {
        int level;
        const char* question;
    } cases[] = {{174, "Question L119"}, {175, "Question L065"}, {1000, "Question L065"}};
    for (const auto& c : cases) EXPECT_EQ(QuestionAfterLoading(H(), c.level), c.question) << c.level;
}

TEST_F(LevelLoading, ShortListWrapsByItsOwnLengthAndSaysSoOnce) {
    GameHarness::Options options;
    options.levels = GameHarness::TestLevels(10);
    Recreate(options);
    SettingsStore::SetInt(GameController::KEY_LEVEL, 12);
    H().BootToReady();
    EXPECT_EQ(H().Mission()->LevelQuestion, "Question L002");
    // With ten levels the whole list repeats: 12 % 10 gave L002 at boot and 25 % 10 gives L005.
    // Both loads wrap, yet the warning may be logged a single time.
    EXPECT_EQ(QuestionAfterLoading(H(), 25), "Question L005");
    EXPECT_EQ(H().log.Count("fewer than 55"), 1);
}

TEST_F(LevelLoading, MissingVariantFallsBackToVariantZeroAndLogsOnce) {
    GameHarness::Options options;
    options.levels = GameHarness::TestLevels(3);
    options.remoteValues = std::map<std::string, std::string>{{"Difficulty", "3"}};
    Recreate(options);
    H().BootToReady();
    // The load line reports the requested variant 3, not the variant 0 list that is really used.
    EXPECT_TRUE(H().log.Contains("LOAD LEVEL:0 DIFFICULTY: 3"));
    EXPECT_EQ(H().Mission()->LevelQuestion, "Question L000");
    H().game().NextLevel();
    EXPECT_EQ(H().Mission()->LevelQuestion, "Question L001");
    EXPECT_EQ(H().log.Count("Cant load json for varient: 3"), 1);
}

TEST_F(LevelLoading, MissingTemplateShowsComingSoonAndLeavesNoLevel) {
    GameHarness::Options options;
    options.levels = GameHarness::TestLevels(1);
    // The list names two levels but only the first has a template, so stored level 1 resolves to a
    // name that cannot be loaded.
    options.levelList = std::vector<std::string>{"L000", "NotThere"};
    Recreate(options);
    SettingsStore::SetInt(GameController::KEY_LEVEL, 1);
    H().BootToReady();
    EXPECT_EQ(H().Mission(), nullptr);
    // The game still reaches READY without a mission, so code that runs in that state has to allow
    // for a null one.
    EXPECT_EQ(GameController::gameState, GameState::READY);
    EXPECT_EQ(H().log.Count("Cant load level prefab for level: 1 path: Levels/Prefabs/NotThere"), 1);
    H().runtime().RunFor(0.4f);
    EXPECT_TRUE(H().IsActive("Game/Popup/Panel"));
    EXPECT_EQ(H().TextAt("Game/Popup/Panel/TxtContent"), "New levels coming soon!");
    EXPECT_TRUE(H().IsActive("Game/Popup/Panel/BtnPanel/BtnYes"));
    EXPECT_FALSE(H().IsActive("Game/Popup/Panel/BtnPanel/BtnNo"));
    EXPECT_FALSE(H().IsActive("Game/Popup/Panel/BtnClose"));  // a confirm popup closes through OK only
    ASSERT_TRUE(H().Click("Game/Popup/Panel/BtnPanel/BtnYes"));
    H().runtime().RunFor(0.4f);
    EXPECT_FALSE(H().IsActive("Game/Popup/Panel"));
}

TEST_F(LevelLoading, EveryFifthLevelChangeUnloadsResourcesSevenSecondsLater) {
    H().BootToReady();
    std::vector<double> unloads;
    // The callback records simulated time, which is compared below with the time of the level
    // change that triggered it.
    H().levels().onResourcesUnloaded = [&](int) { unloads.push_back(H().runtime().time().time); };
    std::vector<double> changes;
    for (int i = 0; i < 10; ++i) {
        H().game().ReplayLevel();
        changes.push_back(H().runtime().time().time);
        H().runtime().RunFor(1.0f);
    }
    // Changes happen at seconds 0 to 9, so the unloads are due at 4 + 7 = 11 and 9 + 7 = 16. The
    // loop ends at second 10 and these 8 seconds reach 18, past both.
    H().runtime().RunFor(8.0f);
    ASSERT_EQ(unloads.size(), 2u);
    // Index 4 is the fifth replay, so the load done by the boot does not count as a change. The
    // tolerance is two frames at 60 per second.
    EXPECT_NEAR(unloads[0] - changes[4], 7.0, 2.0 / 60);
    EXPECT_NEAR(unloads[1] - changes[9], 7.0, 2.0 / 60);
}

TEST_F(LevelLoading, OldLevelIsDeactivatedAtOnceAndDestroyedFiveSecondsLater) {
    H().BootToReady();
    // The Ref turns false once its object is destroyed, which lets the test watch the old level
    // after the game has let go of it.
    engine::Ref<engine::GameObject> old(&H().Mission()->gameObject());
    H().game().ReplayLevel();
    ASSERT_TRUE(old);
    EXPECT_FALSE(old->activeSelf());
    H().runtime().RunFor(4.9f);
    EXPECT_TRUE(old);
    H().runtime().RunFor(0.2f);
    EXPECT_FALSE(old);
}

TEST_F(LevelLoading, WinPlaysTheParticleAndLosingDoesNot) {
    H().BootToReady();
    engine::ParticleSystem& particle = *H().levels().winParticle;
    H().Mission()->StartLevel();
    // The loss comes first because a win would leave the particle playing and spoil the negative
    // check.
    H().Mission()->FinishLevel(false);
    EXPECT_FALSE(particle.isPlaying());
    H().runtime().RunFor(2.5f);
    ASSERT_TRUE(H().Click("Game/LoseScene/Container/Panel/BtnRetry"));
    H().Mission()->StartLevel();
    H().Mission()->FinishLevel(true);
    EXPECT_TRUE(particle.isPlaying());
}

TEST_F(LevelLoading, QuestionBannerStaysThreeSecondsOrShrinksAtOnceOnAQuickFinish) {
    H().BootToReady();
    EXPECT_TRUE(H().IsActive("Game/HUD/LevelQuestion"));
    EXPECT_EQ(H().TextAt("Game/HUD/LevelQuestion/Text"), "Question L000");
    // The hide begins after 3 seconds and then takes a short animation, so the banner is still
    // active at 3.3 and gone by 3.6.
    H().runtime().RunFor(3.3f);
    EXPECT_TRUE(H().IsActive("Game/HUD/LevelQuestion"));
    H().runtime().RunFor(0.3f);
    EXPECT_FALSE(H().IsActive("Game/HUD/LevelQuestion"));

    H().game().ReplayLevel();
    H().runtime().RunFor(1.0f);
    ASSERT_TRUE(H().IsActive("Game/HUD/LevelQuestion"));
    H().Mission()->StartLevel();
    H().Mission()->FinishLevel(true);
    // The finish came about 1 second into the banner's time, so being gone at 1.55 shows that it
    // did not wait for the 3 second hide.
    H().runtime().RunFor(0.55f);
    EXPECT_FALSE(H().IsActive("Game/HUD/LevelQuestion"));
}

TEST_F(LevelLoading, MissingTemplatePastTheEndNamesTheWrappedIndex) {
    GameHarness::Options options;
    options.levels = GameHarness::TestLevels(60);
    std::vector<std::string> list;
    for (const auto& level : options.levels) list.push_back(level.name);
    // With 60 levels the cycle starts at 60 - 55 = 5, and (62 - 60) % 55 = 2 is added to it.
    list[7] = "NotThere";  // level 62 wraps to 7
    options.levelList = list;
    Recreate(options);
    SettingsStore::SetInt(GameController::KEY_LEVEL, 62);
    H().BootToReady();
    EXPECT_EQ(H().Mission(), nullptr);
    EXPECT_EQ(H().log.Count("Cant load level prefab for level: 7 path: Levels/Prefabs/NotThere"), 1);
    EXPECT_TRUE(H().log.Contains("LOAD LEVEL:62 DIFFICULTY: 0"));  // the load line keeps the stored number
}

TEST_F(LevelLoading, VariantOnTheCommandLineForcesTheList) {
    GameHarness::Options options;
    options.levels = GameHarness::TestLevels(3);
    options.remoteValues = std::map<std::string, std::string>{{"Difficulty", "0"}};
    Recreate(options);
    // Variant 1 lists the levels in reverse, so the first question tells which list was used: L002
    // for variant 1, L000 for the default order.
    H().WriteLevelList(1, {"L002", "L001", "L000"});
    struct ForcedVariant {
        explicit ForcedVariant(int variant) {
            GameOptions forced;
            forced.variant = variant;
            GameOptions::Set(forced);
        }
        // The forced options are shared beyond this test, so the destructor resets them even when
        // a failed assertion returns early.
        ~ForcedVariant() { GameOptions::Set({}); }
    } forced(1);
    H().BootToReady();
    EXPECT_TRUE(H().log.Contains("LOAD LEVEL:0 DIFFICULTY: 1"));
    EXPECT_EQ(H().Mission()->LevelQuestion, "Question L002");
}

TEST_F(LevelLoading, QuickLossAndRetryKeepTheNextBannerItsFullTime) {
    H().BootToReady();
    H().Mission()->StartLevel();
    H().runtime().RunFor(0.2f);
    H().Mission()->FinishLevel(false);  // the first banner's timed hide is still pending
    H().runtime().RunFor(2.2f);
    ASSERT_TRUE(H().Click("Game/LoseScene/Container/Panel/BtnRetry"));
    ASSERT_TRUE(H().RunUntilReady(1));
    ASSERT_TRUE(H().IsActive("Game/HUD/LevelQuestion"));
    // The first banner's hide was due 3 seconds after boot, and the retry comes at about 2.4. Had
    // that hide survived, it would close the new banner well before these 2.8 seconds are over.
    H().runtime().RunFor(2.8f);
    EXPECT_TRUE(H().IsActive("Game/HUD/LevelQuestion"));
    H().runtime().RunFor(0.8f);
    EXPECT_FALSE(H().IsActive("Game/HUD/LevelQuestion"));
}
