// The services root's start-up on the real scene: the SDKs it starts and
// with what, consent, the two modes, the rating prompt's pacing, pause and
// resume from the window, and the A/B values fetched from the settings' address.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/GameController.h"
#include "game/LevelMission.h"
#include "platform/app/AppPauseEvents.h"
#include "platform/app/Application.h"
#include "platform/core/ApplicationPause.h"
#include "platform/core/GameObject.h"
#include "platform/resources/Resources.h"
#include "platform/sdk/rating/RatingPrompt.h"
#include "platform/sdk/remoteconfig/LocalRemoteConfig.h"
#include "platform/sdk/remoteconfig/RemoteConfigSdk.h"
#include "services/abtest/VexaABTest.h"
#include "services/analytics/AttributionWrapper.h"
#include "services/analytics/VexaAnalytics.h"
#include "services/core/GameAnalyticsObject.h"
#include "services/core/Tavrin.h"
#include "services/core/VexaBehaviour.h"
#include "services/rating/VexaAppRater.h"
#include "services/rating/VexaAppRaterCustomUI.h"
#include "support/GameFixture.h"
#include "unit/net/LoopbackServer.h"

using testsupport::GameFixture;
using testsupport::GameHarness;

namespace {

// Boots the real game scene on SDK fakes that record their calls, and checks what the services
// root starts, in what order and with what values. A test boots the fixture's scene as it is or
// first rebuilds it, because options and scene edits have to be in place before start-up reads
// them. Everything is then reached through H(): the fakes hold lists and counters of the calls
// they got, and the log holds the messages. Where start-up is meant to stop, the sign is a
// gameState that stays NONE however long the runtime runs.
class ServicesStartUp : public GameFixture {
protected:
    // The hook gets the scene root before the first frame, so a test can change components while
    // no start-up code has read them yet. Callers boot the rebuilt scene themselves.
    void RecreateWith(std::function<void(engine::GameObject&)> beforeFirstFrame) {
        GameHarness::Options options;
        options.levels = GameHarness::TestLevels(3);
        options.beforeFirstFrame = std::move(beforeFirstFrame);
        Recreate(options);
    }
};

}  // namespace

TEST_F(ServicesStartUp, ProductionStartsEverySdkWithConsent) {
    H().BootToReady();
    const auto& platforms = H().analytics->settings().platforms;
    ASSERT_EQ(platforms.size(), 2u);
    // The order of the two entries is part of the check, since they are read by index. The ASSERT
    // on the size guards those reads.
    EXPECT_EQ(platforms[0].platform, engine::RuntimePlatform::IPhonePlayer);
    EXPECT_EQ(platforms[1].platform, engine::RuntimePlatform::Android);
    for (const auto& p : platforms) EXPECT_EQ(p.build, engine::Application::version());
    EXPECT_FALSE(H().analytics->settings().infoLogBuild);
    EXPECT_FALSE(H().analytics->settings().infoLogEditor);
    EXPECT_EQ(H().analytics->initializeCalls, 1);
    // Start-up created this object itself. HandPlacedAnalyticsObjectStopsStartUp covers an object
    // that was in the scene beforehand.
    EXPECT_EQ(H().runtime().scene().FindObjectsOfType<GameAnalyticsObject>().size(), 1u);

    std::set<std::string> units;
    // The units of all init calls go into one set, so it does not matter whether they come in one
    // call or several, or in which order.
    for (const auto& init : H().ads->inits) units.insert(init.adUnits.begin(), init.adUnits.end());
    EXPECT_EQ(units, (std::set<std::string>{"banner", "interstitial", "rewardedvideo"}));
    ASSERT_FALSE(H().ads->consents.empty());
    EXPECT_TRUE(H().ads->consents.back());
    // Only the first and third calls are pinned: init has to come before opt_in, and what happens
    // between them is left open.
    ASSERT_GE(H().attribution->calls.size(), 3u);
    EXPECT_EQ(H().attribution->calls[0], "init");
    EXPECT_EQ(H().attribution->calls[2], "opt_in");
    EXPECT_TRUE(H().log.Contains("Initializing GDPR"));
    EXPECT_TRUE(H().log.Contains("Set consent: True"));
    EXPECT_TRUE(H().log.Contains("Initializing Cross Promotion..."));  // on in the shipped settings
    EXPECT_EQ(H().ads->bannerLoads, 1);                                // the game asked for its banner after the gate
}

TEST_F(ServicesStartUp, UpdatedConsentReachesAttributionAndAds) {
    H().BootToReady();
    // Taken after the boot, so the comparison at the end sees only inits that UpdateConsent
    // caused.
    const size_t inits = H().ads->inits.size();
    VexaBehaviour::SharedInstance()->UpdateConsent(false);
    EXPECT_TRUE(H().log.Contains("Consent has been updated: False"));
    // The most recent call counts here, as an opt_in from start-up is already in the list.
    EXPECT_EQ(H().attribution->calls.back(), "opt_out");
    EXPECT_FALSE(H().ads->consents.back());
    EXPECT_EQ(H().ads->inits.size(), inits);  // nothing new is started
}

