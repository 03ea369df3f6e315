#include "engine/platform/PlayerPrefs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/SmallBlocks.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Files.h"

namespace engine {

namespace {

// The type column; values are kept in the storage class SQLite has for each.
enum class ValueType : int { String = 0, Int = 1, Float = 2 };

enum Statement { Select, Exists, Upsert, Delete, DeleteEvery, StatementCount };

constexpr std::array<const char*, StatementCount> statementSql = {
    "SELECT t, v FROM prefs WHERE k = ?1",
    "SELECT 1 FROM prefs WHERE k = ?1",
    "INSERT INTO prefs(k, t, v) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(k) DO UPDATE SET t = excluded.t, v = excluded.v",
    "DELETE FROM prefs WHERE k = ?1",
    "DELETE FROM prefs",
};

struct Database {
    sqlite3* db = nullptr;
    std::array<sqlite3_stmt*, StatementCount> statements{};
    std::string path;

    Database() = default;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    ~Database() {
        for (sqlite3_stmt* s : statements) sqlite3_finalize(s);
        sqlite3_close(db);
    }
};

std::unique_ptr<Database> current;

// A key's row as last read or written. The file is only ours, so what a write put there is
// known without asking, and the frame code that reads a preference each frame never waits on
// SQLite. Forgotten whenever another database takes the place of `current`.
struct Row {
    bool present = false;
    int type = 0;                   // the type column
    int storage = SQLITE_NULL;      // the value's storage class
    sqlite3_int64 integer = 0;
    double real = 0;
    std::string text;
};
std::unordered_map<std::string, Row> noted;

std::string DefaultPath() {
    return DataFolder::Path() + "/prefs.db";
}

bool IsDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Why a database did not open, and whether the file itself is at fault (rather than a lock
// held by another program or a folder we may not write).
struct OpenError {
    std::string text;
    bool damaged = false;
};

bool Fail(Database& d, int rc, OpenError& error) {
    error.text = sqlite3_errmsg(d.db);
    error.damaged = IsDamage(rc);
    return false;
}

bool Exec(Database& d, const char* sql, OpenError& error) {
    const int rc = sqlite3_exec(d.db, sql, nullptr, nullptr, nullptr);
    return rc == SQLITE_OK || Fail(d, rc, error);
}

// Reads the whole file once: a damaged page shows up here rather than in the middle of play.
// The full check also compares the key index with the rows: a file cut short can keep every
// page readable while the index has lost keys, and a write would then add a second row.
bool IntegrityCheck(Database& d, OpenError& error) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(d.db, "PRAGMA integrity_check(1)", -1, &st, nullptr);
    if (rc != SQLITE_OK) return Fail(d, rc, error);
    rc = sqlite3_step(st);
    bool ok = false;
    if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(st, 0);
        ok = text && std::string(reinterpret_cast<const char*>(text)) == "ok";
        if (!ok) error = {text ? reinterpret_cast<const char*>(text) : "integrity check failed", true};
    } else {
        Fail(d, rc, error);
    }
    sqlite3_finalize(st);
    return ok;
}

// Whether a stored value is one its type column allows: an int within 32 bits, a float (a NaN is
// kept as NULL), a text.
bool Fits(sqlite3_int64 type, sqlite3_value* v) {
    const int storage = sqlite3_value_type(v);
    switch (type) {
        case static_cast<int>(ValueType::Int): {
            if (storage != SQLITE_INTEGER) return false;
            const sqlite3_int64 n = sqlite3_value_int64(v);
            return n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<int32_t>::max();
        }
        case static_cast<int>(ValueType::Float):
            return storage == SQLITE_FLOAT || storage == SQLITE_NULL;
        case static_cast<int>(ValueType::String):
            return storage == SQLITE_TEXT;
        default:
            return false;
    }
}

// Rows a whole file can still hold that no write of ours makes: named once here, they read as
// their defaults until the next write of the key replaces them.
void ReportUnfitRows(Database& d) {
    sqlite3_stmt* rows = nullptr;
    if (sqlite3_prepare_v2(d.db, "SELECT k, t, v FROM prefs ORDER BY rowid", -1, &rows, nullptr) != SQLITE_OK) return;
    std::string keys;
    while (sqlite3_step(rows) == SQLITE_ROW) {
        if (sqlite3_column_type(rows, 1) == SQLITE_INTEGER &&
            Fits(sqlite3_column_int64(rows, 1), sqlite3_column_value(rows, 2)))
            continue;
        const unsigned char* key = sqlite3_column_text(rows, 0);
        keys += (keys.empty() ? "\"" : ", \"") + std::string(key ? reinterpret_cast<const char*>(key) : "") + "\"";
    }
    sqlite3_finalize(rows);
    if (!keys.empty())
        Log::Error("Preference store \"" + d.path + "\": the values of " + keys +
                   " do not fit their types; they read as their defaults");
}

// SQLite's memory comes from the kept blocks: each write takes a few, and a battle writes on hits.
// It can only be set before SQLite's first use, which is here.
// SQLite wants null, not an exception, when memory runs out.
void* SqliteTake(int n) {
    try {
        return SmallBlocks::Take(static_cast<std::size_t>(n));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void* SqliteResize(void* p, int n) {
    if (SmallBlocks::SizeOf(p) >= static_cast<std::size_t>(n)) return p;
    void* q = SqliteTake(n);
    if (!q) return nullptr;  // SQLite keeps the old block
    std::memcpy(q, p, SmallBlocks::SizeOf(p));
    SmallBlocks::Give(p);
    return q;
}

void UseKeptBlocks() {
    static const bool set = [] {
        static const sqlite3_mem_methods methods = {
            &SqliteTake,
            [](void* p) { SmallBlocks::Give(p); },
            &SqliteResize,
            [](void* p) { return static_cast<int>(SmallBlocks::SizeOf(p)); },
            [](int n) { return static_cast<int>(SmallBlocks::RoundUp(static_cast<std::size_t>(n))); },
            [](void*) { return SQLITE_OK; },
            [](void*) {},
            nullptr};
        return sqlite3_config(SQLITE_CONFIG_MALLOC, &methods) == SQLITE_OK;
    }();
    (void)set;
}

std::unique_ptr<Database> TryOpen(const std::string& path, OpenError& error) {
    UseKeptBlocks();
    auto d = std::make_unique<Database>();
    d->path = path;
    if (sqlite3_open_v2(path.c_str(), &d->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        error = {d->db ? sqlite3_errmsg(d->db) : "out of memory", false};
        return nullptr;
    }
    sqlite3_busy_timeout(d->db, 1000);
    // Checked before anything is written, so a file that is moved aside stays as it was found.
    if (!IntegrityCheck(*d, error) ||
        !Exec(*d, "CREATE TABLE IF NOT EXISTS prefs(k TEXT PRIMARY KEY NOT NULL, t INTEGER NOT NULL, v)",
              error))
        return nullptr;
    for (size_t i = 0; i < statementSql.size(); ++i) {
        const int rc = sqlite3_prepare_v3(d->db, statementSql[i], -1, SQLITE_PREPARE_PERSISTENT,
                                          &d->statements[i], nullptr);
        if (rc != SQLITE_OK) {
            Fail(*d, rc, error);
            // A table of another shape: not ours to read, so it counts as damage too.
            if ((rc & 0xff) == SQLITE_ERROR) error.damaged = true;
            return nullptr;
        }
    }
    if (!Exec(*d, "PRAGMA journal_mode=WAL", error) || !Exec(*d, "PRAGMA synchronous=NORMAL", error))
        return nullptr;
    ReportUnfitRows(*d);
    return d;
}

// SQLite files are whole pages; anything else was cut short or grown by something else.
std::optional<std::string> SizeProblem(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || st.st_size == 0) return std::nullopt;
    if (static_cast<unsigned long long>(st.st_size) > kMaxPlayerFileBytes)
        return std::to_string(st.st_size) + " bytes, far more than any preferences";
    unsigned char header[18] = {};
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    const ssize_t n = ::read(fd, header, sizeof header);
    ::close(fd);
    if (n != static_cast<ssize_t>(sizeof header)) return "shorter than its header";
    // Bytes 16-17: the page size, big-endian; 1 stands for 65536.
    const unsigned raw = (static_cast<unsigned>(header[16]) << 8) | header[17];
    const unsigned long long page = raw == 1 ? 65536 : raw;
    if (page < 512 || (page & (page - 1)) != 0) return std::nullopt;  // not a database: the check says so
    if (static_cast<unsigned long long>(st.st_size) % page != 0)
        return "cut short (" + std::to_string(st.st_size) + " bytes is not a whole number of pages)";
    return std::nullopt;
}

// Keeps the damaged file (and its journal) for inspection under a name nothing opens.
void MoveAside(const std::string& path) {
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const std::string from = path + suffix;
        if (FileExists(from)) std::rename(from.c_str(), (path + ".broken" + suffix).c_str());
    }
}

// The rows of the damaged file that still read, in the order they were first written; a key
// found twice (an index that lost it) keeps its first row, the one written before the damage.
int CarryOver(const std::string& brokenPath, Database& into) {
    sqlite3* old = nullptr;
    if (sqlite3_open_v2(brokenPath.c_str(), &old, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(old);
        return 0;
    }
    // The damaged file stays as it was found: closing must not fold its journal in.
    sqlite3_db_config(old, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_stmt* rows = nullptr;
    int carried = 0;
    if (sqlite3_prepare_v2(old, "SELECT k, t, v FROM prefs NOT INDEXED ORDER BY rowid", -1, &rows, nullptr) ==
        SQLITE_OK) {
        sqlite3_exec(into.db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* exists = into.statements[Exists];
        sqlite3_stmt* upsert = into.statements[Upsert];
        while (sqlite3_step(rows) == SQLITE_ROW) {
            if (sqlite3_column_type(rows, 0) != SQLITE_TEXT || sqlite3_column_type(rows, 1) != SQLITE_INTEGER) continue;
            const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(rows, 0));
            const int keyBytes = sqlite3_column_bytes(rows, 0);
            const sqlite3_int64 type = sqlite3_column_int64(rows, 1);
            if (!key || !Fits(type, sqlite3_column_value(rows, 2))) continue;
            sqlite3_bind_text(exists, 1, key, keyBytes, SQLITE_TRANSIENT);
            const bool seen = sqlite3_step(exists) == SQLITE_ROW;
            sqlite3_reset(exists);
            sqlite3_clear_bindings(exists);
            if (seen) continue;
            sqlite3_bind_text(upsert, 1, key, keyBytes, SQLITE_TRANSIENT);
            sqlite3_bind_int64(upsert, 2, type);
            sqlite3_bind_value(upsert, 3, sqlite3_column_value(rows, 2));
            if (sqlite3_step(upsert) == SQLITE_DONE) ++carried;
            sqlite3_reset(upsert);
            sqlite3_clear_bindings(upsert);
        }
        sqlite3_exec(into.db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(rows);
    sqlite3_close(old);
    return carried;
}

// A damaged file goes aside and a fresh one takes its place with what could still be read.
std::unique_ptr<Database> Replace(const std::string& path, const std::string& why, bool salvage, OpenError& error) {
    const std::string broken = path + ".broken";
    MoveAside(path);
    auto fresh = TryOpen(path, error);
    if (!fresh) return nullptr;
    const int carried = salvage ? CarryOver(broken, *fresh) : 0;
    Log::Error("Preference store \"" + path + "\" is damaged (" + why + "); moved to \"" + broken +
               "\", starting a fresh one with the " + std::to_string(carried) + " entries that could be read");
    return fresh;
}

Database* Current() {
    if (current) return current.get();
    const std::string path = DefaultPath();
    OpenError error;
    if (const std::optional<std::string> problem = SizeProblem(path)) {
        struct stat st {};
        const bool huge = ::stat(path.c_str(), &st) == 0 &&
                          static_cast<unsigned long long>(st.st_size) > kMaxPlayerFileBytes;
        current = Replace(path, *problem, !huge, error);
        if (current) return current.get();
    } else {
        current = TryOpen(path, error);
        if (current) return current.get();
        if (error.damaged) {
            current = Replace(path, error.text, true, error);
            if (current) return current.get();
        }
    }
    Log::Error("Preference store \"" + path + "\" cannot be opened (" + error.text +
               "); preferences will not outlive this run");
    current = TryOpen(":memory:", error);
    return current.get();
}

// Runs one cached statement: bind sets its parameters, read sees the row when there is one.
// A database found damaged in the middle of a run is moved aside and the statement runs once
// more on a fresh one, so the write in hand is not lost.
template <typename Bind, typename Read>
bool Run(Statement which, const std::string& key, Bind&& bind, Read&& read) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        Database* d = Current();
        if (!d) return false;
        sqlite3_stmt* st = d->statements[which];
        if (which != DeleteEvery)
            sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        bind(st);
        int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            read(st);
            rc = SQLITE_DONE;
        }
        const std::string message = rc == SQLITE_DONE ? std::string() : sqlite3_errmsg(d->db);
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        if (rc == SQLITE_DONE) return true;
        const std::string path = d->path;
        if (!IsDamage(rc) || path == ":memory:") {
            Log::Error("Preference store \"" + path + "\": " + message + " (key \"" + key + "\")");
            return false;
        }
        current.reset();
        noted.clear();
        OpenError error;
        current = Replace(path, message, true, error);
        if (!current) {
            Log::Error("Preference store \"" + path + "\" cannot be opened (" + error.text +
                       "); preferences will not outlive this run");
            current = TryOpen(":memory:", error);
        }
    }
    return false;
}

void NoBind(sqlite3_stmt*) {}
void NoRead(sqlite3_stmt*) {}

// Writes the key's value and notes its row, whose value the caller then fills in; null when the
// write failed, and the key is read from the file next time.
Row* Write(const std::string& key, ValueType type, int storage, const auto& bindValue) {
    const bool written = Run(
        Upsert, key,
        [&](sqlite3_stmt* st) {
            sqlite3_bind_int(st, 2, static_cast<int>(type));
            bindValue(st);
        },
        NoRead);
    if (!written) {
        noted.erase(key);
        return nullptr;
    }
    Row& row = noted[key];
    row.present = true;
    row.type = static_cast<int>(type);
    row.storage = storage;
    return &row;
}

// The key's row, from the file the first time.
const Row& Lookup(const std::string& key) {
    if (auto it = noted.find(key); it != noted.end()) return it->second;
    Row row;
    const bool read = Run(Select, key, NoBind, [&](sqlite3_stmt* st) {
        row.present = true;
        row.type = sqlite3_column_int(st, 0);
        row.storage = sqlite3_column_type(st, 1);
        if (row.storage == SQLITE_INTEGER) row.integer = sqlite3_column_int64(st, 1);
        if (row.storage == SQLITE_FLOAT) row.real = sqlite3_column_double(st, 1);
        if (row.storage == SQLITE_TEXT) {
            const unsigned char* text = sqlite3_column_text(st, 1);
            row.text.assign(text ? reinterpret_cast<const char*>(text) : "",
                            static_cast<size_t>(sqlite3_column_bytes(st, 1)));
        }
    });
    // A failed query is not an answer: asked again next time.
    if (!read) {
        static const Row none;
        return none;
    }
    return noted[key] = std::move(row);
}

bool Holds(const Row& row, ValueType type) { return row.present && row.type == static_cast<int>(type); }

}  // namespace

bool PlayerPrefs::HasKey(const std::string& key) { return Lookup(key).present; }

void PlayerPrefs::DeleteKey(const std::string& key) {
    if (Run(Delete, key, NoBind, NoRead))
        noted[key] = Row{};
    else
        noted.erase(key);
}

void PlayerPrefs::DeleteAll() {
    Run(DeleteEvery, std::string(), NoBind, NoRead);
    noted.clear();
}

int32_t PlayerPrefs::GetInt(const std::string& key, int32_t defaultValue) {
    const Row& row = Lookup(key);
    if (!Holds(row, ValueType::Int) || row.storage != SQLITE_INTEGER) return defaultValue;
    if (row.integer < std::numeric_limits<int32_t>::min() || row.integer > std::numeric_limits<int32_t>::max())
        return defaultValue;
    return static_cast<int32_t>(row.integer);
}

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
    const Row& row = Lookup(key);
    if (!Holds(row, ValueType::Float)) return defaultValue;
    // SQLite keeps a NaN as NULL.
    if (row.storage == SQLITE_NULL) return std::numeric_limits<float>::quiet_NaN();
    return row.storage == SQLITE_FLOAT ? static_cast<float>(row.real) : defaultValue;
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    const Row& row = Lookup(key);
    return Holds(row, ValueType::String) && row.storage == SQLITE_TEXT ? row.text : defaultValue;
}

void PlayerPrefs::SetInt(const std::string& key, int32_t value) {
    if (Row* row = Write(key, ValueType::Int, SQLITE_INTEGER, [value](sqlite3_stmt* st) { sqlite3_bind_int(st, 3, value); }))
        row->integer = value;
}

void PlayerPrefs::SetFloat(const std::string& key, float value) {
    const double stored = static_cast<double>(value);
    if (Row* row = Write(key, ValueType::Float, std::isnan(stored) ? SQLITE_NULL : SQLITE_FLOAT,
                         [stored](sqlite3_stmt* st) { sqlite3_bind_double(st, 3, stored); }))
        row->real = stored;
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    if (Row* row = Write(key, ValueType::String, SQLITE_TEXT, [&value](sqlite3_stmt* st) {
            sqlite3_bind_text(st, 3, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
        }))
        row->text = value;
}

void PlayerPrefs::Close() {
    current.reset();
    noted.clear();
}

std::string PlayerPrefs::FilePath() {
    return current ? current->path : DefaultPath();
}

}  // namespace engine
