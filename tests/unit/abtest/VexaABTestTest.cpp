/*
 * Checks how the A/B values get from built-in defaults to fetched ones. InitABTest asks for the
 * SDK's dependencies; once they are available it registers the defaults, publishes the default
 * pacing text and fetches, and a successful fetch is activated and its pacing published in turn.
 * IsInitialized turns true when the fetch has ended, well or badly, but stays false when the
 * dependency check fails. One half of the tests plays the SDK by hand through a fake, the other
 * runs the local SDK against a loopback HTTP server. VexaABTest's state is static, so resets
 * surround each test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/app/Application.h"
#include "platform/app/ResetForTests.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/sdk/remoteconfig/LocalRemoteConfig.h"
#include "services/abtest/VexaABTest.h"
#include "services/core/ResetForTests.h"
#include "support/sdk/FakeRemoteConfig.h"
#include "unit/net/LoopbackServer.h"

using namespace engine;
using ::testing::ElementsAre;
using testing_support::LoopbackServer;
using testing_support::PumpUntil;

namespace {

struct ABTestBase : ::testing::Test {
    void SetUp() override {
        ResetServicesForTests();
        // Set after the reset and bound to this fixture, so the hook must not be called once the
        // fixture is gone.
        VexaABTest::onPacingText = [this](const std::string& text) { pacing.push_back(text); };
    }
    void TearDown() override {
        ResetServicesForTests();
        ResetEngineForTests();
    }
    // Pacing texts in order of arrival; the default comes first, then a fetched one if there is
    // any.
    std::vector<std::string> pacing;
};

struct ABTestWithFake : ABTestBase {
    void SetUp() override {
        ABTestBase::SetUp();
        RemoteConfigSdk::SetInstance(fake);
    }
    std::shared_ptr<FakeRemoteConfig> fake = std::make_shared<FakeRemoteConfig>();
};

TEST_F(ABTestWithFake, ValuesReadTheirDefaultsBeforeAnythingRan) {
    // Reads need no InitABTest: the built-in defaults answer before any SDK call.
    EXPECT_EQ(VexaABTest::Difficulty(), 0);
    EXPECT_EQ(VexaABTest::LevelsPlayedToShowUnlock(), 5);
    EXPECT_EQ(VexaABTest::LevelsPlayedToShowOffer(), 2);
    EXPECT_FALSE(VexaABTest::IsInitialized());
}

TEST_F(ABTestWithFake, FailedDependencyCheckStopsEverything) {
    // Capturing starts before InitABTest, which writes its first line straight away.
    LogCapture log;
    VexaABTest::InitABTest();
    EXPECT_TRUE(log.Contains("Tavrin/VexaABTest: Initializing A/B test default values"));
    fake->CompleteDependencyCheck(DependencyStatus::UnavailableMissing);
    EXPECT_TRUE(log.Contains("UnavailableMissing"));
    // No defaults are registered and no fetch goes out, so the accessors keep giving the built-in
    // values.
    EXPECT_TRUE(fake->defaultsSet.empty());
    EXPECT_EQ(fake->WaitingFetches(), 0);
    EXPECT_TRUE(pacing.empty());
    EXPECT_FALSE(VexaABTest::IsInitialized());
    EXPECT_EQ(VexaABTest::LevelsPlayedToShowOffer(), 2);
}

TEST_F(ABTestWithFake, DefaultPacingBeforeFetchThenFetchedValuesAfterIt) {
    VexaABTest::InitABTest();
    EXPECT_TRUE(pacing.empty());  // waits for the dependency check
    fake->CompleteDependencyCheck(DependencyStatus::Available);

    // Ads get a usable rule before the fetch is answered, however long that takes.
    EXPECT_THAT(pacing, ElementsAre("30;30;2"));
    ASSERT_EQ(fake->defaultsSet.size(), 1u);
    // The three numbers are registered as 64-bit integers and the pacing as text.
    const RemoteDefaults expected = {{"Difficulty", std::int64_t{0}},
                                     {"LevelsPlayedToShowUnlock", std::int64_t{5}},
                                     {"LevelsPlayedToShowOffer", std::int64_t{2}},
                                     {"InterstitialAdsDisplayConditions", std::string("30;30;2")}};
    EXPECT_EQ(fake->defaultsSet[0], expected);
    // Exactly one fetch has gone out, with an expiration of zero.
    EXPECT_THAT(fake->fetchExpirations, ElementsAre(0.0));
    // The default pacing alone does not count as initialised; the fetch is still open.
    EXPECT_FALSE(VexaABTest::IsInitialized());

    fake->SucceedFetch(
        {{"Difficulty", "3"}, {"LevelsPlayedToShowOffer", "4"}, {"InterstitialAdsDisplayConditions", "60;45;4"}});
    EXPECT_TRUE(VexaABTest::IsInitialized());
    EXPECT_EQ(fake->activateCalls, 1);
    EXPECT_THAT(pacing, ElementsAre("30;30;2", "60;45;4"));
    EXPECT_EQ(VexaABTest::Difficulty(), 3);
    EXPECT_EQ(VexaABTest::LevelsPlayedToShowOffer(), 4);
    EXPECT_EQ(VexaABTest::LevelsPlayedToShowUnlock(), 5);  // not sent: default stays
}

TEST_F(ABTestWithFake, FailedOrCancelledFetchKeepsDefaultsAndStillInitialises) {
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel);
        // Only the A/B state is reset between the two rounds; the fake is kept, and InitABTest
        // asks it for a new dependency check.
        VexaABTest::ResetForTests();
        pacing.clear();
        VexaABTest::InitABTest();
        fake->CompleteDependencyCheck(DependencyStatus::Available);
        cancel ? fake->CancelFetch() : fake->FailFetch();
        EXPECT_TRUE(VexaABTest::IsInitialized());
        // One entry: a fetch without a result does not publish the default pacing a second time.
        EXPECT_THAT(pacing, ElementsAre("30;30;2"));
        EXPECT_EQ(VexaABTest::Difficulty(), 0);
    }
}

TEST_F(ABTestWithFake, NumericKeyHoldingTextReadsAsTheDefault) {
    VexaABTest::InitABTest();
    fake->CompleteDependencyCheck(DependencyStatus::Available);
    // The whole text must be an integer. "2.5" is not cut to 2 but gives the default 5, and an
    // empty text is no zero.
    fake->SucceedFetch({{"Difficulty", "hard"}, {"LevelsPlayedToShowUnlock", "2.5"}, {"LevelsPlayedToShowOffer", ""}});
    EXPECT_EQ(VexaABTest::Difficulty(), 0);
    EXPECT_EQ(VexaABTest::LevelsPlayedToShowUnlock(), 5);
    EXPECT_EQ(VexaABTest::LevelsPlayedToShowOffer(), 2);
}

TEST_F(ABTestWithFake, NegativeRemoteValuesFallBackToTheDefaultsWithOneWarningEach) {
    VexaABTest::InitABTest();
    fake->CompleteDependencyCheck(DependencyStatus::Available);
    fake->SucceedFetch({{"Difficulty", "-1"}, {"LevelsPlayedToShowUnlock", "-5"}, {"LevelsPlayedToShowOffer", "0"}});
    // Starts after the fetch, so the count below covers only warnings raised by reading the
    // values.
    LogCapture log;
    // Two negative keys read three times make six bad reads, but each key warns once, hence the
    // count of 2.
    for (int read = 0; read < 3; ++read) {
        EXPECT_EQ(VexaABTest::Difficulty(), 0);
        EXPECT_EQ(VexaABTest::LevelsPlayedToShowUnlock(), 5);
        EXPECT_EQ(VexaABTest::LevelsPlayedToShowOffer(), 0);  // zero is a pace, not a fault
    }
    EXPECT_EQ(log.Count("is negative"), 2);
    EXPECT_TRUE(log.Contains("Difficulty = -1 is negative; using the default 0"));
}

TEST_F(ABTestWithFake, OnlyWebAddressesAreTakenAsTheSource) {
    EXPECT_FALSE(VexaABTest::SetRemoteConfigUrl("file:///etc/passwd"));
    // A refused address leaves the source as it was, here still empty.
    EXPECT_TRUE(LocalRemoteConfig::SourceUrl().empty());
    EXPECT_TRUE(VexaABTest::SetRemoteConfigUrl("https://config.example.com/littlechores"));
    EXPECT_EQ(LocalRemoteConfig::SourceUrl(), "https://config.example.com/littlechores");
}

// The real local SDK against a loopback service.
struct ABTestOverHttp : ABTestBase {
    void SetUp() override {
        ABTestBase::SetUp();
        // The data path is global to the process, so TearDown has to put the old one back.
        previousData = Application::persistentDataPath();
        // The process id keeps test runs in parallel processes apart; leftovers from an earlier
        // run with the same id are deleted first.
        dir = std::filesystem::temp_directory_path() / ("lc_abtest_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        Application::SetPersistentDataPath(dir);
        RemoteConfigSdk::SetInstance(std::make_shared<LocalRemoteConfig>());
        // The handler reads status, body and retryAfter at request time, so a test may set them
        // after the server has started, but must do so before the fetch goes out.
        server.server.Get("/config", [this](const httplib::Request&, httplib::Response& res) {
            ++requests;
            res.status = status;
            if (!retryAfter.empty()) res.set_header("Retry-After", retryAfter);
            res.set_content(body, "application/json");
        });
        server.Start();
    }
    void TearDown() override {
        // Resets the services and the engine before the directory they were pointed at is deleted.
        ABTestBase::TearDown();
        Application::SetPersistentDataPath(previousData);
        std::filesystem::remove_all(dir);
    }
    // The HTTP answer arrives while frames are pumped, so waiting has to keep the runtime going.
    // False means initialisation did not happen in time.
    bool RunABTest() {
        VexaABTest::InitABTest();
        return PumpUntil(runtime, [] { return VexaABTest::IsInitialized(); });
    }

    Runtime runtime;
    LoopbackServer server;
    int status = 200;
    std::string body;
    std::string retryAfter;
    // Atomic because the server counts on its own thread while the test reads.
    std::atomic<int> requests{0};
    std::filesystem::path previousData, dir;
};

TEST_F(ABTestOverHttp, FetchedValuesChangeDifficultyAndPacing) {
    // JSON numbers and strings are both taken as values. The nested object is dropped alone; its
    // neighbours still count.
    body = R"({"Difficulty": 3, "InterstitialAdsDisplayConditions": "60;45;4", "Extra": {"nested": true}})";
    // The address must be known before RunABTest, since InitABTest leads directly to the fetch.
    VexaABTest::SetRemoteConfigUrl(server.Url("/config"));
    LogCapture log;
    ASSERT_TRUE(RunABTest());
    EXPECT_EQ(VexaABTest::Difficulty(), 3);
    EXPECT_THAT(pacing, ElementsAre("30;30;2", "60;45;4"));
    EXPECT_TRUE(log.Contains("Extra"));  // the object value was skipped with a warning
    EXPECT_FALSE(RemoteConfigSdk::Instance().GetString("Extra").has_value());
}

TEST_F(ABTestOverHttp, UnusableAnswersLeaveTheDefaults) {
    struct Case {
        int status;
        std::string body;
        std::string logged;
    };
    // Three ways to fail: a bad status even though the body is valid JSON, a body that does not
    // parse, and valid JSON whose root is an array.
    const std::vector<Case> cases = {
        {500, "{}", "HTTP status 500"},
        {200, "{not json", "not valid JSON"},
        {200, R"(["Difficulty", 3])", "expected a JSON object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.logged);
        VexaABTest::ResetForTests();
        // A new SDK per round, so nothing fetched or recorded in one case reaches the next.
        RemoteConfigSdk::SetInstance(std::make_shared<LocalRemoteConfig>());
        pacing.clear();
        status = c.status;
        body = c.body;
        VexaABTest::SetRemoteConfigUrl(server.Url("/config"));
        LogCapture log;
        ASSERT_TRUE(RunABTest());
        EXPECT_THAT(pacing, ElementsAre("30;30;2"));
        EXPECT_EQ(VexaABTest::Difficulty(), 0);
        EXPECT_TRUE(log.Contains(c.logged));
    }
}

TEST_F(ABTestOverHttp, UnreachableServiceStillInitialises) {
    // Nothing listens on a closed port, so the connection fails without any HTTP answer.
    VexaABTest::SetRemoteConfigUrl("http://127.0.0.1:" + std::to_string(testing_support::ClosedPort()) + "/config");
    LogCapture log;
    ASSERT_TRUE(RunABTest());
    EXPECT_THAT(pacing, ElementsAre("30;30;2"));
    EXPECT_TRUE(log.Contains("no answer from"));
}

TEST_F(ABTestOverHttp, WithoutAnAddressTheDataDirectoryFileIsRead) {
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the fetch reads it.
    std::ofstream(dir / "remote_config.json") << R"({"LevelsPlayedToShowUnlock": 7})";
    ASSERT_TRUE(RunABTest());
    EXPECT_EQ(VexaABTest::LevelsPlayedToShowUnlock(), 7);
    // With no address set, the server is not contacted.
    EXPECT_EQ(requests.load(), 0);
}

TEST_F(ABTestOverHttp, ThrottledServiceIsNotAskedAgainUntilTheEnd) {
    // Status 429 with Retry-After asks the client to stay away for 120 seconds.
    status = 429;
    retryAfter = "120";
    // Set on the SDK itself, as this test calls Fetch directly and leaves VexaABTest out.
    LocalRemoteConfig::SetSourceUrl(server.Url("/config"));
    auto& sdk = RemoteConfigSdk::Instance();
    std::vector<FetchTask> tasks;
    sdk.Fetch(0, [&](FetchTask t) { tasks.push_back(t); });
    ASSERT_TRUE(PumpUntil(runtime, [&] { return tasks.size() == 1; }));
    EXPECT_TRUE(tasks[0].IsFaulted());
    const ConfigInfo info = sdk.Info();
    EXPECT_EQ(info.lastFetchStatus, LastFetchStatus::Failure);
    EXPECT_EQ(info.lastFetchFailureReason, FetchFailureReason::Throttled);
    // The end should be 120 s after the answer; asking for more than 100 leaves 20 s for a slow
    // run.
    EXPECT_GT(info.throttledEndTime, std::chrono::system_clock::now() + std::chrono::seconds(100));

    sdk.Fetch(0, [&](FetchTask t) { tasks.push_back(t); });
    // Even a fetch that will be refused is pending first and gets its failure later, through the
    // callback.
    EXPECT_EQ(sdk.Info().lastFetchStatus, LastFetchStatus::Pending);
    ASSERT_TRUE(PumpUntil(runtime, [&] { return tasks.size() == 2; }));
    EXPECT_TRUE(tasks[1].IsFaulted());
    // Still one request: the second fetch failed locally, without reaching the server.
    EXPECT_EQ(requests.load(), 1);
}

}  // namespace