TEST_F(ServicesStartUp, PrototypeModeStartsAnalyticsOnlyAndNeverTheGame) {
    RecreateWith([](engine::GameObject& root) {
        // The mode decides which start-up path runs, so it is set in the hook and not after Boot.
        root.GetComponentInChildren<VexaBehaviour>()->DevMode = DevelopmentMode::Prototype;
    });
    H().Boot();
    // The gate opens after 5 s at the latest, even without an A/B answer. NONE after 6 s therefore
    // means that no gate is running, not that it is still waiting.
    H().runtime().RunFor(6);
    EXPECT_EQ(GameController::gameState, GameState::NONE);
    EXPECT_EQ(H().analytics->initializeCalls, 1);
    EXPECT_FALSE(AttributionWrapper::isInitialized());
    EXPECT_TRUE(H().ads->inits.empty());
    EXPECT_FALSE(H().IsActive("Game/Services/LoadingCanvas"));  // only the gate puts it up
}

TEST_F(ServicesStartUp, HandPlacedAnalyticsObjectStopsStartUp) {
    RecreateWith([](engine::GameObject& root) {
        // Placed under the root before the first frame, so start-up meets an analytics object that
        // it did not create.
        engine::GameObject::Create("GameAnalytics", &root.transform())->AddComponent<GameAnalyticsObject>();
    });
    H().Boot();
    H().runtime().RunFor(6);
    EXPECT_TRUE(H().log.Contains("added to the scene by hand"));
    EXPECT_EQ(GameController::gameState, GameState::NONE);
    // Start-up gives up before the analytics call, so the ads and the game behind it are not
    // reached either.
    EXPECT_EQ(H().analytics->initializeCalls, 0);
    EXPECT_TRUE(H().ads->inits.empty());
}

TEST_F(ServicesStartUp, RatingPromptIsOfferedAfterTheMinimumAndOnLaterHighScores) {
    H().BootToReady();
    int64_t now = 1'900'000'000;
    // The lambda holds now by reference, so raising the variable moves the prompt's clock at once
    // and no frames have to run.
    engine::RatingPrompt::SetClock([&now] { return now; });
    auto* view = H().runtime().scene().FindObjectOfType<VexaAppRaterCustomUI>();
    ASSERT_NE(view, nullptr);
    // With a minimum of 10, game 9 is too early even with a high score, game 10 offers without
    // one, game 11 without one does not, and game 12 with one does. A minimum of 0 gives no offer,
    // neither for game 10 with a high score nor for game 1 without.
    const struct {
        int minimum, game;
        bool highScore, offered;
    } cases[] = {{10, 9, true, false}, {10, 10, false, true}, {10, 11, false, false},
                 {10, 12, true, true}, {0, 10, true, false},  {0, 1, false, false}};
    for (const auto& c : cases) {
        // The minimum is part of the rater's set-up, so each case initialises it again.
        VexaAppRater::Initialize("", "com.tavrin.littlechores", 60, 86400, c.minimum);
        now += 3600;  // past the prompt's delays, so an offer shows the dialog
        VexaAnalytics::OnGamePlayed(c.game, c.highScore);
        EXPECT_EQ(engine::RatingPrompt::IsShowing(), c.offered)
            << "minimum " << c.minimum << ", game " << c.game << (c.highScore ? " with" : " without") << " high score";
        // A dialog left open would make IsShowing true in the next case, whatever that case did.
        if (engine::RatingPrompt::IsShowing()) view->Dismiss();
    }
    // The clock refers to a local variable of this test, so it is taken out before that variable
    // goes out of scope.
    engine::RatingPrompt::SetClock(nullptr);
}

