/*
 * Drives the logic of the remote-config debug screen with no UI: a fake SDK is installed as the
 * shared instance, the test decides how it answers, and results are read back from logText and the
 * public flags. Start() only asks for a dependency check, and the defaults are registered once
 * that check is answered with Available. Fetches work the same way: FetchDataAsync logs a line,
 * and the outcome lines follow when the fake answers. The log-limit and screen-split tests need no
 * started logic.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "platform/app/ResetForTests.h"
#include "platform/core/Log.h"
#include "services/abtest/TestRemoteConfigLogic.h"
#include "support/sdk/FakeRemoteConfig.h"

using namespace engine;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

// getline consumes the terminator, so a final newline adds no empty entry: "a\nb\n" gives two
// lines. The line counts asserted below depend on this.
std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

struct TestRemoteConfigLogicTest : ::testing::Test {
    void SetUp() override {
        ResetEngineForTests();
        // The fake goes in before the logic is built, so the logic cannot meet another SDK
        // instance.
        RemoteConfigSdk::SetInstance(fake);
        logic = std::make_unique<TestRemoteConfigLogic>();
    }
    void TearDown() override { ResetEngineForTests(); }
    // Clears the log at the end, so tests that use it count lines from zero without the
    // "configured and ready" line.
    void StartReady() {
        logic->Start();
        fake->CompleteDependencyCheck(DependencyStatus::Available);
        logic->logText.clear();
    }

    std::shared_ptr<FakeRemoteConfig> fake = std::make_shared<FakeRemoteConfig>();
    std::unique_ptr<TestRemoteConfigLogic> logic;
};

TEST_F(TestRemoteConfigLogicTest, StartRegistersTheDefaultOnlyWhenDependenciesAreAvailable) {
    LogCapture log;
    logic->Start();
    // A failed check registers no defaults and leaves the flag false, but the reason reaches both
    // the log and the second label.
    fake->CompleteDependencyCheck(DependencyStatus::UnavailableUpdating);
    EXPECT_FALSE(logic->isRemoteConfigInitialized);
    EXPECT_TRUE(fake->defaultsSet.empty());
    EXPECT_TRUE(log.Contains("UnavailableUpdating"));
    EXPECT_EQ(logic->MissingDependencyLabels()[1], "Current dependency status: UnavailableUpdating");

    // The same object can be started again after a failed check; nothing from the first attempt
    // blocks it.
    logic->Start();
    fake->CompleteDependencyCheck(DependencyStatus::Available);
    EXPECT_TRUE(logic->isRemoteConfigInitialized);
    ASSERT_EQ(fake->defaultsSet.size(), 1u);
    EXPECT_EQ(fake->defaultsSet[0], (RemoteDefaults{{"Difficulty", std::int64_t{0}}}));
    EXPECT_EQ(logic->logText, "RemoteConfig configured and ready!\n");
}

TEST_F(TestRemoteConfigLogicTest, TheThreeActionsInButtonOrder) {
    StartReady();
    const auto controls = TestRemoteConfigLogic::Controls();
    EXPECT_STREQ(controls[0].label, "Display Current Data");
    EXPECT_STREQ(controls[1].label, "Display All Keys");
    EXPECT_STREQ(controls[2].label, "Fetch Remote Data");

    // Runs the actions through their member pointers in array order: data (2 lines), keys (2),
    // fetch (1). The answer adds 2, then data 2 and keys 3, which makes the 12 lines expected
    // below.
    for (const auto& control : controls) (logic.get()->*control.action)();
    fake->SucceedFetch({{"Difficulty", "3"}, {"Pacing", "60;45;4"}});
    logic->DisplayData();
    logic->DisplayAllKeys();

    const auto lines = LinesOf(logic->logText);
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_THAT(std::vector<std::string>(lines.begin(), lines.begin() + 6),
                ElementsAre("Current Data:", "Difficulty: 0", "Current Keys:", "    Difficulty", "Fetching data...",
                            "Fetch completed successfully!"));
    // This line ends in a clock time, so only its beginning can be compared.
    EXPECT_THAT(lines[6], StartsWith("Remote data loaded and ready (last fetch time "));
    EXPECT_THAT(std::vector<std::string>(lines.begin() + 7, lines.end()),
                ElementsAre("Current Data:", "Difficulty: 3", "Current Keys:", "    Difficulty", "    Pacing"));
}

TEST_F(TestRemoteConfigLogicTest, FetchReportFollowsTheTaskAndTheLastFetchStatus) {
    StartReady();
    // Two quick fetches: the first answer still sees the second pending.
    logic->FetchDataAsync();
    logic->FetchDataAsync();
    // Answers one of the two waiting fetches; the other stays open, which is why the status line
    // says pending.
    fake->SucceedFetch({{"Difficulty", "1"}});
    EXPECT_THAT(LinesOf(logic->logText),
                ElementsAre("Fetching data...", "Fetching data...", "Fetch completed successfully!",
                            "Latest Fetch call still pending."));

    struct Case {
        std::function<void()> answer;
        std::string taskLine, statusLine;
    };
    // The task line and the status line come from different sources: a cancelled task has its own
    // first line, yet the last fetch status reports it as a failure for an unknown reason.
    const std::vector<Case> cases = {
        {[&] { fake->FailFetch(); }, "Fetch encountered an error.", "Fetch failed for unknown reason"},
        {[&] { fake->CancelFetch(); }, "Fetch canceled.", "Fetch failed for unknown reason"},
        {[&] { fake->FailFetch(FetchFailureReason::Throttled); }, "Fetch encountered an error.",
         "Fetch throttled until "},
    };
    fake->SetThrottledUntil(std::chrono::system_clock::now() + std::chrono::hours(1));
    // It has to be answered here, or the first case's answer would go to this older fetch instead
    // of its own.
    fake->SucceedFetch({});  // the second of the pair
    for (const auto& c : cases) {
        SCOPED_TRACE(c.taskLine);
        logic->logText.clear();
        logic->FetchDataAsync();
        c.answer();
        const auto lines = LinesOf(logic->logText);
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[1], c.taskLine);
        EXPECT_THAT(lines[2], StartsWith(c.statusLine));
    }
}

TEST_F(TestRemoteConfigLogicTest, LogDropsWholeOldestLinesBeyondTheLimit) {
    for (int i = 0; i < 400; ++i) logic->DebugLog("line " + std::to_string(i) + std::string(50, '.'));
    const std::string& text = logic->logText;
    EXPECT_LE(text.size(), static_cast<size_t>(TestRemoteConfigLogic::kMaxLogSize));
    // The longest line is 8 + 50 + 1 = 59 characters with its newline, so dropping whole lines
    // only until the text fits leaves less than 60 unused.
    EXPECT_GT(text.size(), static_cast<size_t>(TestRemoteConfigLogic::kMaxLogSize) - 60);
    const auto lines = LinesOf(text);
    EXPECT_THAT(lines.front(), StartsWith("line "));  // a whole line, not a tail
    EXPECT_THAT(lines.back(), StartsWith("line 399."));
    // The surviving lines must be an unbroken tail: if 100 remain, the first must be number 300.
    // stoi stops at the dots after the number.
    EXPECT_EQ(std::stoi(lines.front().substr(5)), 400 - static_cast<int>(lines.size()));
    EXPECT_EQ(text.back(), '\n');

    // One line longer than the whole limit cannot be kept at all.
    logic->DebugLog(std::string(TestRemoteConfigLogic::kMaxLogSize + 5, 'x'));
    EXPECT_TRUE(logic->logText.empty());
}

TEST_F(TestRemoteConfigLogicTest, AnswerAfterTheScreenIsGoneIsIgnored) {
    StartReady();
    logic->FetchDataAsync();
    // Destroys the logic while its fetch is still open; the fake lives on and answers it
    // afterwards.
    logic.reset();
    EXPECT_TRUE(fake->SucceedFetch({}));  // must not touch the destroyed logic
}

TEST_F(TestRemoteConfigLogicTest, ScreenSplitsByOrientation) {
    // The longer side is halved: 1920 / 2 = 960 splits the height in portrait and the width in
    // landscape.
    const auto portrait = TestRemoteConfigLogic::SplitScreen(1080, 1920);
    EXPECT_FLOAT_EQ(portrait.controls.y, 960);
    EXPECT_FLOAT_EQ(portrait.controls.height, 960);
    EXPECT_FLOAT_EQ(portrait.log.y, 0);
    EXPECT_FLOAT_EQ(portrait.log.width, 1080);
    const auto landscape = TestRemoteConfigLogic::SplitScreen(1920, 1080);
    EXPECT_FLOAT_EQ(landscape.controls.x, 0);
    EXPECT_FLOAT_EQ(landscape.controls.width, 960);
    EXPECT_FLOAT_EQ(landscape.log.x, 960);
    EXPECT_FLOAT_EQ(landscape.log.height, 1080);
}

}  // namespace
