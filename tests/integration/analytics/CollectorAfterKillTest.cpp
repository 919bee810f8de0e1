// The game binary sends its events to a loopback collector, is killed with
// SIGKILL while a batch waits for its answer, and the next start sends that
// batch again under its id (the collector drops it) and then only lines the
// collector never acknowledged.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "platform/sdk/analytics/EventsQueue.h"
#include "unit/analytics/TestCollector.h"

// POSIX leaves this declaration to the program; passing it to posix_spawn gives the child this
// process's environment.
extern char** environ;
namespace fs = std::filesystem;
using testing_support::TestCollector;

namespace {

// Starts the game binary with its output going to the log file. Returns the child's pid, or -1
// when the spawn fails; the caller has to reap the child.
pid_t Spawn(const std::vector<std::string>& args, const fs::path& log) {
    std::vector<std::string> all = {LC_GAME_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    // These pointers refer into the strings of all, which must stay unchanged until posix_spawn
    // returns. The list ends with a null pointer, as the call requires.
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Comes after stdout has been opened on the log, so that stderr is duplicated onto the same
    // file.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, all[0].c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

// Kills a child left running by a failed check.
struct ChildGuard {
    pid_t pid = -1;
    ~ChildGuard() {
        // WNOHANG returns 0 only while the child is still running. A child the test has already
        // reaped gives -1, so no signal goes to a pid that may since belong to another process.
        if (pid > 0 && ::waitpid(pid, nullptr, WNOHANG) == 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
};

// Reads the sequence numbers in file order, skipping lines that carry none.
std::vector<std::uint64_t> FileSeqs(const fs::path& file) {
    std::vector<std::uint64_t> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        if (auto seq = engine::EventsQueue::SequenceOf(line)) out.push_back(*seq);
    return out;
}

TEST(CollectorAfterKill, OnlyUnacknowledgedLinesAreSentAgain) {
    const fs::path dir = fs::temp_directory_path() / ("lc-collector-" + std::to_string(::getpid()));
    // Clears what an earlier process with the same pid may have left behind.
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The settings file is rewritten below, so the test works on its own copy of the assets.
    fs::copy(LC_SOURCE_ASSETS, dir / "assets", fs::copy_options::recursive);
    TestCollector collector;
    collector.Start();
    {
        const fs::path settingsFile = dir / "assets" / "VexaSettings.json";
        auto settings = nlohmann::json::parse(std::ifstream(settingsFile));
        settings["AnalyticsCollectorUrl"] = collector.Url();
        settings["AnalyticsCollectorIntervalSeconds"] = 0.1;
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the game starts.
        std::ofstream(settingsFile) << settings.dump();
    }
    // Both sessions share one data directory; that is how the second finds the batch the first
    // left pending.
    const std::vector<std::string> common = {"--headless", "--data-dir", (dir / "data").string(), "--assets",
                                             (dir / "assets").string()};
    auto args = [&](const std::string& levels) {
        auto a = common;
        a.insert(a.end(), {"--autoplay", levels});
        return a;
    };

    // First session: the first batch is acknowledged, the next one is held
    // by the collector until the process is gone.
    collector.SetMode(TestCollector::Mode::StoreThenHold, 1, /*afterRequests=*/1);
    const pid_t first = Spawn(args("50"), dir / "first.txt");
    ASSERT_GT(first, 0);
    ChildGuard firstGuard{first};
    // Polls once per millisecond, for roughly 30 seconds at the least, before giving up.
    for (int i = 0; i < 30000 && !collector.Holding(); ++i) usleep(1000);
    ASSERT_TRUE(collector.Holding()) << "no second batch arrived; see " << (dir / "first.txt");
    ::kill(first, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(first, &status, 0), first);
    // Confirms that the signal ended the game; a normal exit could have saved state that a kill
    // does not.
    ASSERT_TRUE(WIFSIGNALED(status));
    collector.Release();

    const auto killed = collector.Requests();
    // Exactly two: the acknowledged batch and the held one.
    ASSERT_EQ(killed.size(), 2u);
    const auto state = engine::EventsQueue::LoadState(engine::EventsQueue::StatePath(dir / "data"));
    ASSERT_TRUE(state.pending.has_value());
    // The state on disk must already name the held batch as pending, with the acknowledged mark
    // still at the last line of the first batch. If that were written only after the answer, the
    // kill would have lost it.
    EXPECT_EQ(state.pending->id, killed[1].id);
    EXPECT_EQ(state.acked, killed[0].seqs.back());

    // Second session, collector answering.
    const pid_t second = Spawn(args("1"), dir / "second.txt");
    ASSERT_GT(second, 0);
    ChildGuard secondGuard{second};
    ASSERT_EQ(::waitpid(second, &status, 0), second);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "see " << (dir / "second.txt");

    const auto requests = collector.Requests();
    // Two requests from the first session plus at least the repeated one.
    ASSERT_GE(requests.size(), 3u) << "see " << (dir / "second.txt");
    EXPECT_EQ(requests[2].id, killed[1].id);
    EXPECT_EQ(requests[2].seqs, killed[1].seqs);
    // The collector had stored this batch before holding its answer, so it recognises the id the
    // second time.
    EXPECT_TRUE(requests[2].duplicate);
    for (std::size_t i = 3; i < requests.size(); ++i) {
        ASSERT_FALSE(requests[i].seqs.empty());
        EXPECT_GT(requests[i].seqs.front(), killed[1].seqs.back()) << "request " << i << " sent a line again";
    }
    // Every line the collector holds, once, in order, and all that was acknowledged.
    const auto stored = collector.Stored();
    // A set drops repeats, so equal sizes mean that no line was stored twice.
    EXPECT_EQ(std::set<std::uint64_t>(stored.begin(), stored.end()).size(), stored.size());
    EXPECT_TRUE(std::is_sorted(stored.begin(), stored.end()));
    const auto acked = engine::EventsQueue::LoadState(engine::EventsQueue::StatePath(dir / "data")).acked;
    std::vector<std::uint64_t> expected;
    for (auto seq : FileSeqs(dir / "data" / "events.jsonl"))
        if (seq <= acked) expected.push_back(seq);
    // Compares only the first part of the stored list, as long as the acknowledged lines, because
    // the collector may hold later lines whose acknowledgement the game did not record.
    EXPECT_EQ(std::vector<std::uint64_t>(stored.begin(), stored.begin() + static_cast<long>(expected.size())),
              expected);
    fs::remove_all(dir);
}

}  // namespace
