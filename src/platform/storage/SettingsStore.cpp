/*
 * Keeps typed key-value settings in one SQLite table behind a single process-wide connection. The
 * static calls wait for a running background open, then reach the shared Database through Db(),
 * whose mutex covers each statement from binding to reset. Open tries the file first, moves a
 * damaged one aside, and otherwise falls back to a copy in memory or an empty memory store. A
 * write that meets a storage failure later moves the content into memory and is repeated there.
 * Reads compare the stored kind with the requested one, so a mismatch gives the default instead of
 * a silent conversion.
 */
#include "platform/storage/SettingsStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <limits>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>

#include "platform/core/Log.h"

namespace engine {

namespace {
// These numbers are written to the kind column of the store, so renumbering them would make
// existing files read as the wrong kind.
enum Kind { kInt = 0, kFloat = 1, kString = 2 };
enum class Found { Absent, Match, OtherKind };
void ForgetWarnings();  // a newly opened store warns afresh

const char* KindName(int kind) {
    switch (kind) {
        case kInt:
            return "an integer";
        case kFloat:
            return "a float";
        case kString:
            return "a text";
        default:
            return "a value of unknown kind";
    }
}

// Failures that say the file can no longer take writes, as opposed to a bad
// statement or a busy lock.
bool IsStorageFailure(int code) {
    // The low byte holds the primary result code; extended codes add detail above it.
    // SQLITE_IOERR_WRITE is 778, and 778 & 0xff is 10, which is SQLITE_IOERR.
    code &= 0xff;
    return code == SQLITE_READONLY || code == SQLITE_FULL || code == SQLITE_IOERR || code == SQLITE_CANTOPEN ||
           code == SQLITE_PERM;
}

// SQLite binds a null pointer as SQL NULL; an empty key or value is still text.
int BindText(sqlite3_stmt* s, int col, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the view need not outlive
    // it.
    return sqlite3_bind_text(s, col, text.data() ? text.data() : "", static_cast<int>(text.size()), SQLITE_TRANSIENT);
}
// The value column has no declared type, so SQLite keeps integers, floats and text as they were
// bound. It also allows NULL, which is how a NaN float is stored.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)";
}  // namespace

// One SQLite connection with its prepared statements. Keys and values are
// always bound, never spliced into SQL.
class SettingsStore::Database {
public:
    static Database& Instance();
    ~Database() { CloseLocked(); }

    enum class OpenResult { Ok, NotAStore, Unavailable };

