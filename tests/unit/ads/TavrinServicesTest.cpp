/*
 * Tests the services around the ads: the vibration switch, reading the game config from JSON,
 * delayed and conditional calls, the backoff timer and the test buttons for ads. Tests that
 * involve waiting create a Runtime first and move its clock with RunFor, since the delayed calls
 * fire while it runs. Faulty config input is expected to leave defaults in place and a message in
 * the log, so those tests capture the log before they load anything. The button tests use the
 * shared ads fixture and its fake SDK.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/storage/SettingsStore.h"
#include "services/ads/ExponentialBackoff.h"
#include "services/ads/TestAdsActions.h"
#include "services/core/Tavrin.h"
#include "services/core/VexaBehaviour.h"
#include "services/core/VexaGameConfig.h"
#include "support/sdk/RecordingHaptics.h"
#include "unit/ads/AdsFixture.h"

#include <nlohmann/json.hpp>

using engine::SettingsStore;

TEST(TavrinVibration, SwitchDefaultsOnAndGatesTheHaptic) {
    engine::Runtime runtime;
    // An emptied in-memory store means the first read below finds no saved value and shows the
    // default.
    SettingsStore::OpenInMemory();
    SettingsStore::DeleteAll();
    auto haptics = std::make_shared<engine::RecordingHaptics>();
    engine::Haptics::SetBackend(haptics);

    EXPECT_TRUE(Tavrin::GetVibration());
    Tavrin::PlayHaptic();
    ASSERT_EQ(haptics->played.size(), 1u);
    EXPECT_EQ(haptics->played[0], std::make_pair(engine::HapticType::MediumImpact, false));

    Tavrin::SetVibration(false);
    // The fallback of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(SettingsStore::GetInt(Tavrin::PrefsVibration, -1), 0);
    Tavrin::PlayHaptic();
    // Still the one haptic from before the switch went off.
    EXPECT_EQ(haptics->played.size(), 1u);

    SettingsStore::SetInt(Tavrin::PrefsVibration, 2);  // neither 0 nor 1 reads as off
    EXPECT_FALSE(Tavrin::GetVibration());
    Tavrin::SetVibration(true);
    EXPECT_TRUE(Tavrin::GetVibration());
}

TEST(VexaGameConfigTest, MissingFieldsKeepDefaultsAndWrongOnesAreLogged) {
    engine::LogCapture log;
    const auto json = nlohmann::json::parse(R"({
        "Mediation": {"AndroidAppKey": "a-key"},
        "MaxGamesBetweenInterstitialAds": 5,
        "AppRaterDelayAfterLaunchInSeconds": "sixty",
        "EnableCrossPromo": false,
        "VexaLogLevelInEditor": "WARNING",
        "LocalAdNetwork": {"fillRate": 0.5, "failureRate": 3}
    })");
    // The second argument names the source and becomes the prefix of the log messages checked
    // below.
    const VexaGameConfig config = VexaGameConfig::FromJson(json, "test.json");
    EXPECT_EQ(config.Mediation.AndroidAppKey, "a-key");
    // An object that is only partly filled in keeps the defaults of its other fields.
    EXPECT_EQ(config.Mediation.IOSAppKey, "");
    EXPECT_EQ(config.MaxGamesBetweenInterstitialAds, 5);
    // "sixty" is a string where an integer is needed, so the default of 60 stays and the field is
    // logged.
    EXPECT_EQ(config.AppRaterDelayAfterLaunchInSeconds, 60);
    EXPECT_EQ(config.AppRaterPostponeCooldownInSeconds, 86400);
    EXPECT_EQ(config.AppRaterMinimumNumberOfGamesPlayed, 10);
    EXPECT_FALSE(config.EnableCrossPromo);
    EXPECT_EQ(config.VexaLogLevelInEditor, VexaLogLevel::WARNING);
    EXPECT_EQ(config.LocalAdNetwork.fillRate, 0.5f);
    // 3 is a number but out of range. It is dropped for the default of 0 rather than clamped to
    // the nearest limit, while the valid fillRate beside it is still taken.
    EXPECT_EQ(config.LocalAdNetwork.failureRate, 0.0f);
    EXPECT_TRUE(log.Contains("test.json: field 'AppRaterDelayAfterLaunchInSeconds' must be a 32-bit integer"));
    EXPECT_TRUE(log.Contains("LocalAdNetwork.failureRate must be a number in"));
}

TEST(VexaGameConfigTest, BrokenOrMissingFileGivesDefaultsWithAnError) {
    const auto dir = std::filesystem::temp_directory_path() / "lc_vexa_config_test";
    std::filesystem::create_directories(dir);
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // LoadFile opens it.
    std::ofstream(dir / "broken.json") << "{\"MaxGamesBetweenInterstitialAds\": 4,";
    std::ofstream(dir / "array.json") << "[1, 2]";
    engine::LogCapture log;
    // The text sets 4 before it breaks off, and the result is 3: nothing from a file that fails to
    // parse is used.
    EXPECT_EQ(VexaGameConfig::LoadFile(dir / "broken.json").MaxGamesBetweenInterstitialAds, 3);
    EXPECT_TRUE(log.Contains("is not valid JSON"));
    EXPECT_EQ(VexaGameConfig::LoadFile(dir / "array.json").MaxGamesBetweenInterstitialAds, 3);
    EXPECT_TRUE(log.Contains("must be a JSON object"));
    EXPECT_EQ(VexaGameConfig::LoadFile(dir / "absent.json").EnableCrossPromo, true);
    EXPECT_TRUE(log.Contains("is missing"));
    std::filesystem::remove_all(dir);
}

TEST(VexaGameConfigTest, ShippedSettingsLoadCleanly) {
    engine::LogCapture log;
    const VexaGameConfig config = VexaBehaviour::GetGameConfig();
    // 3 is also what a failed load falls back to, so this check cannot prove that the settings
    // were read; the log is searched for complaints as well.
    EXPECT_EQ(config.MaxGamesBetweenInterstitialAds, 3);
    for (const auto& line : log.Lines()) EXPECT_EQ(line.find("VexaGameConfig"), std::string::npos) << line;
}

// The condition is polled every 0.1 s, so one that turns true at 0.35 s is noticed at 0.4 s. Being
// true early does not beat the minimum wait, and at the maximum the call is made even if the
// condition never held.
TEST(VexaBehaviourTest, ConditionWaitsInTenthsBetweenItsBounds) {
    struct Case {
        const char* name;
        double trueFrom;  // game seconds after the start; < 0: never
        float minWait, maxWait;
        double firesAt;
    } const cases[] = {
        {"true at once, no minimum", 0, 0, 1, 0},  {"true at once, held to the minimum", 0, 2, 5, 2.0},
        {"true at 0.35", 0.35, 0, 1, 0.4},         {"never true: the maximum", -1, 2, 5, 5.0},
        {"never true, one second", -1, 0, 1, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Runtime runtime;
        const double start = engine::Time::timeAsDouble();
        int calls = 0;
        double firedAt = -1;
        // The 1e-6 keeps rounding in the clock from pushing a condition due exactly on a poll to
        // the next one.
        VexaBehaviour::InvokeCondition(
            [&] { return c.trueFrom >= 0 && engine::Time::timeAsDouble() - start >= c.trueFrom - 1e-6; },
            [&] {
                ++calls;
                firedAt = engine::Time::timeAsDouble() - start;
            },
            c.minWait, c.maxWait);
        // Two seconds longer than the largest maximum, so a second call would show up in the
        // count.
        runtime.RunFor(7);
        EXPECT_EQ(calls, 1);
        EXPECT_NEAR(firedAt, c.firesAt, 1.5 / 60);
    }
}

TEST(VexaBehaviourTest, InvokeAfterWaitsGameTimeAndOneRootServesAll) {
    engine::Runtime runtime;
    VexaBehaviour* root = VexaBehaviour::SharedInstance();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(VexaBehaviour::SharedInstance(), root);
    EXPECT_EQ(root->gameObject().name(), "Singleton");
    EXPECT_EQ(ExponentialBackoff::SharedInstance()->gameObject().name(), "Singleton");
    // Two components fit both shared instances living on one root object instead of each creating
    // its own.
    EXPECT_EQ(ExponentialBackoff::SharedInstance()->gameObject().components().size(), 2u);
    int calls = 0;
    VexaBehaviour::InvokeAfter([&] { ++calls; }, 1.0f);
    runtime.RunFor(0.9f);
    EXPECT_EQ(calls, 0);
    runtime.RunFor(0.2f);
    EXPECT_EQ(calls, 1);
}

// The first Start takes the first delay and moves the index to 1. The second finds a wait already
// running and must leave the index alone, otherwise it would read 2 and skip a delay.
TEST(ExpBackoffTest, StartWhileWaitingDoesNothingAndResetStartsOver) {
    engine::Runtime runtime;
    int calls = 0;
    auto backoff = ExponentialBackoff::CreateExpBackoff([&] { ++calls; }, "Test");
    backoff->Start();
    backoff->Start();
    EXPECT_EQ(backoff->_currentDelayIndex, 1);
    runtime.RunFor(0.15f);
    EXPECT_EQ(calls, 1);
    backoff->Start();  // 1 s
    backoff->Reset();  // stops it
    // Longer than the cancelled 1 s wait, so a timer that outlived Reset would raise the count.
    runtime.RunFor(1.5f);
    EXPECT_EQ(calls, 1);
    backoff->Delays = {0};
    // Reset put the index back to the start, which is the one entry this shortened list has. The
    // call happens inside Start, with no frame run.
    backoff->Start();  // a zero delay calls at once
    EXPECT_EQ(calls, 2);
}

struct TestAdsActionsTest : AdsFixture {};

TEST_F(TestAdsActionsTest, EachActionLogsBeforeAndOnCompletion) {
    // No ads have been started, so both requests have nothing to show and complete at once. The
    // SHOWN lines therefore mark completion, not an ad on screen.
    TestAdsActions::ShowInterstitialClicked();
    TestAdsActions::ShowRewardedVideoClicked();
    EXPECT_EQ(log.Count("SHOW INTERSTITIAL"), 1);
    EXPECT_EQ(log.Count("SHOWN INTERSTITIAL"), 1);
    EXPECT_EQ(log.Count("SHOW REWARD"), 1);
    EXPECT_EQ(log.Count("SHOWN REWARD"), 1);

    StartAds();
    TestAdsActions::ShowBannerClicked();
    EXPECT_EQ(log.Count("SHOW BANNER"), 1);
    // A banner request completes when the SDK reports the banner as loaded, not when the request
    // is made.
    EXPECT_EQ(log.Count("SHOWN BANNER"), 0);
    sdk->RaiseBannerLoaded();
    EXPECT_EQ(log.Count("SHOWN BANNER"), 1);
}
