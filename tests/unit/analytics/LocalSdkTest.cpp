#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/sdk/analytics/EventsFile.h"
#include "platform/sdk/analytics/LocalGameAnalytics.h"
#include "platform/sdk/attribution/LocalAttribution.h"

using namespace engine;

namespace {

struct LocalSdkTest : ::testing::Test {
    void SetUp() override {
        previous = Application::persistentDataPath();
        // The process id keeps test processes that run at the same time out of each other's files.
        // The directory is also cleared here, because an interrupted run may have left one behind
        // and appended lines would add to it.
        dir = std::filesystem::temp_directory_path() / ("lc_events_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        Application::SetPersistentDataPath(dir);
    }
    void TearDown() override {
        Application::SetPersistentDataPath(previous);
        std::filesystem::remove_all(dir);
    }
    // Parses the file one line at a time. A line that is not valid JSON throws and so fails the
    // test, while a missing file simply gives an empty list.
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
    // Adding a platform twice gives back the first index, so the entry filled in below is the only
    // one for Android.
    EXPECT_EQ(sdk.settings().AddPlatform(RuntimePlatform::Android), index);
    sdk.settings().platforms[index] = {RuntimePlatform::Android, "gamekey123", "supersecret456", "1.2.3"};
    sdk.settings().infoLogBuild = false;

    // Sent before Initialize, so it must leave no file yet. It turns up later as the second line,
    // after "initialize" and ahead of the events sent afterwards.
    sdk.NewDesignEvent("before_init");
    EXPECT_FALSE(std::filesystem::exists(dir / "events.jsonl"));
    sdk.Initialize();
    sdk.NewProgressionEvent({GAProgressionStatus::Fail, "00007", "", "", 12});
    sdk.NewAdEvent(GAAdAction::Show, GAAdType::Interstitial, "", "");

    const auto lines = Lines();
    // An ASSERT, since the checks below index into the list. The four lines are initialize, the
    // held design event, the progression event and the ad event.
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
        // The length follows from the format: 10 characters of date, the T, 12 of time with
        // milliseconds, and the Z make 24.
        EXPECT_EQ(line["time"].get<std::string>().size(), 24u);  // 2026-05-01T12:34:56.789Z
    }
    // Searching the raw text finds a key in any field of any line, not just in the fields checked
    // above.
    EXPECT_EQ(Raw().find("supersecret456"), std::string::npos);
    EXPECT_EQ(Raw().find("gamekey123"), std::string::npos);
}

TEST_F(LocalSdkTest, AttributionRecordsCallsAndDropsEventsWhileOptedOut) {
    LocalAttribution sdk;
    sdk.TrackEvent("too_early");
    sdk.Init("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
    sdk.Connect();
    sdk.OptOut();
    // Neither this event nor the one before Init leaves a line, and they are not kept for later
    // either: after opting back in, only the event sent from then on is recorded. The opt-out call
    // itself is still written.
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
    // Only the start of the key is searched for, so a shortened key in the file would fail the
    // test too.
    EXPECT_EQ(Raw().find("ABCDEFGHIJ"), std::string::npos);
}

// After initialising, progression events reuse one kept object: a field one
// event has and the next lacks must not linger into the next line.
TEST_F(LocalSdkTest, ProgressionEventsCarryOnlyTheirOwnFields) {
    LocalGameAnalytics sdk;
    sdk.settings().infoLogBuild = true;
    sdk.Initialize();
    // Created after Initialize, so the full comparison of log lines at the end covers just the
    // four events.
    LogCapture log;
    // The first event fills every field and the later ones leave some out, which is what would
    // expose a leftover value. The third has a score of 0, which must be written, unlike a score
    // that is absent.
    const std::vector<GAProgressionEvent> events = {
        {GAProgressionStatus::Fail, "00007", "a", "b", 12},
        {GAProgressionStatus::Start, "00008", "", "", std::nullopt},
        {GAProgressionStatus::Complete, "00008", "", "c", 0},
        {GAProgressionStatus::Start, "", "", "", std::nullopt},
    };
    for (const auto& event : events) sdk.NewProgressionEvent(event);
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), events.size() + 1);  // the initialize line first
    for (size_t i = 0; i < events.size(); ++i) {
        const GAProgressionEvent& e = events[i];
        // The first progression field is expected even when empty, as in the last event. The
        // second and third are left out when empty.
        nlohmann::json expected = {{"status", ToString(e.status)}, {"progression01", e.progression01}};
        if (!e.progression02.empty()) expected["progression02"] = e.progression02;
        if (!e.progression03.empty()) expected["progression03"] = e.progression03;
        if (e.score) expected["score"] = *e.score;
        EXPECT_EQ(lines[i + 1]["kind"], "progression");
        EXPECT_EQ(lines[i + 1]["fields"], expected) << "event " << i;
    }
    EXPECT_EQ(log.Lines(),
              (std::vector<std::string>{
                  "GameAnalytics: progression:fail:00007:a:b:score=12", "GameAnalytics: progression:start:00008",
                  "GameAnalytics: progression:complete:00008:c:score=0", "GameAnalytics: progression:start:"}));
}