    OpenResult Open(const std::string& file) {
        std::lock_guard lock(mutex_);
        CloseLocked();
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                            nullptr) != SQLITE_OK) {
            // A failed open can still leave a handle in db_, which has to be closed as well.
            CloseLocked();
            return OpenResult::Unavailable;
        }
        // Another connection's lock is waited on for up to 2000 ms before a statement reports
        // busy.
        sqlite3_busy_timeout(db_, 2000);
        // WAL with NORMAL sync: a commit survives a killed process.
        const bool ok = Exec(file == ":memory:" ? "PRAGMA journal_mode=MEMORY" : "PRAGMA journal_mode=WAL") &&
                        Exec("PRAGMA synchronous=NORMAL") && Exec(kSchema);
        // Only a file that is not a store, or a damaged one, may be moved
        // aside; a locked or unreadable file is somebody's data.
        const Health health = ok ? Check() : Verdict();
        // Ok here means the check passed and all five statements compiled. If the check passed but
        // Prepare fails, the result is Unavailable, so the file stays where it is.
        if (health != Health::Ok || !Prepare()) {
            CloseLocked();
            return health == Health::Damaged ? OpenResult::NotAStore : OpenResult::Unavailable;
        }
        return OpenResult::Ok;
    }

    void Close() {
        std::lock_guard lock(mutex_);
        CloseLocked();
    }

    // Copies the store file into a fresh in-memory store without writing to
    // it: for a file in a folder that cannot be written.
    bool OpenCopyOf(const std::string& file) {
        std::lock_guard lock(mutex_);
        CloseLocked();
        // Plain read-only first (it sees a WAL the last run left); a folder
        // where not even the shared-memory file can be made needs immutable.
        for (const std::string& name : {file, "file:" + file + "?immutable=1"}) {
            sqlite3* source = nullptr;
            // SQLITE_OPEN_URI is what lets the second name, with its file: prefix and immutable
            // parameter, be read as a URI and not as a plain file name.
            const int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
            const bool ok =
                sqlite3_open_v2(name.c_str(), &source, flags, nullptr) == SQLITE_OK && OpenMemoryFromLocked(source);
            // The source can be closed after success too, because by then the backup has copied
            // its pages into the memory store.
            if (source) sqlite3_close(source);
            if (ok) return true;
        }
        CloseLocked();
        return false;
    }

    bool IsOpen() {
        std::lock_guard lock(mutex_);
        return db_ != nullptr;
    }

    // Reads a value of the given kind. `stored` gets the kind found.
    template <typename Fn>
    Found Read(std::string_view key, Kind kind, Fn&& take, int* stored = nullptr) {
        // take runs while this mutex is held, so it must only read the columns of the statement;
        // calling back into the store would deadlock.
        std::lock_guard lock(mutex_);
        if (!get_) return Found::Absent;
        sqlite3_reset(get_);
        BindText(get_, 1, key);
        Found found = Found::Absent;
        if (sqlite3_step(get_) == SQLITE_ROW) {
            const int actual = sqlite3_column_int(get_, 0);
            if (stored) *stored = actual;
            // take is skipped on a mismatch, which leaves the caller's output at its initial
            // value. Asking for an integer where a float is stored gives OtherKind with stored set
            // to 1.
            found = actual == kind ? Found::Match : Found::OtherKind;
            if (found == Found::Match) take(get_, 1);
        }
        // The reset ends the read; a statement left on its row would keep a read transaction open
        // on the file.
        sqlite3_reset(get_);
        return found;
    }

    template <typename Bind>
    void Write(std::string_view key, Kind kind, Bind&& bind) {
        std::lock_guard lock(mutex_);
        // A second pass only after the store moved into memory.
        for (int pass = 0; pass < 2 && set_; ++pass) {
            sqlite3_reset(set_);
            BindText(set_, 1, key);
            sqlite3_bind_int(set_, 2, kind);
            bind(set_, 3);
            const int rc = sqlite3_step(set_);
            sqlite3_reset(set_);
            if (rc == SQLITE_DONE) return;
            // The message is copied now because MoveToMemoryLocked closes the connection that owns
            // it.
            const std::string why = sqlite3_errmsg(db_);
            // On success set_ already belongs to the memory connection, so the next pass repeats
            // the same write there. A busy lock or a bad statement does not qualify: it is logged
            // and the value is dropped. With inMemory_ set there is nowhere further to move.
            if (pass == 0 && !inMemory_ && IsStorageFailure(rc) && MoveToMemoryLocked()) {
                Log::Error("SettingsStore: cannot write the settings file (" + why +
                           "); progress is kept in memory for this run");
                continue;
            }
            Log::Error("SettingsStore: could not write '" + std::string(key) + "': " + why);
            return;
        }
    }

    // True after content was copied out of a file. A store opened as :memory: from the start
    // reports false; IsPersistent recognises that case by the empty path.
    bool InMemory() {
        std::lock_guard lock(mutex_);
        return inMemory_;
    }

    // Looks only for the key, so it is true for a value of any kind, even one that a typed getter
    // would answer with its default.
    bool Has(std::string_view key) {
        std::lock_guard lock(mutex_);
        if (!has_) return false;
        sqlite3_reset(has_);
        BindText(has_, 1, key);
        const bool found = sqlite3_step(has_) == SQLITE_ROW;
        sqlite3_reset(has_);
        return found;
    }

    void Delete(std::string_view key) {
        std::lock_guard lock(mutex_);
        if (!del_) return;
        sqlite3_reset(del_);
        BindText(del_, 1, key);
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
    // A fresh in-memory store holding everything `source` holds.
    bool OpenMemoryFromLocked(sqlite3* source) {
        sqlite3* memory = nullptr;
        if (sqlite3_open_v2(":memory:", &memory, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK) {
            if (memory) sqlite3_close(memory);
            return false;
        }
        sqlite3_backup* copy = sqlite3_backup_init(memory, "main", source, "main");
        // A page count of -1 copies the whole database in one step; SQLITE_DONE is the only result
        // that means the copy is complete.
        const bool copied = copy && sqlite3_backup_step(copy, -1) == SQLITE_DONE;
        if (copy) sqlite3_backup_finish(copy);
        // Exec and Prepare work on db_, so the new connection is put there first and the previous
        // one is restored if either fails. The caller keeps ownership of the previous connection
        // and closes it after success.
        sqlite3* previous = db_;
        db_ = memory;
        // The copy may be of an empty file (no table yet).
        if (!copied || !Exec(kSchema) || !Prepare()) {
            db_ = previous;
            sqlite3_close(memory);
            return false;
        }
        inMemory_ = true;
        return true;
    }

    // The file stopped taking writes: carry on from its content in memory.
    bool MoveToMemoryLocked() {
        sqlite3* file = db_;
        // The old statements must go first: Prepare overwrites the five pointers, and
        // sqlite3_close refuses a connection that still has statements.
        FinalizeLocked();
        if (!OpenMemoryFromLocked(file)) {
            // Without a memory copy, the file connection is put back and its statements compiled
            // again, so reads can go on from the file.
            db_ = file;
            Prepare();
            return false;
        }
        sqlite3_close(file);
        return true;
    }

    // Clearing the pointers matters as much as finalizing: the public operations test them and do
    // nothing while no statement is ready.
    void FinalizeLocked() {
        for (auto** s : {&get_, &set_, &has_, &del_, &delAll_}) {
            if (*s) sqlite3_finalize(*s);
            *s = nullptr;
        }
    }

    void CloseLocked() {
        FinalizeLocked();
        if (db_) sqlite3_close(db_);
        db_ = nullptr;
        inMemory_ = false;
    }

    bool Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

    enum class Health { Ok, Damaged, Unknown };

    Health Check() {
        sqlite3_stmt* check = nullptr;
        if (sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr) != SQLITE_OK) return Verdict();
        const int step = sqlite3_step(check);
        // quick_check gives a single row "ok" for a sound database and rows describing problems
        // otherwise, so the first row decides. The text belongs to the statement and is compared
        // before sqlite3_finalize.
        const auto* text = step == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(check, 0)) : nullptr;
        Health health =
            step == SQLITE_ROW ? (text && std::string_view(text) == "ok" ? Health::Ok : Health::Damaged) : Verdict();
        sqlite3_finalize(check);
        return health;
    }

    // Whether the last failure says the file itself is bad (not merely busy).
    Health Verdict() const {
        // Reads the connection's most recent error, so it must be called before another SQLite
        // call replaces it.
        const int code = sqlite3_errcode(db_) & 0xff;
        return code == SQLITE_NOTADB || code == SQLITE_CORRUPT ? Health::Damaged : Health::Unknown;
    }

    bool Prepare() {
        auto prep = [this](const char* sql, sqlite3_stmt** out) {
            // The persistent flag tells SQLite that the statement will be kept and reused for a
            // long time.
            return sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr) == SQLITE_OK;
        };
        // Column 0 is the kind and column 1 the value, the positions Read relies on. The upsert
        // replaces both together, so SetFloat over an integer key leaves one row with kind 1.
        return prep("SELECT kind, value FROM settings WHERE key = ?1", &get_) &&
               prep(
                   "INSERT INTO settings(key, kind, value) VALUES(?1, ?2, ?3) "
                   "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                   &set_) &&
               prep("SELECT 1 FROM settings WHERE key = ?1", &has_) &&
               prep("DELETE FROM settings WHERE key = ?1", &del_) && prep("DELETE FROM settings", &delAll_);
    }

    // Guards the connection, the statements and inMemory_. It is not recursive: private helpers,
    // including those ending in Locked, expect the caller to hold it, and public methods must not
    // call one another.
    std::mutex mutex_;
    sqlite3* db_ = nullptr;
    bool inMemory_ = false;  // moved from a file into memory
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

