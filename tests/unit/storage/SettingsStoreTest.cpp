#include <gtest/gtest.h>

#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/storage/SettingsStore.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

struct SettingsStoreTest : ::testing::Test {
    void SetUp() override {
        std::random_device rd;
        dir = fs::temp_directory_path() / ("lc-store-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(dir);
        file = dir / "prefs.db";
    }
    void TearDown() override {
        SettingsStore::OpenInMemory();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::vector<fs::path> FilesInDir() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename());
        std::sort(out.begin(), out.end());
        return out;
    }
    fs::path dir;
    fs::path file;
};

std::vector<std::string> ErrorsDuring(const std::function<void()>& fn) {
    std::vector<std::string> lines;
    const int id = Log::AddSink([&](LogLevel level, const std::string& line) {
        if (level == LogLevel::Error) lines.push_back(line);
    });
    fn();
    Log::RemoveSink(id);
    return lines;
}

// Value written for key number i in the crash test: kinds rotate, strings
// vary in length so that some span several pages.
std::string CrashString(int i) {
    return std::string(static_cast<size_t>(i % 50) * 40 + 1, static_cast<char>('a' + i % 26));
}

}  // namespace

TEST_F(SettingsStoreTest, ValuesSurviveReopening) {
    ASSERT_TRUE(SettingsStore::Open(file));
    EXPECT_EQ(SettingsStore::Path(), file);
    SettingsStore::SetInt("coins", 1250);
    SettingsStore::SetInt("negative", -7);
    SettingsStore::SetFloat("volume", 0.25f);
    SettingsStore::SetString("name", "Zoë");
    SettingsStore::SetString("with nul", std::string("a\0b", 3));
    SettingsStore::SetString("", "empty key");
    SettingsStore::SetString("empty value", "");
    SettingsStore::SetInt("changes kind", 1);
    SettingsStore::SetString("changes kind", "now text");
    SettingsStore::SetInt("deleted", 3);
    SettingsStore::DeleteKey("deleted");
    SettingsStore::Close();
    EXPECT_FALSE(SettingsStore::HasKey("coins"));  // closed: back in memory

    ASSERT_TRUE(SettingsStore::Open(file));
    EXPECT_EQ(SettingsStore::GetInt("coins"), 1250);
    EXPECT_EQ(SettingsStore::GetInt("negative"), -7);
    EXPECT_FLOAT_EQ(SettingsStore::GetFloat("volume"), 0.25f);
    EXPECT_EQ(SettingsStore::GetString("name"), "Zoë");
    EXPECT_EQ(SettingsStore::GetString("with nul"), std::string("a\0b", 3));
    EXPECT_EQ(SettingsStore::GetString(""), "empty key");
    EXPECT_TRUE(SettingsStore::HasKey("empty value"));
    EXPECT_EQ(SettingsStore::GetString("empty value", "default"), "");
    EXPECT_EQ(SettingsStore::GetString("changes kind"), "now text");
    EXPECT_FALSE(SettingsStore::HasKey("deleted"));

    SettingsStore::DeleteAll();
    SettingsStore::Close();
    ASSERT_TRUE(SettingsStore::Open(file));
    EXPECT_FALSE(SettingsStore::HasKey("coins"));
    EXPECT_EQ(SettingsStore::GetInt("coins", 9), 9);
}

TEST_F(SettingsStoreTest, TypedReadOfAnotherKindGivesTheDefault) {
    SettingsStore::OpenInMemory();
    SettingsStore::SetInt("i", 5);
    SettingsStore::SetFloat("f", 2.5f);
    SettingsStore::SetString("s", "7");
    EXPECT_FLOAT_EQ(SettingsStore::GetFloat("i", -1.0f), -1.0f);
    EXPECT_EQ(SettingsStore::GetString("i", "d"), "d");
    EXPECT_EQ(SettingsStore::GetInt("f", -1), -1);
    EXPECT_EQ(SettingsStore::GetString("f", "d"), "d");
    EXPECT_EQ(SettingsStore::GetInt("s", -1), -1);  // "7" is text, not a number
    EXPECT_FLOAT_EQ(SettingsStore::GetFloat("s", -1.0f), -1.0f);
    EXPECT_EQ(SettingsStore::GetInt("absent", 42), 42);
    EXPECT_TRUE(SettingsStore::HasKey("f"));
    // Stored as float, still a float when it is not a number.
    SettingsStore::SetFloat("nan", std::nanf(""));
    EXPECT_TRUE(std::isnan(SettingsStore::GetFloat("nan", 1.0f)));
}

