// The game killed at any moment loses nothing it committed: autoplay is
// started on one data folder and SIGKILLed at 100 seeded random moments;
// after each kill the store must open without repair and pass SQLite's own
// check, the level and coins must not have gone back, the unlocked items must
// all still be there, and the event log must read (a torn last line at most).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

// POSIX leaves this declaration to the program. It is handed to posix_spawn so the game inherits
// the test's environment.
extern char** environ;
namespace fs = std::filesystem;

namespace {

// What one look at the store found. The defaults mean failure: a store that cannot be opened or
// checked never reads as "ok".
struct Stored {
    bool opened = false;
    std::string integrity;
    std::map<std::string, std::string> values;
};

// Opens without SQLITE_OPEN_CREATE, so a missing file is an error and not a new empty store. Write
// access lets SQLite finish its own recovery of a journal left by the kill.
Stored ReadStore(const fs::path& db) {
    Stored s;
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and it has to be closed;
        // closing null does nothing.
        sqlite3_close(handle);
        return s;
    }
    s.opened = true;
    sqlite3_stmt* row = nullptr;
    sqlite3_prepare_v2(handle, "PRAGMA integrity_check", -1, &row, nullptr);
    // A sound database answers with the single row "ok". If preparing failed, row is null and
    // integrity stays empty.
    if (row && sqlite3_step(row) == SQLITE_ROW) s.integrity = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
    sqlite3_finalize(row);
    // The first column is taken as the key. Without a settings table the statement is null and
    // values stays empty.
    sqlite3_prepare_v2(handle, "SELECT * FROM settings", -1, &row, nullptr);
    while (row && sqlite3_step(row) == SQLITE_ROW) {
        std::string value;
        // The last column that is not null wins, so a row of key, null and 7 yields "7".
        for (int c = 1; c < sqlite3_column_count(row); ++c)
            if (const auto* text = sqlite3_column_text(row, c)) value = reinterpret_cast<const char*>(text);
        s.values[reinterpret_cast<const char*>(sqlite3_column_text(row, 0))] = value;
    }
    sqlite3_finalize(row);
    sqlite3_close(handle);
    return s;
}

// A missing key counts as 0, while text that does not start with a number makes stoll throw.
long long Number(const Stored& s, const std::string& key) {
    const auto it = s.values.find(key);
    return it == s.values.end() ? 0 : std::stoll(it->second);
}

std::set<int> Unlocked(const Stored& s) {
    std::set<int> items;
    const auto it = s.values.find("SHOP_DATA_KEY");
    if (it == s.values.end()) return items;
    // With exceptions off, bad JSON gives a discarded value that is no array. The set is then
    // empty, and the caller reports items it had seen before as lost.
    const auto json = nlohmann::json::parse(it->second, nullptr, false);
    if (json.is_array())
        for (const auto& i : json)
            if (i.is_number_integer()) items.insert(i.get<int>());
    return items;
}

// Every complete line of the event log parses; only an unfinished last line may not.
std::string EventLogProblem(const fs::path& file) {
    // A log that does not exist yet reads as empty text and so has no problem to report.
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t start = 0, number = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        if (end == std::string::npos) break;  // torn by the kill: a reader drops it
        ++number;
        // A line must parse to an object: broken JSON, a bare number and an empty line are all
        // reported with their line number.
        if (!nlohmann::json::parse(text.substr(start, end - start), nullptr, false).is_object())
            return "line " + std::to_string(number) + " is not an event: " + text.substr(start, end - start);
        start = end + 1;
    }
    return {};
}

