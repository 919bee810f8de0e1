#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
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
std::string CrashString(int i) { return std::string(static_cast<size_t>(i % 50) * 40 + 1, static_cast<char>('a' + i % 26)); }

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
    std::ofstream(file, std::ios::binary | std::ios::trunc) << "still not a database, but longer than a header "
                                                             << std::string(200, 'x');
    fs::remove(dir / "prefs.db-wal");
    ASSERT_TRUE(SettingsStore::Open(file));
    int corruptCopies = 0;
    for (const auto& name : FilesInDir()) corruptCopies += name.string().find(".corrupt-") != std::string::npos &&
                                                           !name.string().ends_with("-wal") &&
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
                    case 0: SettingsStore::SetInt(key, i * 7); break;
                    case 1: SettingsStore::SetFloat(key, static_cast<float>(i) * 0.5f); break;
                    default: SettingsStore::SetString(key, CrashString(i)); break;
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
