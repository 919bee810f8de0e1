#pragma once
// The persistent key-value store of integers, floats and strings, with the
// semantics of a mobile "preferences" store. One process-wide store is open
// at a time; every setter is committed before it returns.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SettingsStore {
public:
    // Opens (or creates) the store file and makes it the process-wide store.
    // A file that is not a readable store is moved aside (logged) and a fresh
    // one is started. Returns false when the file cannot be written: the store
    // then lives in memory for this run, starting from what the file held when
    // it could still be read. A write that fails later (a full disk) moves the
    // store into memory the same way; both are logged once.
    static bool Open(const std::filesystem::path& file);
    // Open(file) on a worker thread: start-up goes on making the window while
    // sqlite creates or checks the file. Every other call of the store waits
    // for that open to finish first, so nothing reads or writes before it.
    static void OpenInBackground(const std::filesystem::path& file);
    // The store in memory until Open is called (tests, tools).
    static void OpenInMemory();
    static void Close();
    static const std::filesystem::path& Path();

    // A stored value of another kind (or an integer beyond 32 bits) is logged
    // once per key and read as the default.
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    // An integer that must lie in [lo, hi]. A stored value of another kind, or
    // one outside the range, is logged once naming the key and repaired in the
    // store: clamped into the range, or the default when it was no integer.
    static int GetIntInRange(std::string_view key, int defaultValue, int lo, int hi);
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // False while the store lives in memory only (no file, or a file that
    // could not be written).
    static bool IsPersistent();
    // Writes are already committed; kept for callers written against mobile stores.
    static void Save() {}

    class Database;

private:
    static Database& Db();
    static void WaitForBackgroundOpen();
};

}  // namespace engine
