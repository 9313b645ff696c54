#include "platform/backends/native/SqlitePreferenceStore.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "platform/Log.h"

namespace Tavrik::Engine {

namespace {

namespace fs = std::filesystem;

// Marks a file as ours ("TVRP") and says which layout it has.
constexpr int kApplicationId = 0x54565250;
constexpr int kSchemaVersion = 1;
// Another process holding the file briefly (a second runner starting) is waited for.
constexpr int kBusyTimeoutMs = 2000;

enum Kind : int { kInt = 0, kFloat = 1, kString = 2 };

// What went wrong while opening, which decides what is done with the file.
enum class OpenFailure {
    None,
    Bad,      // not a database, corrupt, or not our layout: move it aside
    Busy,     // another process holds it: leave it alone
    Unusable  // cannot be written here (read-only, disk full, I/O error): leave it alone
};

OpenFailure Classify(int rc) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_SCHEMA:
        case SQLITE_ERROR:
            return OpenFailure::Bad;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return OpenFailure::Busy;
        default:
            return OpenFailure::Unusable;
    }
}

class SqlitePreferenceStore : public PreferenceStore {
  public:
    // Takes an open, checked connection.
    explicit SqlitePreferenceStore(sqlite3* db) : db_(db) {}
    ~SqlitePreferenceStore() override {
        for (sqlite3_stmt* s : {get_, set_, delete_, deleteAll_})
            sqlite3_finalize(s);
        // Closing the last connection folds the write-ahead log back into the file.
        sqlite3_close_v2(db_);
    }
    SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
    SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