// The open OpenInBackground started; the worker itself never waits for it.
struct BackgroundOpen {
    std::mutex mutex;
    std::thread worker;
    std::atomic<bool> pending{false};
    ~BackgroundOpen() {
        if (worker.joinable()) worker.join();
    }
};
BackgroundOpen& Background() {
    static BackgroundOpen open;
    return open;
}
// Set on the worker so that Open, running there, does not wait for its own thread.
thread_local bool onOpenWorker = false;

bool MoveAside(const std::filesystem::path& file) {
    std::error_code ec;
    // A missing path or a directory is left alone, and the caller gets false.
    if (!std::filesystem::is_regular_file(file, ec)) return false;
    const auto stamp =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    // Never overwrite an earlier casualty: it may be the only copy of someone's progress.
    auto aside = file.string() + ".corrupt-" + std::to_string(stamp);
    // Two casualties in the same second get different names: with stamp 100 the first ends in
    // .corrupt-100, the next in .corrupt-100-1.
    for (int n = 1; std::filesystem::exists(aside, ec); ++n)
        aside = file.string() + ".corrupt-" + std::to_string(stamp) + "-" + std::to_string(n);
    std::filesystem::rename(file, aside, ec);
    if (ec) return false;
    // The companions hold state of the moved database. They take its new name plus the same
    // suffix, so they stay paired with it and do not sit beside the fresh store.
    for (const char* suffix : {"-wal", "-shm"}) {
        const auto companion = file.string() + suffix;
        if (std::filesystem::exists(companion, ec)) std::filesystem::rename(companion, aside + suffix, ec);
    }
    Log::Error("SettingsStore: '" + file.string() + "' is not a readable settings store; moved it to '" + aside +
               "' and started a fresh one");
    return true;
}
}  // namespace

