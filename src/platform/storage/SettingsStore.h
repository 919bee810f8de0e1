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
    // one is started. Returns false only when no file could be opened at all;
    // the store then lives in memory for this run.
    static bool Open(const std::filesystem::path& file);
    // The store in memory until Open is called (tests, tools).
    static void OpenInMemory();
    static void Close();
    static const std::filesystem::path& Path();

    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Writes are already committed; kept for callers written against mobile stores.
    static void Save() {}

    class Database;

private:
    static Database& Db();
};

}  // namespace engine