TEST_F(SettingsStoreTest, CorruptFileIsMovedAsideAndAFreshStoreStarts) {
    const std::string garbage(5000, '\x5a');
    std::ofstream(file, std::ios::binary) << garbage;

    bool opened = false;
    const auto errors = ErrorsDuring([&] { opened = SettingsStore::Open(file); });
    ASSERT_TRUE(opened);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("is not a readable settings store; moved it to"), std::string::npos) << errors[0];

    // The old bytes are kept beside the fresh store.
    std::vector<fs::path> aside;
    for (const auto& name : FilesInDir())
        if (name.string().starts_with("prefs.db.corrupt-")) aside.push_back(dir / name);
    ASSERT_EQ(aside.size(), 1u);
    std::ifstream in(aside[0], std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), garbage);

    SettingsStore::SetInt("level", 3);
    SettingsStore::Close();
    ASSERT_TRUE(SettingsStore::Open(file));
    EXPECT_EQ(SettingsStore::GetInt("level"), 3);

    // A second casualty does not replace the first.
    SettingsStore::Close();
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        << "still not a database, but longer than a header " << std::string(200, 'x');
    fs::remove(dir / "prefs.db-wal");
    ASSERT_TRUE(SettingsStore::Open(file));
    int corruptCopies = 0;
    for (const auto& name : FilesInDir())
        corruptCopies += name.string().find(".corrupt-") != std::string::npos && !name.string().ends_with("-wal") &&
                         !name.string().ends_with("-shm");
    EXPECT_EQ(corruptCopies, 2);
}

TEST_F(SettingsStoreTest, UnopenablePathKeepsItsContentAndFallsBackToMemory) {
    // Something that is not ours to move: a folder where the file should be.
    fs::create_directories(file / "keep");
    bool opened = true;
    const auto errors = ErrorsDuring([&] { opened = SettingsStore::Open(file); });
    EXPECT_FALSE(opened);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("settings will not persist in this run"), std::string::npos);
    EXPECT_TRUE(fs::is_directory(file / "keep"));
    EXPECT_TRUE(SettingsStore::Path().empty());
    SettingsStore::SetInt("still works", 1);
    EXPECT_EQ(SettingsStore::GetInt("still works"), 1);
}

// A child process writes keys and reports each setter that returned; it is
// killed at an arbitrary moment. Everything it reported must be there, intact.
TEST_F(SettingsStoreTest, KilledWriterLosesNothingItReported) {
    std::mt19937 rng(std::random_device{}());
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        SettingsStore::OpenInMemory();  // the child must not inherit an open file
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const std::string prefix = "r" + std::to_string(round) + "-";
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            if (!SettingsStore::Open(file)) _exit(2);
            for (int i = 0; i < 1000000; ++i) {
                const std::string key = prefix + std::to_string(i);
                switch (i % 3) {
                    case 0:
                        SettingsStore::SetInt(key, i * 7);
                        break;
                    case 1:
                        SettingsStore::SetFloat(key, static_cast<float>(i) * 0.5f);
                        break;
                    default:
                        SettingsStore::SetString(key, CrashString(i));
                        break;
                }
                if (write(fds[1], &i, sizeof i) != sizeof i) _exit(3);
            }
            _exit(0);
        }
        close(fds[1]);
        const int killAfter = std::uniform_int_distribution<int>(10, 300)(rng);
        int last = -1;
        int progress = 0;
        while (last < killAfter && read(fds[0], &progress, sizeof progress) == sizeof progress) last = progress;
        usleep(std::uniform_int_distribution<useconds_t>(0, 3000)(rng));  // land anywhere inside a write
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;
        while (read(fds[0], &progress, sizeof progress) == sizeof progress) last = progress;
        close(fds[0]);
        ASSERT_GE(last, killAfter);

        std::vector<std::string> errors;
        bool opened = false;
        errors = ErrorsDuring([&] { opened = SettingsStore::Open(file); });
        ASSERT_TRUE(opened);
        EXPECT_TRUE(errors.empty()) << errors.front();
        // The key after the last report may or may not have been committed.
        const int upTo = SettingsStore::HasKey(prefix + std::to_string(last + 1)) ? last + 1 : last;
        EXPECT_FALSE(SettingsStore::HasKey(prefix + std::to_string(upTo + 1)));
        for (int i = 0; i <= upTo; ++i) {
            const std::string key = prefix + std::to_string(i);
            ASSERT_TRUE(SettingsStore::HasKey(key)) << key;
            if (i % 3 == 0) {
                ASSERT_EQ(SettingsStore::GetInt(key, -1), i * 7) << key;
            } else if (i % 3 == 1) {
                ASSERT_EQ(SettingsStore::GetFloat(key, -1), static_cast<float>(i) * 0.5f) << key;
            } else {
                ASSERT_EQ(SettingsStore::GetString(key), CrashString(i)) << key;
            }
        }
        // Earlier rounds are still whole too.
        if (round > 0) {
            EXPECT_EQ(SettingsStore::GetInt("r0-0", -1), 0);
        }
    }
}