void SettingsStore::WaitForBackgroundOpen() {
    BackgroundOpen& open = Background();
    // The atomic makes the usual case, with no open running, cheap. The worker must return here,
    // since joining itself could never finish.
    if (!open.pending.load(std::memory_order_acquire) || onOpenWorker) return;
    std::lock_guard lock(open.mutex);
    // Several threads may arrive together; the mutex lets one join, and the others then find the
    // thread no longer joinable. pending is cleared only after the join, so a thread that sees
    // false also sees the finished open.
    if (open.worker.joinable()) open.worker.join();
    open.pending.store(false, std::memory_order_release);
}

void SettingsStore::OpenInBackground(const std::filesystem::path& file) {
    // An earlier worker has to be joined first, because assigning to a std::thread that is still
    // joinable terminates the process.
    WaitForBackgroundOpen();
    BackgroundOpen& open = Background();
    std::lock_guard lock(open.mutex);
    try {
        open.worker = std::thread([file] {
            onOpenWorker = true;
            Open(file);
        });
        open.pending.store(true, std::memory_order_release);
    } catch (const std::system_error&) {
        // pending is still false, so the wait inside Open returns before it reaches the mutex held
        // here.
        Open(file);  // no thread to be had: open it here
    }
}

SettingsStore::Database& SettingsStore::Db() {
    WaitForBackgroundOpen();
    static Database db;
    // Before the first Open, or after one that left no connection, callers get an empty memory
    // store.
    if (!db.IsOpen()) db.Open(":memory:");
    return db;
}

