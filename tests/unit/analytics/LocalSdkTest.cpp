#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/app/Application.h"
#include "platform/sdk/analytics/EventsFile.h"
#include "platform/sdk/analytics/LocalGameAnalytics.h"
#include "platform/sdk/attribution/LocalAttribution.h"

using namespace engine;

namespace {

struct LocalSdkTest : ::testing::Test {
    void SetUp() override {
        previous = Application::persistentDataPath();
        dir = std::filesystem::temp_directory_path() / ("lc_events_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        Application::SetPersistentDataPath(dir);
    }
    void TearDown() override {
        Application::SetPersistentDataPath(previous);
        std::filesystem::remove_all(dir);
    }
    std::vector<nlohmann::json> Lines() const {
        std::vector<nlohmann::json> out;
        std::ifstream in(dir / "events.jsonl");
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
        return out;
    }
    std::string Raw() const {
        std::ifstream in(dir / "events.jsonl");
        return {std::istreambuf_iterator<char>(in), {}};
    }

    std::filesystem::path previous, dir;
};

TEST_F(LocalSdkTest, GameAnalyticsHoldsEventsUntilInitialisedAndNeverWritesKeys) {
    LocalGameAnalytics sdk;
    const int index = sdk.settings().AddPlatform(RuntimePlatform::Android);
    EXPECT_EQ(sdk.settings().AddPlatform(RuntimePlatform::Android), index);
    sdk.settings().platforms[index] = {RuntimePlatform::Android, "gamekey123", "supersecret456", "1.2.3"};
    sdk.settings().infoLogBuild = false;

    sdk.NewDesignEvent("before_init");
    EXPECT_FALSE(std::filesystem::exists(dir / "events.jsonl"));
    sdk.Initialize();
    sdk.NewProgressionEvent({GAProgressionStatus::Fail, "00007", "", "", 12});
    sdk.NewAdEvent(GAAdAction::Show, GAAdType::Interstitial, "", "");

    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["kind"], "initialize");
    EXPECT_EQ(lines[0]["fields"]["build"], "1.2.3");
    EXPECT_EQ(lines[1]["kind"], "design");
    EXPECT_EQ(lines[1]["fields"]["event_id"], "before_init");
    EXPECT_EQ(lines[2]["fields"]["status"], "fail");
    EXPECT_EQ(lines[2]["fields"]["progression01"], "00007");
    EXPECT_EQ(lines[2]["fields"]["score"], 12);
    EXPECT_EQ(lines[3]["fields"]["ad_type"], "interstitial");
    for (const auto& line : lines) {
        EXPECT_EQ(line["sdk"], "game_analytics");
        EXPECT_EQ(line["time"].get<std::string>().size(), 24u);  // 2026-05-01T12:34:56.789Z
    }
    EXPECT_EQ(Raw().find("supersecret456"), std::string::npos);
    EXPECT_EQ(Raw().find("gamekey123"), std::string::npos);
}

TEST_F(LocalSdkTest, AttributionRecordsCallsAndDropsEventsWhileOptedOut) {
    LocalAttribution sdk;
    sdk.TrackEvent("too_early");
    sdk.Init("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
    sdk.Connect();
    sdk.OptOut();
    sdk.TrackEvent("hidden");
    sdk.OptIn();
    sdk.TrackEvent("2_games_played");

    std::vector<std::string> kinds;
    for (const auto& line : Lines()) {
        EXPECT_EQ(line["sdk"], "attribution");
        kinds.push_back(line["kind"]);
    }
    EXPECT_EQ(kinds, (std::vector<std::string>{"init", "connect", "opt_out", "opt_in", "event"}));
    EXPECT_EQ(Lines().back()["fields"]["name"], "2_games_played");
    EXPECT_EQ(Raw().find("ABCDEFGHIJ"), std::string::npos);
}

TEST_F(LocalSdkTest, UnwritableDataDirectoryIsReportedNotFatal) {
    std::filesystem::create_directories(dir / "events.jsonl");  // a folder where the file should be
    EXPECT_FALSE(EventsFile::Append("app_analytics", "event", {{"name", "x"}}));
}

}  // namespace
