// Files that must not grow without bound: the log file and events.jsonl
// keep their newest whole lines under a cap.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/app/Application.h"
#include "platform/app/CappedFile.h"
#include "platform/app/CommandLine.h"
#include "platform/app/LogFile.h"
#include "platform/core/Log.h"
#include "platform/sdk/analytics/EventsFile.h"

namespace fs = std::filesystem;

namespace {

// The fixture gives each test its own temporary directory, so file sizes and contents start from
// nothing. LogFile and EventsFile are set through static calls, so what a test sets there outlasts
// it unless TearDown undoes it.
struct CappedFilesTest : ::testing::Test {
    void SetUp() override {
        // mkdtemp replaces the six X's in place, so the pattern has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/lc-capped-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        // TearDown also runs when a failed ASSERT has ended a test early, so a log still open then
        // is closed before its directory is removed.
        engine::LogFile::Close();
        engine::EventsFile::SetMaxBytes(0);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // getline drops the newline and also returns a last line that has none, so a check of the
    // final newline needs Text instead. A file that can't be opened gives an empty list.
    static std::vector<std::string> Lines(const fs::path& file) {
        std::ifstream in(file);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    static std::string Text(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path dir;
};

}  // namespace

TEST_F(CappedFilesTest, PastTheCapTheOldestLinesGoAtALineBoundary) {
    const fs::path file = dir / "capped.txt";
    // Lines of 10 bytes ("line 0000\n"), a cap of 105 bytes.
    for (int i = 0; i < 200; ++i) {
        char line[16];
        std::snprintf(line, sizeof line, "line %04d\n", i);
        ASSERT_TRUE(engine::CappedFile::Append(file, line, 105));
        // Checked after each append, not just at the end: ten lines make 100 bytes and an eleventh
        // would make 110, so trimming has to begin by i = 10.
        ASSERT_LE(fs::file_size(file), 105u) << i;
    }
    const auto lines = Lines(file);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "line 0199");  // the newest is kept
    for (size_t i = 0; i < lines.size(); ++i) {
        // Nine characters, as getline took the newline; a cut through a line would leave a shorter
        // one in front.
        ASSERT_EQ(lines[i].size(), 9u) << "a cut line: '" << lines[i] << "'";
        if (i > 0) {
            EXPECT_EQ(std::stoi(lines[i].substr(5)), std::stoi(lines[i - 1].substr(5)) + 1);  // in order
        }
    }
    EXPECT_EQ(Text(file).back(), '\n');
    EXPECT_FALSE(fs::exists(dir / "capped.txt.trim"));

    // A line longer than half the cap: older lines make room for it, no fragment stays.
    ASSERT_TRUE(engine::CappedFile::Append(file, std::string(80, 'x') + "\n", 105));
    EXPECT_LE(fs::file_size(file), 105u);
    // The new line takes 81 bytes, 91 with one old line. A second old line would still fit at 101,
    // so this expects the exact result of the trimming, not merely a file under the cap.
    EXPECT_EQ(Lines(file), (std::vector<std::string>{"line 0199", std::string(80, 'x')}));
}

TEST_F(CappedFilesTest, EventsFileIsCapped) {
    const fs::path previous = engine::Application::persistentDataPath();
    engine::Application::SetPersistentDataPath(dir);
    engine::EventsFile::SetMaxBytes(2000);
    // To fit without trimming, the 100 records would have to average 20 bytes or less.
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(engine::EventsFile::Append("test", "event", {{"n", i}}));
    // Put back before the checks, so a failing one below can't leave the path on a directory that
    // TearDown removes.
    engine::Application::SetPersistentDataPath(previous);
    EXPECT_LE(fs::file_size(dir / "events.jsonl"), 2000u);
    const auto lines = Lines(dir / "events.jsonl");
    ASSERT_FALSE(lines.empty());
    for (const auto& line : lines) ASSERT_TRUE(nlohmann::json::accept(line)) << line;  // whole lines only
    EXPECT_EQ(nlohmann::json::parse(lines.back())["fields"]["n"], 99);
}

TEST_F(CappedFilesTest, LogFileKeepsTheChosenLevelAndItsCapAcrossRuns) {
    const fs::path file = dir / engine::LogFile::FileName();
    ASSERT_TRUE(engine::LogFile::Open(file, engine::LogLevel::Warning, 4000));
    engine::Log::Info("an info line");
    engine::Log::Warning("a warning line");
    engine::Log::Error("an error line");
    engine::LogFile::Close();
    engine::Log::Error("after closing");
    EXPECT_EQ(Lines(file), (std::vector<std::string>{"warning: a warning line", "error: an error line"}));

    // A later run appends, and a long one stays under the cap.
    ASSERT_TRUE(engine::LogFile::Open(file, engine::LogLevel::Info, 4000));
    // These lines take 16 to 18 bytes with their newline, 8890 in all, so the cap of 4000 forces
    // trimming and the first run's two lines go.
    for (int i = 0; i < 500; ++i) engine::Log::Info("run two, line " + std::to_string(i));
    engine::LogFile::Close();
    EXPECT_LE(fs::file_size(file), 4000u);
    const auto lines = Lines(file);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "run two, line 499");
    EXPECT_EQ(lines.front().rfind("run two, line ", 0), 0u);  // starts at a whole line

    // A file left over its cap (a bigger cap before) is trimmed when opened.
    std::ofstream(file, std::ios::app) << std::string(9000, 'y') << "\nold tail\n";
    // The temporary stream closed at the end of its statement, so Open finds all 9010 added bytes.
    // The line of y's alone is over the cap, so it goes with everything before it and 9 bytes
    // remain.
    ASSERT_TRUE(engine::LogFile::Open(file, engine::LogLevel::Info, 4000));
    EXPECT_LE(fs::file_size(file), 4000u);
    EXPECT_EQ(Lines(file), (std::vector<std::string>{"old tail"}));
}

TEST_F(CappedFilesTest, LogLevelOnTheCommandLine) {
    const struct {
        const char* text;
        engine::LogLevel level;
    } cases[] = {{"error", engine::LogLevel::Error},
                 {"warning", engine::LogLevel::Warning},
                 {"info", engine::LogLevel::Info},
                 {"debug", engine::LogLevel::Info}};
    for (const auto& c : cases) {
        // Fresh options for each case: with shared ones, "debug" could pass on the Info that
        // "info" had left.
        engine::CommandLineOptions o;
        std::string error;
        ASSERT_TRUE(engine::CommandLine::Parse({"--log-level", c.text}, o, error)) << error;
        EXPECT_EQ(o.logLevel, c.level) << c.text;
    }
    engine::CommandLineOptions o;
    std::string error;
    EXPECT_FALSE(engine::CommandLine::Parse({"--log-level", "loud"}, o, error));
    EXPECT_NE(error.find("--log-level"), std::string::npos);
    EXPECT_FALSE(engine::CommandLine::Parse({"--log-level"}, o, error));
}