bool SettingsStore::Open(const std::filesystem::path& file) {
    using Result = Database::OpenResult;
    WaitForBackgroundOpen();
    ForgetWarnings();
    std::error_code ec;
    // A failure to create the folder is not reported here; it shows up when the database open
    // fails.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    Database& db = Db();
    Result result = db.Open(file.string());
    // The failed open has already closed its connection, so the file can be renamed; the second
    // attempt then creates a new store under the original name.
    if (result == Result::NotAStore && MoveAside(file)) result = db.Open(file.string());
    if (result == Result::Ok) {
        CurrentPath() = file;
        return true;
    }
    // Cleared before the fallbacks, so IsPersistent is false even when the old settings could be
    // copied and read.
    CurrentPath().clear();
    if (std::filesystem::is_regular_file(file, ec) && db.OpenCopyOf(file.string())) {
        Log::Error("SettingsStore: cannot write '" + file.string() +
                   "'; its settings are read, and progress is kept in memory for this run");
        return false;
    }
    Log::Error("SettingsStore: cannot open '" + file.string() + "'; settings will not persist in this run");
    db.Open(":memory:");
    return false;
}

void SettingsStore::OpenInMemory() {
    WaitForBackgroundOpen();
    ForgetWarnings();
    Db().Open(":memory:");
    CurrentPath().clear();
}

// Later calls still work, but on an empty store; values held only in memory are lost.
void SettingsStore::Close() { OpenInMemory(); }

// Empty when the store started in memory. It keeps naming the file after a failed write has moved
// the store into memory, so use IsPersistent to learn whether changes reach the disk.
const std::filesystem::path& SettingsStore::Path() {
    WaitForBackgroundOpen();
    return CurrentPath();
}

namespace {
// Generic reads cannot repair (they do not know what is sound for the key),
// so they say it once per key while one store is open.
struct Warned {
    std::mutex mutex;
    std::set<std::string, std::less<>> keys;
};
Warned& WarnedKeys() {
    static Warned warned;
    return warned;
}

void WarnOnce(std::string_view key, const std::string& message) {
    Warned& warned = WarnedKeys();
    {
        std::lock_guard lock(warned.mutex);
        // The key alone decides: a different complaint about the same key stays quiet until
        // ForgetWarnings runs on the next open.
        if (!warned.keys.emplace(key).second) return;
    }
    Log::Warning("SettingsStore: '" + std::string(key) + "' " + message);
}

void ForgetWarnings() {
    Warned& warned = WarnedKeys();
    std::lock_guard lock(warned.mutex);
    warned.keys.clear();
}

Found ReadInt64(std::string_view key, std::int64_t& out, int& stored) {
    return SettingsStore::Database::Instance().Read(
        key, kInt, [&](sqlite3_stmt* s, int col) { out = sqlite3_column_int64(s, col); }, &stored);
}
}  // namespace

// Gives the file-local helpers a way to the store; Db() is private, but a nested class may call
// it.
SettingsStore::Database& SettingsStore::Database::Instance() { return SettingsStore::Db(); }

int SettingsStore::GetInt(std::string_view key, int defaultValue) {
    std::int64_t raw = 0;
    int stored = kInt;
    switch (ReadInt64(key, raw, stored)) {
        case Found::Absent:
            return defaultValue;
        case Found::OtherKind:
            WarnOnce(key, std::string("holds ") + KindName(stored) + ", not an integer; read as " +
                              std::to_string(defaultValue));
            return defaultValue;
        case Found::Match:
            break;
    }
    // SetInt takes only an int, but the column holds 64 bits, so a wider number can be in the
    // file. The stored value is left unchanged.
    if (raw < std::numeric_limits<int>::min() || raw > std::numeric_limits<int>::max()) {
        WarnOnce(key, "= " + std::to_string(raw) + " does not fit 32 bits; read as " + std::to_string(defaultValue));
        return defaultValue;
    }
    return static_cast<int>(raw);
}

