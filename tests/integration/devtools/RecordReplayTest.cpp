// A recorded session played back ends in the same place: the game binary
// records two autoplayed levels, then replays the recording with no bot, and
// both runs leave the same stored values and the same analytics sequence.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/input/InputRecording.h"

namespace fs = std::filesystem;

namespace {

// Runs the game binary twice through the shell, each time with a data folder of its own, and
// compares what the two runs left on disk. The helpers reduce a settings database to a map and an
// event log to a list of lines, leaving out the values that depend on the clock, so that plain
// equality decides. The recording made by the first run is the only thing handed to the second. A
// separate test checks the format of the recording's event lines in process, without starting the
// game.
std::map<std::string, std::string> StoredValues(const fs::path& db) {
    std::map<std::string, std::string> values;
    sqlite3* handle = nullptr;
    // An unreadable database gives an empty map. Two of those would compare equal, which is why
    // the test first asserts that the recorded map has entries.
    if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return values;
    sqlite3_stmt* row = nullptr;
    sqlite3_prepare_v2(handle, "SELECT * FROM settings", -1, &row, nullptr);
    // A failed prepare leaves row null: the loop is skipped and finalizing null does nothing.
    while (row && sqlite3_step(row) == SQLITE_ROW) {
        std::string value;
        // Column 0 is the key; the others are joined whatever their names, so a row of key, 5 and
        // NULL is stored as "5|null|".
        for (int c = 1; c < sqlite3_column_count(row); ++c) {
            const auto* text = sqlite3_column_text(row, c);
            value += std::string(text ? reinterpret_cast<const char*>(text) : "null") + "|";
        }
        values[reinterpret_cast<const char*>(sqlite3_column_text(row, 0))] = value;
    }
    sqlite3_finalize(row);
    sqlite3_close(handle);
    // The wall-clock moment of the first start differs between any two runs.
    values.erase("RatingPrompt_InstallTime");
    return values;
}

std::vector<std::string> EventsWithoutTimes(const fs::path& file) {
    std::vector<std::string> events;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        // With exceptions switched off a broken line parses to a discarded value, which is not an
        // object and is skipped.
        auto event = nlohmann::json::parse(line, nullptr, false);
        if (!event.is_object()) continue;
        event.erase("time");
        // The library keeps object keys sorted, so equal events give equal text whatever order
        // their fields were written in.
        events.push_back(event.dump());
    }
    return events;
}

// Both output streams go to the log file. The result is the raw status of std::system, which the
// callers only compare with 0.
int RunGame(const std::string& args, const fs::path& log) {
    const std::string command = std::string(LC_GAME_BINARY) + " " + args + " >" + log.string() + " 2>&1";
    return std::system(command.c_str());
}

TEST(RecordReplay, TheReplayEndsWithTheRecordedStoreAndEvents) {
    const fs::path dir = fs::temp_directory_path() / ("lc-replay-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path recording = dir / "session.jsonl";
    ASSERT_EQ(RunGame("--headless --autoplay 2 --seed 5 --record " + recording.string() + " --data-dir " +
                          (dir / "recorded").string(),
                      dir / "record.txt"),
              0);
    // Neither the seed nor the bot is passed again, so equal results have to come from the
    // recording.
    ASSERT_EQ(
        RunGame("--replay " + recording.string() + " --data-dir " + (dir / "replayed").string(), dir / "replay.txt"),
        0);

    const auto recorded = StoredValues(dir / "recorded" / "settings.db");
    ASSERT_FALSE(recorded.empty());
    ASSERT_EQ(recorded.count("GAME_LEVEL"), 1u);
    EXPECT_EQ(StoredValues(dir / "replayed" / "settings.db"), recorded);
    const auto events = EventsWithoutTimes(dir / "recorded" / "events.jsonl");
    // Guards the comparison below against passing on two empty or nearly empty logs.
    EXPECT_GT(events.size(), 4u);
    EXPECT_EQ(EventsWithoutTimes(dir / "replayed" / "events.jsonl"), events);
    // A failed ASSERT returns before this line and so leaves the folder with both logs in place.
    fs::remove_all(dir);
}

TEST(RecordReplay, EventLinesRoundTripAndBrokenLinesAreRefused) {
    using engine::InputEvent;
    // Each event fills only the fields its type needs, yet all are compared, so the defaults have
    // to survive the round trip as well.
    std::vector<InputEvent> events(4);
    events[0] = {InputEvent::Type::PointerDown, 1, {540, 760.5f}};
    events[1].type = InputEvent::Type::KeyDown;
    events[1].key = engine::KeyCode::F5;
    events[2].type = InputEvent::Type::Text;
    events[2].text = "héllo";
    events[3].type = InputEvent::Type::CancelAll;
    for (const auto& e : events) {
        uint64_t frame = 0;
        InputEvent back;
        std::string error;
        ASSERT_TRUE(
            engine::InputRecording::ParseEventLine(engine::InputRecording::EventLine(42, e), frame, back, error))
            << error;
        EXPECT_EQ(frame, 42u);
        EXPECT_EQ(back.type, e.type);
        EXPECT_EQ(back.pointerId, e.pointerId);
        EXPECT_EQ(back.position, e.position);
        EXPECT_EQ(back.key, e.key);
        EXPECT_EQ(back.text, e.text);
    }
    // In order: an empty line, an array, a negative frame that the unsigned counter cannot hold,
    // an unknown type, a pointer event without a position and a key code out of range.
    for (const char* bad :
         {"", "[1]", R"({"frame": -1, "type": "down", "x": 1, "y": 1})", R"({"frame": 3, "type": "wiggle"})",
          R"({"frame": 3, "type": "down"})", R"({"frame": 3, "type": "keydown", "key": 9999})"}) {
        uint64_t frame = 0;
        InputEvent out;
        std::string error;
        EXPECT_FALSE(engine::InputRecording::ParseEventLine(bad, frame, out, error)) << bad;
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
