#include "engine/platform/PlayerPrefs.h"

#include <sqlite3.h>

#include <array>
#include <cstdio>
#include <limits>
#include <memory>

#include "engine/core/Log.h"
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
bool QuickCheck(Database& d, OpenError& error) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(d.db, "PRAGMA quick_check", -1, &st, nullptr);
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

std::unique_ptr<Database> TryOpen(const std::string& path, OpenError& error) {
    auto d = std::make_unique<Database>();
    d->path = path;
    if (sqlite3_open_v2(path.c_str(), &d->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        error = {d->db ? sqlite3_errmsg(d->db) : "out of memory", false};
        return nullptr;
    }
    sqlite3_busy_timeout(d->db, 1000);
    // Checked before anything is written, so a file that is moved aside stays as it was found.
    if (!QuickCheck(*d, error) ||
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
    return d;
}

// Keeps the damaged file (and its journal) for inspection under a name nothing opens.
void MoveAside(const std::string& path) {
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const std::string from = path + suffix;
        if (FileExists(from)) std::rename(from.c_str(), (path + ".broken" + suffix).c_str());
    }
}

Database* Current() {
    if (current) return current.get();
    const std::string path = DefaultPath();
    OpenError error;
    current = TryOpen(path, error);
    if (current) return current.get();
    if (error.damaged) {
        Log::Error("Preference store \"" + path + "\" is damaged (" + error.text + "); moved to \"" + path +
                   ".broken\", starting a fresh one");
        MoveAside(path);
        current = TryOpen(path, error);
        if (current) return current.get();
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
        Log::Error("Preference store \"" + path + "\" is damaged (" + message + "); moved to \"" + path +
                   ".broken\", starting a fresh one");
        current.reset();
        MoveAside(path);
    }
    return false;
}

void NoBind(sqlite3_stmt*) {}
void NoRead(sqlite3_stmt*) {}

void Write(const std::string& key, ValueType type, const auto& bindValue) {
    Run(
        Upsert, key,
        [&](sqlite3_stmt* st) {
            sqlite3_bind_int(st, 2, static_cast<int>(type));
            bindValue(st);
        },
        NoRead);
}

// The row of the key when it holds the given type: calls read with the statement.
template <typename Read>
bool ReadTyped(const std::string& key, ValueType type, Read&& read) {
    bool found = false;
    Run(Select, key, NoBind, [&](sqlite3_stmt* st) {
        if (sqlite3_column_int(st, 0) != static_cast<int>(type)) return;
        found = read(st);
    });
    return found;
}

}  // namespace

bool PlayerPrefs::HasKey(const std::string& key) {
    bool found = false;
    Run(Exists, key, NoBind, [&](sqlite3_stmt*) { found = true; });
    return found;
}

void PlayerPrefs::DeleteKey(const std::string& key) {
    Run(Delete, key, NoBind, NoRead);
}

void PlayerPrefs::DeleteAll() {
    Run(DeleteEvery, std::string(), NoBind, NoRead);
}

int32_t PlayerPrefs::GetInt(const std::string& key, int32_t defaultValue) {
    int32_t value = defaultValue;
    ReadTyped(key, ValueType::Int, [&](sqlite3_stmt* st) {
        if (sqlite3_column_type(st, 1) != SQLITE_INTEGER) return false;
        value = static_cast<int32_t>(sqlite3_column_int64(st, 1));
        return true;
    });
    return value;
}

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
    float value = defaultValue;
    ReadTyped(key, ValueType::Float, [&](sqlite3_stmt* st) {
        const int storage = sqlite3_column_type(st, 1);
        // SQLite keeps a NaN as NULL.
        if (storage == SQLITE_NULL) {
            value = std::numeric_limits<float>::quiet_NaN();
            return true;
        }
        if (storage != SQLITE_FLOAT) return false;
        value = static_cast<float>(sqlite3_column_double(st, 1));
        return true;
    });
    return value;
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    std::string value = defaultValue;
    ReadTyped(key, ValueType::String, [&](sqlite3_stmt* st) {
        if (sqlite3_column_type(st, 1) != SQLITE_TEXT) return false;
        const unsigned char* text = sqlite3_column_text(st, 1);
        value.assign(text ? reinterpret_cast<const char*>(text) : "",
                     static_cast<size_t>(sqlite3_column_bytes(st, 1)));
        return true;
    });
    return value;
}

void PlayerPrefs::SetInt(const std::string& key, int32_t value) {
    Write(key, ValueType::Int, [value](sqlite3_stmt* st) { sqlite3_bind_int(st, 3, value); });
}

void PlayerPrefs::SetFloat(const std::string& key, float value) {
    Write(key, ValueType::Float,
          [value](sqlite3_stmt* st) { sqlite3_bind_double(st, 3, static_cast<double>(value)); });
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    Write(key, ValueType::String, [&value](sqlite3_stmt* st) {
        sqlite3_bind_text(st, 3, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
    });
}

void PlayerPrefs::Close() {
    current.reset();
}

std::string PlayerPrefs::FilePath() {
    return current ? current->path : DefaultPath();
}

}  // namespace engine