int SettingsStore::GetIntInRange(std::string_view key, int defaultValue, int lo, int hi) {
    std::int64_t raw = 0;
    int stored = kInt;
    switch (ReadInt64(key, raw, stored)) {
        case Found::Absent:
            return defaultValue;
        case Found::OtherKind:
            Log::Warning("SettingsStore: '" + std::string(key) + "' holds " + KindName(stored) +
                         ", not an integer; repaired to " + std::to_string(defaultValue));
            // The default is stored without clamping, so it should itself lie in [lo, hi];
            // otherwise the next read would repair it again.
            SetInt(key, defaultValue);
            return defaultValue;
        case Found::Match:
            break;
    }
    if (raw >= lo && raw <= hi) return static_cast<int>(raw);
    // Clamping happens in 64 bits before the cast, so a huge value cannot wrap: with [0, 10],
    // 5000000000 becomes 10 and -3 becomes 0. lo must not exceed hi, as std::clamp requires.
    const int fixed = static_cast<int>(std::clamp<std::int64_t>(raw, lo, hi));
    Log::Warning("SettingsStore: '" + std::string(key) + "' = " + std::to_string(raw) + " is outside [" +
                 std::to_string(lo) + ", " + std::to_string(hi) + "]; repaired to " + std::to_string(fixed));
    SetInt(key, fixed);
    return fixed;
}

float SettingsStore::GetFloat(std::string_view key, float defaultValue) {
    float out = defaultValue;
    int stored = kFloat;
    const Found found = Db().Read(
        key, kFloat,
        [&](sqlite3_stmt* s, int col) {
            // SQLite keeps a NaN as NULL.
            out = sqlite3_column_type(s, col) == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN()
                                                             : static_cast<float>(sqlite3_column_double(s, col));
        },
        &stored);
    if (found == Found::OtherKind)
        WarnOnce(key, std::string("holds ") + KindName(stored) + ", not a float; read as the default");
    return out;
}

std::string SettingsStore::GetString(std::string_view key, std::string_view defaultValue) {
    std::string out(defaultValue);
    int stored = kString;
    const Found found = Db().Read(
        key, kString,
        [&](sqlite3_stmt* s, int col) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
            // The byte count, not a terminator, sets the length, so text with embedded zero bytes
            // comes back whole.
            out.assign(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(s, col)));
        },
        &stored);
    if (found == Found::OtherKind)
        WarnOnce(key, std::string("holds ") + KindName(stored) + ", not a text; read as the default");
    return out;
}

void SettingsStore::SetInt(std::string_view key, int value) {
    Db().Write(key, kInt, [value](sqlite3_stmt* s, int col) { sqlite3_bind_int64(s, col, value); });
}

void SettingsStore::SetFloat(std::string_view key, float value) {
    Db().Write(key, kFloat, [value](sqlite3_stmt* s, int col) { sqlite3_bind_double(s, col, value); });
}

void SettingsStore::SetString(std::string_view key, std::string_view value) {
    Db().Write(key, kString, [value](sqlite3_stmt* s, int col) { BindText(s, col, value); });
}

bool SettingsStore::HasKey(std::string_view key) { return Db().Has(key); }
void SettingsStore::DeleteKey(std::string_view key) { Db().Delete(key); }
void SettingsStore::DeleteAll() { Db().DeleteAll(); }
bool SettingsStore::IsPersistent() {
    WaitForBackgroundOpen();
    // Both tests are needed: the path is empty when no file was opened for writing, while InMemory
    // catches a file that stopped taking writes later.
    return !CurrentPath().empty() && !Db().InMemory();
}

}  // namespace engine
