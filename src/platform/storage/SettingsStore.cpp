#include "platform/storage/SettingsStore.h"

#include <sqlite3.h>

#include <chrono>
#include <mutex>

#include "platform/core/Log.h"

namespace engine {

namespace {
enum Kind { kInt = 0, kFloat = 1, kString = 2 };
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)";
}  // namespace

// One SQLite connection with its prepared statements. Keys and values are
// always bound, never spliced into SQL.
class SettingsStore::Database {
public:
    ~Database() { Close(); }

    bool Open(const std::string& file) {
        Close();
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                            nullptr) != SQLITE_OK) {
            Close();
            return false;
        }
        sqlite3_busy_timeout(db_, 2000);
        // WAL with NORMAL sync: a commit survives a killed process.
        if (!Exec(file == ":memory:" ? "PRAGMA journal_mode=MEMORY" : "PRAGMA journal_mode=WAL") ||
            !Exec("PRAGMA synchronous=NORMAL") || !Exec(kSchema) || !Healthy() || !Prepare()) {
            Close();
            return false;
        }
        return true;
    }

    void Close() {
        for (auto** s : {&get_, &set_, &has_, &del_, &delAll_}) {
            if (*s) sqlite3_finalize(*s);
            *s = nullptr;
        }
        if (db_) sqlite3_close(db_);
        db_ = nullptr;
    }

    bool IsOpen() const { return db_ != nullptr; }

    // Reads a value of the given kind; false when absent or of another kind.
    template <typename Fn>
    bool Read(std::string_view key, Kind kind, Fn&& take) {
        std::lock_guard lock(mutex_);
        if (!get_) return false;
        sqlite3_reset(get_);
        sqlite3_bind_text(get_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        bool found = false;
        if (sqlite3_step(get_) == SQLITE_ROW && sqlite3_column_int(get_, 0) == kind) {
            take(get_, 1);
            found = true;
        }
        sqlite3_reset(get_);
        return found;
    }

    template <typename Bind>
    void Write(std::string_view key, Kind kind, Bind&& bind) {
        std::lock_guard lock(mutex_);
        if (!set_) return;
        sqlite3_reset(set_);
        sqlite3_bind_text(set_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(set_, 2, kind);
        bind(set_, 3);
        if (sqlite3_step(set_) != SQLITE_DONE)
            Log::Error("SettingsStore: could not write '" + std::string(key) + "': " + sqlite3_errmsg(db_));
        sqlite3_reset(set_);
    }

    bool Has(std::string_view key) {
        std::lock_guard lock(mutex_);
        if (!has_) return false;
        sqlite3_reset(has_);
        sqlite3_bind_text(has_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        const bool found = sqlite3_step(has_) == SQLITE_ROW;
        sqlite3_reset(has_);
        return found;
    }

    void Delete(std::string_view key) {
        std::lock_guard lock(mutex_);
        if (!del_) return;
        sqlite3_reset(del_);
        sqlite3_bind_text(del_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_step(del_);
        sqlite3_reset(del_);
    }

    void DeleteAll() {
        std::lock_guard lock(mutex_);
        if (!delAll_) return;
        sqlite3_reset(delAll_);
        sqlite3_step(delAll_);
        sqlite3_reset(delAll_);
    }

private:
    bool Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

    bool Healthy() {
        sqlite3_stmt* check = nullptr;
        if (sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr) != SQLITE_OK) return false;
        bool ok = sqlite3_step(check) == SQLITE_ROW &&
                  std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
        sqlite3_finalize(check);
        return ok;
    }

    bool Prepare() {
        auto prep = [this](const char* sql, sqlite3_stmt** out) {
            return sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr) == SQLITE_OK;
        };
        return prep("SELECT kind, value FROM settings WHERE key = ?1", &get_) &&
               prep("INSERT INTO settings(key, kind, value) VALUES(?1, ?2, ?3) "
                    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                    &set_) &&
               prep("SELECT 1 FROM settings WHERE key = ?1", &has_) &&
               prep("DELETE FROM settings WHERE key = ?1", &del_) && prep("DELETE FROM settings", &delAll_);
    }

    std::mutex mutex_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* set_ = nullptr;
    sqlite3_stmt* has_ = nullptr;
    sqlite3_stmt* del_ = nullptr;
    sqlite3_stmt* delAll_ = nullptr;
};

namespace {
std::filesystem::path& CurrentPath() {
    static std::filesystem::path path;
    return path;
}

void MoveAside(const std::filesystem::path& file) {
    const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    const auto aside = file.string() + ".corrupt-" + std::to_string(stamp);
    std::error_code ec;
    std::filesystem::rename(file, aside, ec);
    for (const char* suffix : {"-wal", "-shm"}) std::filesystem::remove(file.string() + suffix, ec);
    Log::Error("SettingsStore: '" + file.string() + "' is not a readable settings store; moved it to '" + aside +
               "' and started a fresh one");
}
}  // namespace

SettingsStore::Database& SettingsStore::Db() {
    static Database db;
    if (!db.IsOpen()) db.Open(":memory:");
    return db;
}

bool SettingsStore::Open(const std::filesystem::path& file) {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    Database& db = Db();
    if (db.Open(file.string())) {
        CurrentPath() = file;
        return true;
    }
    if (std::filesystem::exists(file, ec)) {
        MoveAside(file);
        if (db.Open(file.string())) {
            CurrentPath() = file;
            return true;
        }
    }
    Log::Error("SettingsStore: cannot open '" + file.string() + "'; settings will not persist in this run");
    db.Open(":memory:");
    CurrentPath().clear();
    return false;
}

void SettingsStore::OpenInMemory() {
    Db().Open(":memory:");
    CurrentPath().clear();
}

void SettingsStore::Close() { OpenInMemory(); }

const std::filesystem::path& SettingsStore::Path() { return CurrentPath(); }

int SettingsStore::GetInt(std::string_view key, int defaultValue) {
    int out = defaultValue;
    Db().Read(key, kInt, [&](sqlite3_stmt* s, int col) { out = static_cast<int>(sqlite3_column_int64(s, col)); });
    return out;
}

float SettingsStore::GetFloat(std::string_view key, float defaultValue) {
    float out = defaultValue;
    Db().Read(key, kFloat, [&](sqlite3_stmt* s, int col) { out = static_cast<float>(sqlite3_column_double(s, col)); });
    return out;
}

std::string SettingsStore::GetString(std::string_view key, std::string_view defaultValue) {
    std::string out(defaultValue);
    Db().Read(key, kString, [&](sqlite3_stmt* s, int col) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
        out.assign(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(s, col)));
    });
    return out;
}

void SettingsStore::SetInt(std::string_view key, int value) {
    Db().Write(key, kInt, [value](sqlite3_stmt* s, int col) { sqlite3_bind_int64(s, col, value); });
}

void SettingsStore::SetFloat(std::string_view key, float value) {
    Db().Write(key, kFloat, [value](sqlite3_stmt* s, int col) { sqlite3_bind_double(s, col, value); });
}

void SettingsStore::SetString(std::string_view key, std::string_view value) {
    Db().Write(key, kString, [value](sqlite3_stmt* s, int col) {
        sqlite3_bind_text(s, col, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    });
}

bool SettingsStore::HasKey(std::string_view key) { return Db().Has(key); }
void SettingsStore::DeleteKey(std::string_view key) { Db().Delete(key); }
void SettingsStore::DeleteAll() { Db().DeleteAll(); }

}  // namespace engine