// The line is written without building it as json values first: it must be
// byte for byte what dumping that json object gives (the file is read back).
TEST_F(LocalSdkTest, EventLinesAreExactlyTheJsonDumpOfTheEvent) {
    using nlohmann::json;
    struct Case {
        const char* what;
        std::string kind;
        json fields;
    };
    // The control character text is split into two literals because a hex escape would otherwise
    // swallow the "b" after \x01. Its length of 12 is given because it contains a zero byte, where
    // a plain C string would end.
    const std::vector<Case> cases = {
        {"quotes and backslashes", "design", {{"event_id", "say \"hi\" \\ C:\\path /x"}}},
        {"control characters",
         "design",
         {{"text", std::string("a\x01"
                               "b\x1f\n\t\r\b\f\x7f\0z",
                               12)}}},
        {"UTF-8", "design", {{"name", "h\xc3\xa9llo \xe2\x9c\x93 \xf0\x9f\x98\x80"}}},
        {"invalid UTF-8 is replaced", "bad\xff\xfekind", {{"name", "\xff\xfe ok \xe2\x82"}, {"\xc3", 1}}},
        {"numbers",
         "progression",
         {{"int", 0},
          {"neg", -1},
          {"big", INT64_MAX},
          {"small", INT64_MIN},
          {"unsigned", UINT64_MAX},
          {"tenth", 0.1},
          {"huge", 1e300},
          {"tiny", 1e-7},
          {"negzero", -0.0},
          {"whole", 3.0},
          {"nan", std::nan("")}}},
        {"empty values", "", {{"", ""}, {"object", json::object()}, {"array", json::array()}, {"null", nullptr}}},
        {"empty fields", "init", json::object()},
        {"nested and keys out of order",
         "ad",
         {{"zeta", {1, "two", 3.5, true, false, nullptr, {{"b", 1}, {"a", 2}}}}, {"alpha", {{"y", "\""}}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each case without a file, so the raw text holds exactly one line.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        ASSERT_TRUE(EventsFile::Append("game_analytics", c.kind, c.fields));
        std::string written = Raw();
        ASSERT_FALSE(written.empty());
        ASSERT_EQ(written.back(), '\n');
        written.pop_back();
        // With the final newline removed there must be no other, even for the case whose text
        // contains one. A reader that splits on newlines depends on this.
        ASSERT_EQ(written.find('\n'), std::string::npos);
        const json parsed = json::parse(written);
        // The time and sequence number differ from run to run, so both are taken from the written
        // line. Everything else is compared with the input.
        const json line = {
            {"time", parsed.at("time")}, {"sdk", "game_analytics"}, {"kind", c.kind}, {"fields", c.fields}};
        // The json type sorts its keys, but the file puts "seq" first. So that part is built by
        // hand and substr(1) drops the dump's own opening brace: {"seq":5, is followed by
        // "fields":... and the rest. The replace handler matters for the invalid UTF-8 case, where
        // the default dump would throw.
        const std::string expected = R"({"seq":)" + std::to_string(parsed.at("seq").get<std::uint64_t>()) + "," +
                                     line.dump(-1, ' ', false, json::error_handler_t::replace).substr(1);
        EXPECT_EQ(written, expected);
    }
}

// A directory in the file's place cannot be opened for writing whatever the user's permissions, so
// this fails the same way for an administrator. Append must answer with false rather than throw.
TEST_F(LocalSdkTest, UnwritableDataDirectoryIsReportedNotFatal) {
    std::filesystem::create_directories(dir / "events.jsonl");  // a folder where the file should be
    EXPECT_FALSE(EventsFile::Append("app_analytics", "event", {{"name", "x"}}));
}

}  // namespace