    int Prepare() {
        int rc = sqlite3_prepare_v3(db_, "SELECT kind, value FROM prefs WHERE key = ?1", -1,
                                    SQLITE_PREPARE_PERSISTENT, &get_, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_prepare_v3(
                db_, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)", -1,
                SQLITE_PREPARE_PERSISTENT, &set_, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_prepare_v3(db_, "DELETE FROM prefs WHERE key = ?1", -1,
                                    SQLITE_PREPARE_PERSISTENT, &delete_, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_prepare_v3(db_, "DELETE FROM prefs", -1, SQLITE_PREPARE_PERSISTENT,
                                    &deleteAll_, nullptr);
        return rc;
    }

    bool HasKey(const std::string& key) const override { return Look(key).present; }

    int GetInt(const std::string& key, int def) const override {
        const Value& v = Look(key);
        return v.present && v.kind == kInt && v.type == SQLITE_INTEGER ? static_cast<int>(v.i)
                                                                       : def;
    }

    float GetFloat(const std::string& key, float def) const override {
        const Value& v = Look(key);
        if (!v.present || v.kind != kFloat) return def;
        // SQLite keeps NaN as NULL.
        return v.type == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN()
                                     : static_cast<float>(v.d);
    }

    std::string GetString(const std::string& key, const std::string& def) const override {
        const Value& v = Look(key);
        return v.present && v.kind == kString ? v.text : def;
    }

    void SetInt(const std::string& key, int value) override {
        Value v{true, kInt, SQLITE_INTEGER, value, 0, {}};
        Write(key, v, [&](sqlite3_stmt* s) { return sqlite3_bind_int64(s, 3, value); });
    }
    void SetFloat(const std::string& key, float value) override {
        // NaN goes in as NULL, as SQLite stores it.
        Value v{true,
                kFloat,
                std::isnan(value) ? SQLITE_NULL : SQLITE_FLOAT,
                0,
                static_cast<double>(value),
                {}};
        Write(key, v, [&](sqlite3_stmt* s) {
            return sqlite3_bind_double(s, 3, static_cast<double>(value));
        });
    }
    void SetString(const std::string& key, const std::string& value) override {
        Value v{true, kString, SQLITE_TEXT, 0, 0, value};
        Write(key, v, [&](sqlite3_stmt* s) {
            // Bytes as given, embedded NULs included.
            return sqlite3_bind_text64(s, 3, value.data(), value.size(), SQLITE_TRANSIENT,
                                       SQLITE_UTF8);
        });
    }

    void DeleteKey(const std::string& key) override {
        int rc = BindKey(delete_, key);
        if (rc == SQLITE_OK) rc = sqlite3_step(delete_);
        if (Finish(delete_, rc, "delete", &key))
            known_[key] = Value{};
        else
            known_.erase(key);
    }

    void DeleteAll() override {
        Finish(deleteAll_, sqlite3_step(deleteAll_), "delete all keys", nullptr);
        known_.clear();
    }

  private:
    static int BindKey(sqlite3_stmt* s, const std::string& key) {
        return sqlite3_bind_text64(s, 1, key.data(), key.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }

    // A key's value as the file holds it: this process is the store's only writer,
    // so each key is read from the file once and then answered from memory. Writes
    // go to the file at once; one that fails is forgotten, so the next read asks
    // the file again.
    struct Value {
        bool present = false;
        int kind = kInt;
        int type = SQLITE_NULL;  // the value's SQLite type
        int64_t i = 0;
        double d = 0;
        std::string text;
    };

    const Value& Look(const std::string& key) const {
        auto it = known_.find(key);
        if (it != known_.end()) return it->second;
        Value v;
        int rc = BindKey(get_, key);
        if (rc == SQLITE_OK) rc = sqlite3_step(get_);
        if (rc == SQLITE_ROW) {
            v.present = true;
            v.kind = sqlite3_column_int(get_, 0);
            v.type = sqlite3_column_type(get_, 1);
            v.i = sqlite3_column_int64(get_, 1);
            v.d = sqlite3_column_double(get_, 1);
            if (v.kind == kString) {
                const void* p = sqlite3_column_blob(get_, 1);
                int n = sqlite3_column_bytes(get_, 1);
                v.text.assign(p ? static_cast<const char*>(p) : "", static_cast<size_t>(n));
            }
            rc = SQLITE_DONE;
        }
        if (!Finish(get_, rc, "read", &key)) {
            static const Value none;
            return none;  // not kept: the next read tries the file again
        }
        return known_.emplace(key, std::move(v)).first->second;
    }

    // Outside a transaction each statement commits on its own before step returns.
    template <class Bind>
    void Write(const std::string& key, Value v, Bind&& bindValue) {
        int rc = BindKey(set_, key);
        if (rc == SQLITE_OK) rc = sqlite3_bind_int(set_, 2, v.kind);
        if (rc == SQLITE_OK) rc = bindValue(set_);
        if (rc == SQLITE_OK) rc = sqlite3_step(set_);
        if (Finish(set_, rc, "save", &key))
            known_[key] = std::move(v);
        else
            known_.erase(key);
    }

    bool Finish(sqlite3_stmt* s, int rc, const char* what, const std::string* key) const {
        if (rc != SQLITE_DONE)
            LogWarning(std::string("Preference store could not ") + what +
                       (key ? " '" + *key + "'" : std::string()) + ": " + sqlite3_errmsg(db_));
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        return rc == SQLITE_DONE;
    }

    sqlite3* db_;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* set_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    mutable std::unordered_map<std::string, Value> known_;
};

// Runs a statement and collects the first column of every row as text.
int Query(sqlite3* db, const char* sql, std::vector<std::string>* rows = nullptr) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        if (!rows) continue;
        const unsigned char* t = sqlite3_column_text(s, 0);
        rows->emplace_back(t ? reinterpret_cast<const char*>(t) : "");
    }
    sqlite3_finalize(s);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

struct Attempt {
    std::unique_ptr<SqlitePreferenceStore> store;
    OpenFailure failure = OpenFailure::None;
    std::string reason;
    bool created = false;
};

Attempt Fail(sqlite3* db, OpenFailure f, std::string reason) {
    sqlite3_close_v2(db);
    return {nullptr, f, std::move(reason), false};
}

Attempt TryOpen(const std::string& path) {
    sqlite3* db = nullptr;
    int rc =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        std::string why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        return Fail(db, Classify(rc), why);
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    if (sqlite3_db_readonly(db, "main") == 1)
        return Fail(db, OpenFailure::Unusable, "the file is read-only");

    // Only reads until the file is known to be ours: a bad file is moved aside as it was.
    std::vector<std::string> check;
    rc = Query(db, "PRAGMA integrity_check", &check);
    if (rc != SQLITE_OK) return Fail(db, Classify(rc), sqlite3_errmsg(db));
    if (check.empty() || check[0] != "ok")
        return Fail(
            db, OpenFailure::Bad,
            "failed the integrity check: " + (check.empty() ? std::string("no answer") : check[0]));

    std::vector<std::string> appId, version, objects, columns;
    rc = Query(db, "PRAGMA application_id", &appId);
    if (rc == SQLITE_OK) rc = Query(db, "PRAGMA user_version", &version);
    if (rc == SQLITE_OK) rc = Query(db, "SELECT name FROM sqlite_master", &objects);
    if (rc == SQLITE_OK) rc = Query(db, "SELECT name FROM pragma_table_info('prefs')", &columns);
    if (rc != SQLITE_OK) return Fail(db, Classify(rc), sqlite3_errmsg(db));

    bool fresh = objects.empty() && appId == std::vector<std::string>{"0"} &&
                 version == std::vector<std::string>{"0"};
    if (!fresh && (appId != std::vector<std::string>{std::to_string(kApplicationId)} ||
                   version != std::vector<std::string>{std::to_string(kSchemaVersion)} ||
                   columns != std::vector<std::string>{"key", "kind", "value"}))
        return Fail(db, OpenFailure::Bad, "it is not a preference store of this game");

    // With a write-ahead log a commit is one append to the log, written before the
    // statement returns: a killed process keeps every finished write, and a torn one is
    // ignored at the next open. synchronous=NORMAL leaves the disk sync to checkpoints:
    // a power cut may lose the last writes but never damages the file, and a write costs
    // microseconds instead of a sync (the game writes on every coin).
    std::vector<std::string> mode;
    rc = Query(db, "PRAGMA journal_mode=WAL", &mode);
    if (rc != SQLITE_OK) return Fail(db, Classify(rc), sqlite3_errmsg(db));
    if (mode.empty() || mode[0] != "wal")
        return Fail(db, OpenFailure::Unusable, "write-ahead logging is not available");
    rc = Query(db, "PRAGMA synchronous=NORMAL");
    if (rc != SQLITE_OK) return Fail(db, Classify(rc), sqlite3_errmsg(db));

    if (fresh) {
        // A new or empty file: lay it out in one transaction.
        std::string layout =
            "BEGIN IMMEDIATE;"
            "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL,"
            " kind INTEGER NOT NULL CHECK (kind IN (0, 1, 2)), value) WITHOUT ROWID;";
        layout += "PRAGMA application_id=" + std::to_string(kApplicationId) + ";";
        layout += "PRAGMA user_version=" + std::to_string(kSchemaVersion) + ";";
        layout += "COMMIT;";
        rc = sqlite3_exec(db, layout.c_str(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return Fail(db, Classify(rc), sqlite3_errmsg(db));
    }

    auto store = std::make_unique<SqlitePreferenceStore>(db);
    rc = store->Prepare();
    if (rc != SQLITE_OK) {
        // The store owns the connection now and closes it.
        std::string why = sqlite3_errmsg(db);
        store.reset();
        return {nullptr, Classify(rc), why, false};
    }
    return {std::move(store), OpenFailure::None, {}, fresh};
}

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// Moves the file and its log files aside under a name no file has yet.
bool MoveAside(const std::string& path, std::string& movedTo, std::string& error) {
    const char* kSidecars[] = {"", "-wal", "-shm"};
    std::error_code ec;
    std::string base = path + ".bad-" + Timestamp();
    std::string target;
    for (int n = 1;; ++n) {
        target = n == 1 ? base : base + "-" + std::to_string(n);
        bool free = true;
        for (const char* s : kSidecars)
            free = free && !fs::exists(target + s, ec);
        if (free) break;
        if (n > 1000) {
            error = "no free name beside it";
            return false;
        }
    }
    for (const char* s : kSidecars) {
        std::string from = path + s;
        if (!fs::exists(from, ec)) continue;
        fs::rename(from, target + s, ec);
        if (ec) {
            error = ec.message();
            return false;
        }
    }
    movedTo = target;
    return true;
}

}  // namespace

std::string PreferenceStorePath(const std::string& dataDir) {
    return dataDir + "/prefs.sqlite";
}

std::unique_ptr<PreferenceStore> OpenSqlitePreferenceStore(const std::string& path,
                                                           PreferenceStoreOpenResult* result) {
    PreferenceStoreOpenResult local;
    PreferenceStoreOpenResult& r = result ? *result : local;
    r = {};

    Attempt a = TryOpen(path);
    if (a.store) {
        r.outcome = a.created ? PreferenceStoreOpen::Created : PreferenceStoreOpen::Opened;
        return std::move(a.store);
    }

    const std::string memory = "; preferences are kept in memory for this run";
    r.outcome = PreferenceStoreOpen::InMemory;
    std::error_code ec;
    bool exists = fs::is_regular_file(path, ec);
    if (a.failure == OpenFailure::Busy) {
        LogWarning("Preference store " + path + " is in use by another process" + memory);
        return MakeMemoryPreferenceStore();
    }
    if (a.failure != OpenFailure::Bad || !exists) {
        LogWarning("Preference store " + path + " could not be opened (" + a.reason + ")" + memory);
        return MakeMemoryPreferenceStore();
    }

    std::string moveError;
    if (!MoveAside(path, r.movedTo, moveError)) {
        LogWarning("Preference store " + path + " is unusable (" + a.reason +
                   ") and could not be moved aside (" + moveError + ")" + memory);
        return MakeMemoryPreferenceStore();
    }
    Attempt fresh = TryOpen(path);
    if (!fresh.store) {
        LogWarning("Preference store " + path + " is unusable (" + a.reason + "); moved it to " +
                   r.movedTo + ", but a fresh store could not be made (" + fresh.reason + ")" +
                   memory);
        return MakeMemoryPreferenceStore();
    }
    LogWarning("Preference store " + path + " is unusable (" + a.reason + "); moved it to " +
               r.movedTo + " and started a fresh store");
    r.outcome = PreferenceStoreOpen::Recovered;
    return std::move(fresh.store);
}

}  // namespace Tavrik::Engine