TEST_F(SettingsStoreTest, RangeCheckedReadsRepairBadValuesOnceAndKeepGoodOnes) {
    SettingsStore::OpenInMemory();
    const struct {
        const char* name;
        std::function<void()> store;
        int expected;  // what the read gives (and what is stored after it)
        bool warns;
    } cases[] = {
        {"absent", [] {}, 2, false},
        {"in range", [] { SettingsStore::SetInt("k", 3); }, 3, false},
        {"lower edge", [] { SettingsStore::SetInt("k", -1); }, -1, false},
        {"below", [] { SettingsStore::SetInt("k", -2); }, -1, true},
        {"above", [] { SettingsStore::SetInt("k", 11); }, 10, true},
        {"text", [] { SettingsStore::SetString("k", "7"); }, 2, true},
        {"empty text", [] { SettingsStore::SetString("k", ""); }, 2, true},
        {"float", [] { SettingsStore::SetFloat("k", 3.0f); }, 2, true},
        {"not a number", [] { SettingsStore::SetFloat("k", std::nanf("")); }, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsStore::DeleteKey("k");
        c.store();
        LogCapture log;
        EXPECT_EQ(SettingsStore::GetIntInRange("k", 2, -1, 10), c.expected);
        EXPECT_EQ(log.Count("'k'"), c.warns ? 1 : 0);
        // The repair is stored: the next read is quiet and the same.
        EXPECT_EQ(SettingsStore::GetIntInRange("k", 2, -1, 10), c.expected);
        EXPECT_EQ(log.Count("'k'"), c.warns ? 1 : 0);
        if (c.warns) {
            EXPECT_EQ(SettingsStore::GetInt("k", 99), c.expected);
        }
    }

    // A plain read cannot know what is sound for the key: it warns once and reads the default.
    SettingsStore::SetString("plain", "12");
    LogCapture log;
    EXPECT_EQ(SettingsStore::GetInt("plain", 4), 4);
    EXPECT_EQ(SettingsStore::GetInt("plain", 4), 4);
    EXPECT_EQ(log.Count("'plain' holds a text, not an integer"), 1);
}

namespace {
// Runs `body` in a child process and gives its exit status (77: the check
// could not be set up here).
int InChild(const std::function<int()>& body) {
    const pid_t pid = fork();
    if (pid == 0) _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The checks of a run on a data folder that takes no writes: one error line
// on the way in or at the first write, what was committed before is read,
// and the run's progress is kept (in memory). Exit codes say which failed.
// `start` opens the store and takes the writes away (77 when it cannot).
int PlayOnUnwritableStore(const std::function<int()>& start) {
    Log::SetConsoleEnabled(false);
    std::vector<std::string> errors;
    Log::AddSink([&](LogLevel level, const std::string& line) {
        if (level == LogLevel::Error) errors.push_back(line);
    });
    if (const int status = start(); status != 0) return status;
    if (SettingsStore::GetInt("level") != 5 || SettingsStore::GetString("items") != "[0,2]") return 1;
    for (int level = 6; level <= 20; ++level) SettingsStore::SetInt("level", level);
    SettingsStore::SetString("items", "[0,2,3]");
    if (SettingsStore::GetInt("level") != 20 || SettingsStore::GetString("items") != "[0,2,3]") return 2;
    if (errors.size() != 1 || errors[0].find("in memory for this run") == std::string::npos) return 3;
    if (SettingsStore::IsPersistent()) return 4;
    return 0;
}
}  // namespace

TEST_F(SettingsStoreTest, FullDiskKeepsTheRunInMemoryAndTheFileAtItsLastCommit) {
    ASSERT_TRUE(SettingsStore::Open(file));
    SettingsStore::SetInt("level", 5);
    SettingsStore::SetString("items", "[0,2]");
    SettingsStore::Close();

    const int status = InChild([&] {
        // A file-size limit of what is there now: every write that grows a
        // file fails as on a full disk.
        signal(SIGXFSZ, SIG_IGN);
        return PlayOnUnwritableStore([&] {
            if (!SettingsStore::Open(file)) return 10;
            rlimit limit{0, 0};
            return setrlimit(RLIMIT_FSIZE, &limit) == 0 ? 0 : 77;
        });
    });
    if (status == 77) GTEST_SKIP() << "cannot limit file sizes here";
    ASSERT_EQ(status, 0);

    ASSERT_TRUE(SettingsStore::Open(file));
    EXPECT_TRUE(SettingsStore::IsPersistent());
    EXPECT_EQ(SettingsStore::GetInt("level"), 5);
    EXPECT_EQ(SettingsStore::GetString("items"), "[0,2]");
    SettingsStore::SetInt("level", 6);
    SettingsStore::Close();
    ASSERT_TRUE(SettingsStore::Open(file));
    EXPECT_EQ(SettingsStore::GetInt("level"), 6);
}

TEST_F(SettingsStoreTest, ReadOnlyFolderReadsTheStoreAndKeepsTheRunInMemory) {
    ASSERT_TRUE(SettingsStore::Open(file));
    SettingsStore::SetInt("level", 5);
    SettingsStore::SetString("items", "[0,2]");
    SettingsStore::Close();

    const int status = InChild([&] {
        if (geteuid() == 0) {
            // Permissions do not stop root: a read-only bind mount in a
            // private mount namespace does.
            if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
                mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
                return 77;
        } else if (chmod(file.c_str(), 0444) != 0 || chmod(dir.c_str(), 0555) != 0) {
            return 77;
        }
        return PlayOnUnwritableStore([&] {
            if (SettingsStore::Open(file)) return 11;  // it must say it cannot write
            return 0;
        });
    });
    chmod(dir.c_str(), 0755);
    chmod(file.c_str(), 0644);
    if (status == 77) GTEST_SKIP() << "cannot make a read-only folder here";
    ASSERT_EQ(status, 0);

    ASSERT_TRUE(SettingsStore::Open(file));
    EXPECT_EQ(SettingsStore::GetInt("level"), 5);
    EXPECT_EQ(SettingsStore::GetString("items"), "[0,2]");
}

// Start-up opens the store on a worker: whatever is asked of the store next
// waits for that open, so it reads the file's values and writes into the file.
TEST_F(SettingsStoreTest, OpenedInTheBackgroundAnsweredOnlyOnceOpen) {
    ASSERT_TRUE(SettingsStore::Open(file));
    SettingsStore::SetInt("coins", 1250);
    SettingsStore::Close();

    SettingsStore::OpenInBackground(file);
    EXPECT_EQ(SettingsStore::GetInt("coins"), 1250);
    EXPECT_EQ(SettingsStore::Path(), file);
    EXPECT_TRUE(SettingsStore::IsPersistent());
    SettingsStore::SetInt("gems", 3);
    SettingsStore::Close();
    ASSERT_TRUE(SettingsStore::Open(file));
    EXPECT_EQ(SettingsStore::GetInt("gems"), 3);
    SettingsStore::Close();

    // A file that is no store: moved aside with the same one error line as Open gives.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << std::string(5000, '\x5a');
    const auto errors = ErrorsDuring([&] {
        SettingsStore::OpenInBackground(file);
        EXPECT_FALSE(SettingsStore::HasKey("coins"));
    });
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("is not a readable settings store; moved it to"), std::string::npos) << errors[0];
    EXPECT_TRUE(SettingsStore::IsPersistent());

    // Opened again before the first open was ever waited for: the later file is the store.
    const fs::path other = dir / "other.db";
    SettingsStore::OpenInBackground(file);
    SettingsStore::OpenInBackground(other);
    EXPECT_EQ(SettingsStore::Path(), other);
}