TEST_F(ServicesStartUp, WindowLeavingAndComingBackPausesTheAdsAndReconnectsAttribution) {
    H().BootToReady();
    // Connects made during the boot are in the same list, hence the count taken before the first
    // event.
    auto connects = [&] { return std::count(H().attribution->calls.begin(), H().attribution->calls.end(), "connect"); };
    const auto connectsBefore = connects();
    // SDL_Event is a union: it is zeroed, then only the type and the window field that belongs to
    // it are set. The app events further down need nothing but the type.
    auto window = [](Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    };
    auto app = [](Uint32 what) {
        SDL_Event e{};
        e.type = what;
        return e;
    };
    // Minimised, then the focus goes too: one pause. Restored while another
    // window has the focus: still paused. Focus back: one resume.
    const struct {
        // pauses is the whole history the ads have seen after the step, true for pause and false
        // for resume. A repeated call would make the list longer and fail, even if the final state
        // were right.
        SDL_Event event;
        std::vector<bool> pauses;
    } steps[] = {
        {window(SDL_WINDOWEVENT_MINIMIZED), {true}},
        {window(SDL_WINDOWEVENT_FOCUS_LOST), {true}},
        {window(SDL_WINDOWEVENT_RESTORED), {true}},
        {window(SDL_WINDOWEVENT_FOCUS_GAINED), {true, false}},
        {window(SDL_WINDOWEVENT_MOVED), {true, false}},  // not a pause event
        {app(SDL_APP_DIDENTERBACKGROUND), {true, false, true}},
        {app(SDL_APP_DIDENTERFOREGROUND), {true, false, true, false}},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        // The event goes straight to the pause handling and no frame runs, so the ads must have
        // been told by the time the call returns.
        engine::FeedPauseEvent(steps[i].event);
        EXPECT_EQ(H().ads->pauses, steps[i].pauses) << "after step " << i;
    }
    EXPECT_EQ(connects(), connectsBefore + 2);  // once per resume
    EXPECT_FALSE(engine::ApplicationPause::IsPaused());
}

TEST_F(ServicesStartUp, SettingsAddressFetchesTheAbValuesAtStartUp) {
    testing_support::LoopbackServer server;
    // Atomic because the server answers on a thread of its own while the test reads the count.
    std::atomic<int> requests{0};
    server.server.Get("/config", [&requests](const httplib::Request&, httplib::Response& res) {
        ++requests;
        res.set_content(R"({"Difficulty": 1, "InterstitialAdsDisplayConditions": "45;40;3"})", "application/json");
    });
    server.Start();
    GameHarness::Options options;
    options.levels = GameHarness::TestLevels(3);
    // Without this the harness would answer with its own remote values at once, and the fetch
    // would decide nothing.
    options.remoteValues = std::nullopt;
    Recreate(options);
    // The list for difficulty 1 begins with L002, while a plain boot of the same levels begins
    // with L000. The question checked at the end therefore shows that the fetched difficulty
    // picked the list.
    H().WriteLevelList(1, {"L002", "L001", "L000"});
    // The shipped settings with the loopback server's address.
    const std::filesystem::path file = H().assetsDir() / "VexaSettings.json";
    std::ifstream shipped(std::filesystem::path(LC_SOURCE_ASSETS) / "VexaSettings.json");
    nlohmann::json settings = nlohmann::json::parse(shipped);
    settings["RemoteConfigUrl"] = server.Url("/config");
    // Removed first, because writing through the link would change the shipped settings in the
    // source tree.
    std::filesystem::remove(file);  // a link to the shipped file
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // the boot reads it.
    std::ofstream(file) << settings.dump();
    // Settings cached from the old file would hide the new address.
    engine::Resources::ClearCache();
    engine::RemoteConfigSdk::SetInstance(std::make_shared<engine::LocalRemoteConfig>());

    H().Boot();
    // The answer comes over a real socket, so the test waits for it first and only then for the
    // level.
    ASSERT_TRUE(testing_support::PumpUntil(H().runtime(), [] { return VexaABTest::IsInitialized(); }));
    ASSERT_TRUE(H().RunUntilReady(6));
    EXPECT_EQ(requests.load(), 1);
    EXPECT_TRUE(H().log.Contains("LOAD LEVEL:0 DIFFICULTY: 1"));
    EXPECT_EQ(H().Mission()->LevelQuestion, "Question L002");
}

TEST_F(ServicesStartUp, SecondConsentOnlyUpdatesItAndLeavesTheAdOnScreenAlone) {
    GameHarness::Options options;
    options.levels = GameHarness::TestLevels(3);
    options.remoteValues = std::map<std::string, std::string>{{"InterstitialAdsDisplayConditions", "0;0;1"}};
    Recreate(options);
    H().BootToReady();
    H().runtime().RunFor(0.5f);
    // The test plays the ad SDK's part: ready, show succeeded, closed. The completion belongs to
    // the last of these.
    H().ads->RaiseInterstitialReady();
    int completions = 0;
    Tavrin::ShowInterstitial([&completions] { ++completions; }, true);
    ASSERT_EQ(H().ads->interstitialShows, 1);
    H().ads->RaiseInterstitialShowSucceeded();
    const size_t inits = H().ads->inits.size();

    VexaBehaviour::SharedInstance()->SetConsent(false);
    // A second of frames gives a delayed restart or an early completion time to show up before the
    // checks.
    H().runtime().RunFor(1.0f);
    EXPECT_EQ(completions, 0);  // still on screen
    EXPECT_EQ(H().ads->inits.size(), inits);
    EXPECT_FALSE(H().ads->consents.back());
    EXPECT_EQ(H().attribution->calls.back(), "opt_out");
    H().ads->RaiseInterstitialClosed();
    EXPECT_EQ(completions, 1);
}