pid_t StartGame(const fs::path& data, int seed, const fs::path& output) {
    std::vector<std::string> args{LC_GAME_BINARY, "--headless",  "--autoplay",  "100000", "--seed",
                                  std::to_string(seed), "--data-dir", data.string()};
    // These pointers reach into the strings of args, so args must not change or go out of scope
    // before the spawn.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    // The argument array has to end with a null pointer.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    // Runs after the open action, so stderr joins stdout in the same file. Appending keeps the
    // output of all runs together.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    // Errors come back as the return value and may leave pid undefined, so it is set to -1 again.
    if (posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

TEST(KillAnyMoment, HundredKillsLoseNothingThatWasCommitted) {
    constexpr int kKills = 100;
    // A fixed seed repeats the series of delays, though where a kill lands in the game still
    // depends on the machine's speed.
    constexpr unsigned kSeed = 20261225;
    std::printf("kill test: seed %u, %d kills\n", kSeed, kKills);
    std::mt19937 random(kSeed);
    // Early moments catch the start-up (store opening, first writes), later ones catch play.
    std::uniform_int_distribution<int> moment(20, 1500);

    // The process id keeps test processes running side by side out of each other's folders.
    const fs::path dir = fs::temp_directory_path() / ("lc-kill-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const fs::path data = dir / "data";
    fs::create_directories(data);

    // The highest values seen after any kill so far; a later store must not fall below them.
    long long level = 0, coins = 0;
    std::set<int> unlocked;
    int survived = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        const int ms = moment(random);
        SCOPED_TRACE("kill " + std::to_string(kill) + " after " + std::to_string(ms) + " ms");
        // Every run continues on the same data folder, with a new seed so that play differs.
        const pid_t pid = StartGame(data, kill + 1, dir / "output.txt");
        // Must come before the kill: signalling pid -1 would hit every process this user may
        // signal.
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        ::kill(pid, SIGKILL);
        int status = 0;
        // Waits until the process is really gone, so the store is not read while the game still
        // holds it, and no zombie is left.
        waitpid(pid, &status, 0);

        // Looks for the file that marks a repair, since a repaired store could pass the integrity
        // check and still have lost data.
        for (const auto& entry : fs::directory_iterator(data))
            ASSERT_EQ(entry.path().filename().string().find("settings.db.corrupt"), std::string::npos)
                << "the store needed a repair: " << entry.path();
        if (!fs::exists(data / "settings.db")) continue;  // killed before the store was created
        const Stored stored = ReadStore(data / "settings.db");
        ASSERT_TRUE(stored.opened);
        ASSERT_EQ(stored.integrity, "ok");
        // A level row that vanished reads as 0 and fails against any higher level seen before.
        const long long nowLevel = Number(stored, "GAME_LEVEL"), nowCoins = Number(stored, "GAME_GEM");
        EXPECT_GE(nowLevel, level) << "the level went back";
        // Autoplay never spends: the balance only grows.
        if (stored.values.count("GAME_GEM")) {
            EXPECT_GE(nowCoins, coins) << "coins went back";
        }
        const std::set<int> nowUnlocked = Unlocked(stored);
        // unlocked is the union over all earlier kills, so an item must persist from the first
        // time it was seen.
        for (int item : unlocked) {
            EXPECT_TRUE(nowUnlocked.count(item)) << "item " << item << " is no longer bought";
        }
        const std::string problem = EventLogProblem(data / "events.jsonl");
        ASSERT_TRUE(problem.empty()) << problem;
        // The maximum keeps the bar up after a failure: if 7 drops to 5, a later 6 still fails.
        level = std::max(level, nowLevel);
        if (stored.values.count("GAME_GEM")) coins = std::max(coins, nowCoins);
        unlocked.insert(nowUnlocked.begin(), nowUnlocked.end());
        // Counts only kills that left a store to check, so it can end below kKills.
        ++survived;
    }
    std::printf("kill test: %d kills survived, level %lld and %lld coins reached\n", survived, level, coins);
    EXPECT_GT(level, 0) << "the runs never got past the first level: the kills prove little";
    // Reached only without a fatal failure; otherwise the folder stays behind with the store and
    // the output.
    fs::remove_all(dir);
}

}  // namespace
