#include "platform/backends/native/SqlitePreferenceStore.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/Log.h"

namespace Tavrik::Engine {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Marks a file as ours ("TVRP") and says which layout it has.
constexpr int kApplicationId = 0x54565250;
constexpr int kSchemaVersion = 1;
// Another process holding the file briefly is waited for.
constexpr int kBusyTimeoutMs = 2000;
// The write-ahead log is folded back into the file every 64 pages (256 KiB) and cut
// back to 64 KiB after that, so it never takes much of a small disk.
constexpr int kAutoCheckpointPages = 64;
constexpr int kJournalSizeLimit = 64 * 1024;
// While the file cannot be written, writes try it again at most this often (a
// Flush always tries).
constexpr auto kRetryInterval = std::chrono::seconds(1);

enum Kind : int { kInt = 0, kFloat = 1, kString = 2 };

struct Value {
    int kind = kInt;
    int type = SQLITE_NULL;  // the value's SQLite type
    int64_t i = 0;
    double d = 0;
    std::string text;
};
using Values = std::unordered_map<std::string, Value>;

// What went wrong while opening, which decides what is done with the file.
enum class OpenFailure {
    None,
    Bad,    // its content is proven damaged or not ours: move it aside
    Newer,  // our store, from a newer version of the game: leave it alone, never write it
    Other   // anything else (descriptors, permissions, disk, busy): leave it alone, retry
};

// Only the file's own content condemns it.
OpenFailure Classify(int rc) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            return OpenFailure::Bad;
        default:
            return OpenFailure::Other;
    }
}

std::string Errno(int e) {
    return std::strerror(e);
}

// What keeps an existing path from being a plain file SQLite can use (a folder, a
// device, a link to nothing or to something that is not a file); empty when it is one
// or does not exist.
std::string NotAFile(const std::string& f) {
    struct stat st {};
    if (lstat(f.c_str(), &st) != 0) return {};
    if (S_ISLNK(st.st_mode)) {
        struct stat target {};
        if (stat(f.c_str(), &target) != 0) return f + " is a link to nothing";
        if (!S_ISREG(target.st_mode)) return f + " is a link to something that is not a file";
        return {};
    }
    if (S_ISDIR(st.st_mode)) return f + " is a folder, not a file";
    if (!S_ISREG(st.st_mode)) return f + " is not a regular file";
    return {};
}

// A log or shared-memory file beside the store that is not a plain file (a folder,
// a link to a device) makes SQLite fail at some later step with a misleading message.
std::string SidecarProblem(const std::string& path) {
    for (const char* suffix : {"-wal", "-shm"})
        if (std::string problem = NotAFile(path + suffix); !problem.empty()) return problem;
    return {};
}

// SQLite names the symptom ("attempt to write a readonly database", "unable to open
// database file"); the files themselves usually show the cause.
std::string RealCause(const std::string& path, sqlite3* db, int rc) {
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::string f = path + suffix;
        struct stat st {};
        if (lstat(f.c_str(), &st) != 0) continue;
        if (std::string problem = NotAFile(f); !problem.empty()) return problem;
        if (access(f.c_str(), R_OK | W_OK) != 0)
            return f + " cannot be written (" + Errno(errno) + ")";
    }
    std::string dir = fs::path(path).parent_path().string();
    if (dir.empty()) dir = ".";
    if (access(dir.c_str(), W_OK | X_OK) != 0)
        return "the folder " + dir + " cannot be written (" + Errno(errno) + ")";
    std::string why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    int sys = db ? sqlite3_system_errno(db) : 0;
    if (sys != 0) why += " (" + Errno(sys) + ")";
    return why;
}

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

// Every row of the prefs table.
int ReadAllRows(sqlite3* db, Values& out) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &s, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        const void* k = sqlite3_column_blob(s, 0);
        std::string key(k ? static_cast<const char*>(k) : "",
                        static_cast<size_t>(sqlite3_column_bytes(s, 0)));
        Value v;
        v.kind = sqlite3_column_int(s, 1);
        v.type = sqlite3_column_type(s, 2);
        v.i = sqlite3_column_int64(s, 2);
        v.d = sqlite3_column_double(s, 2);
        if (v.kind == kString) {
            const void* p = sqlite3_column_blob(s, 2);
            v.text.assign(p ? static_cast<const char*>(p) : "",
                          static_cast<size_t>(sqlite3_column_bytes(s, 2)));
        }
        out[key] = std::move(v);
    }
    sqlite3_finalize(s);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

struct Attempt {
    sqlite3* db = nullptr;  // open, checked, ours (read-write unless asked otherwise)
    Values values;
    OpenFailure failure = OpenFailure::None;
    std::string reason;
    bool created = false;
};

Attempt Fail(sqlite3* db, OpenFailure f, std::string reason) {
    sqlite3_close_v2(db);
    Attempt a;
    a.failure = f;
    a.reason = std::move(reason);
    return a;
}

// Opens the file, checks that it is ours and reads every value. `write`: read-write
// (made when missing), in write-ahead mode, laid out when new; else read only.
// `immutable`: read the file alone, as if nothing else could change it (its log file
// is not a file, so there is nothing more to read).
Attempt TryOpen(const std::string& path, bool write, bool immutable = false) {
    if (write) {
        if (std::string problem = SidecarProblem(path); !problem.empty())
            return Fail(nullptr, OpenFailure::Other, problem);
    }
    sqlite3* db = nullptr;
    int flags = write ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY;
    std::string name = path;
    if (immutable) {
        flags |= SQLITE_OPEN_URI;
        name = "file:";
        for (char c : path) {
            if (c == '%' || c == '?' || c == '#')
                name += c == '%' ? "%25" : c == '?' ? "%3f" : "%23";
            else
                name += c;
        }
        name += "?immutable=1";
    }
    int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        std::string why = RealCause(path, db, rc);
        return Fail(db, Classify(rc), why);
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    auto failWith = [&](int code) { return Fail(db, Classify(code), RealCause(path, db, code)); };
    if (write && sqlite3_db_readonly(db, "main") == 1)
        return Fail(db, OpenFailure::Other, RealCause(path, db, SQLITE_READONLY));

    // Only reads until the file is known to be ours: a bad file is moved aside as it was.
    std::vector<std::string> check;
    rc = Query(db, "PRAGMA integrity_check", &check);
    if (rc != SQLITE_OK) return failWith(rc);
    if (check.empty() || check[0] != "ok")
        return Fail(
            db, OpenFailure::Bad,
            "failed the integrity check: " + (check.empty() ? std::string("no answer") : check[0]));

    // One read transaction: another process laying out a fresh file is seen whole or
    // not at all.
    std::vector<std::string> appId, version, objects, columns;
    rc = Query(db, "BEGIN");
    if (rc == SQLITE_OK) rc = Query(db, "PRAGMA application_id", &appId);
    if (rc == SQLITE_OK) rc = Query(db, "PRAGMA user_version", &version);
    if (rc == SQLITE_OK) rc = Query(db, "SELECT name FROM sqlite_master", &objects);
    if (rc == SQLITE_OK) rc = Query(db, "SELECT name FROM pragma_table_info('prefs')", &columns);
    if (rc == SQLITE_OK) rc = Query(db, "COMMIT");
    if (rc != SQLITE_OK) return failWith(rc);

    bool ours = appId == std::vector<std::string>{std::to_string(kApplicationId)};
    bool fresh = objects.empty() && appId == std::vector<std::string>{"0"} &&
                 version == std::vector<std::string>{"0"};
    bool layout = columns == std::vector<std::string>{"key", "kind", "value"};
    if (ours && !version.empty() && std::atoll(version[0].c_str()) > kSchemaVersion) {
        // Read what a newer layout still shows in ours, never write it.
        Attempt a;
        if (layout) ReadAllRows(db, a.values);
        sqlite3_close_v2(db);
        a.failure = OpenFailure::Newer;
        a.reason = "it was written by a newer version of the game (layout " + version[0] + ")";
        return a;
    }
    if (!fresh &&
        (!ours || version != std::vector<std::string>{std::to_string(kSchemaVersion)} || !layout))
        return Fail(db, OpenFailure::Bad, "it is not a preference store of this game");
    if (fresh && !write) return Fail(db, OpenFailure::Other, "it holds no store yet");

    if (write) {
        // With a write-ahead log a commit is one append to the log, written before the
        // statement returns: a killed process keeps every finished write, and a torn one
        // is ignored at the next open. synchronous=NORMAL leaves the disk sync to
        // checkpoints: a power cut may lose the last writes but never damages the file,
        // and a write costs microseconds instead of a sync (the game writes on every coin).
        std::vector<std::string> mode;
        rc = Query(db, "PRAGMA journal_mode=WAL", &mode);
        if (rc != SQLITE_OK) return failWith(rc);
        if (mode.empty() || mode[0] != "wal")
            return Fail(db, OpenFailure::Other, "write-ahead logging is not available here");
        std::string tuning = "PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=" +
                             std::to_string(kAutoCheckpointPages) +
                             "; PRAGMA journal_size_limit=" + std::to_string(kJournalSizeLimit) +
                             ";";
        rc = sqlite3_exec(db, tuning.c_str(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return failWith(rc);
    }

    if (fresh) {
        // A new or empty file: lay it out in one transaction. Another process may have
        // laid it out since the check above; the table is then kept as it is.
        std::string layoutSql =
            "BEGIN IMMEDIATE;"
            "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL,"
            " kind INTEGER NOT NULL CHECK (kind IN (0, 1, 2)), value) WITHOUT ROWID;";
        layoutSql += "PRAGMA application_id=" + std::to_string(kApplicationId) + ";";
        layoutSql += "PRAGMA user_version=" + std::to_string(kSchemaVersion) + ";";
        layoutSql += "COMMIT;";
        rc = sqlite3_exec(db, layoutSql.c_str(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            std::string why = RealCause(path, db, rc);
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return Fail(db, Classify(rc), why);
        }
    }

    Attempt a;
    rc = ReadAllRows(db, a.values);
    if (rc != SQLITE_OK) return failWith(rc);
    a.db = db;
    a.created = fresh;
    return a;
}

class SqlitePreferenceStore : public PreferenceStore {
  public:
    // `db`: a checked read-write connection, or none (values in memory only).
    // `retry`: whether the file may be opened again later to save into.
    SqlitePreferenceStore(std::string path, sqlite3* db, Values values, bool retry,
                          std::string notSaving)
        : path_(std::move(path)),
          db_(db),
          values_(std::move(values)),
          retry_(retry),
          notSaving_(std::move(notSaving)) {}
    ~SqlitePreferenceStore() override {
        depth_ = 0;
        if (!pending_.empty() || clearPending_) Save(true);
        Close();
    }
    SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
    SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

    bool HasKey(const std::string& key) const override { return values_.count(key) != 0; }

    int GetInt(const std::string& key, int def) const override {
        const Value* v = Find(key);
        if (!v || v->kind != kInt || v->type != SQLITE_INTEGER) return def;
        // A number past the int range (an edited file) reads as the nearest end.
        return static_cast<int>(std::clamp<int64_t>(v->i, INT_MIN, INT_MAX));
    }

    float GetFloat(const std::string& key, float def) const override {
        const Value* v = Find(key);
        if (!v || v->kind != kFloat) return def;
        // SQLite keeps NaN as NULL.
        return v->type == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN()
                                      : static_cast<float>(v->d);
    }

    std::string GetString(const std::string& key, const std::string& def) const override {
        const Value* v = Find(key);
        return v && v->kind == kString ? v->text : def;
    }

    void SetInt(const std::string& key, int value) override {
        Put(key, Value{kInt, SQLITE_INTEGER, value, 0, {}});
    }
    void SetFloat(const std::string& key, float value) override {
        // NaN goes in as NULL, as SQLite stores it.
        Put(key, Value{kFloat,
                       std::isnan(value) ? SQLITE_NULL : SQLITE_FLOAT,
                       0,
                       static_cast<double>(value),
                       {}});
    }
    void SetString(const std::string& key, const std::string& value) override {
        Put(key, Value{kString, SQLITE_TEXT, 0, 0, value});
    }

    void DeleteKey(const std::string& key) override {
        if (values_.erase(key) == 0 && !pending_.count(key)) return;
        pending_[key] = std::nullopt;
        Save(false);
    }

    void DeleteAll() override {
        values_.clear();
        pending_.clear();
        clearPending_ = true;
        Save(false);
    }

    void BeginTransaction() override {
        if (depth_++ == 0) before_ = Snapshot{values_, pending_, clearPending_};
    }
    // The outermost commit tries the file at once, whenever it last failed: its writes
    // stand only if they are in the file when it returns, else the values go back to
    // what they were at its beginning (writes that waited before it keep waiting).
    bool CommitTransaction() override {
        if (depth_ == 0 || --depth_ > 0) return true;
        Save(true);
        bool saved = pending_.empty() && !clearPending_;
        if (!saved && before_) {
            values_ = std::move(before_->values);
            pending_ = std::move(before_->pending);
            clearPending_ = before_->clearPending;
        }
        before_.reset();
        return saved;
    }

    void Flush() override {
        if (depth_ > 0) return;
        Save(true);
        // Folds the log back while nothing else is going on.
        if (db_)
            sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    }

    bool Saving() const override { return notSaving_.empty(); }
    std::string NotSavingReason() const override { return notSaving_; }

  private:
    const Value* Find(const std::string& key) const {
        auto it = values_.find(key);
        return it == values_.end() ? nullptr : &it->second;
    }

    void Put(const std::string& key, Value v) {
        values_[key] = v;
        pending_[key] = std::move(v);
        Save(false);
    }

    // Writes every waiting change in one transaction: all of them reach the file or
    // none, and on failure they wait in memory for the next try.
    void Save(bool force) {
        if (depth_ > 0 || (pending_.empty() && !clearPending_)) return;
        if (!db_) {
            if (!retry_ || (!force && Clock::now() < nextTry_)) return;
            Attempt a = TryOpen(path_, true);
            if (!a.db) {
                Failed(a.reason);
                return;
            }
            db_ = a.db;
        } else if (!notSaving_.empty() && !force && Clock::now() < nextTry_) {
            return;
        }
        int rc = Exec("BEGIN IMMEDIATE");
        if (rc == SQLITE_OK && clearPending_) rc = Exec("DELETE FROM prefs");
        for (auto it = pending_.begin(); rc == SQLITE_OK && it != pending_.end(); ++it)
            rc = it->second ? WriteRow(it->first, *it->second) : DeleteRow(it->first);
        if (rc == SQLITE_OK) rc = Exec("COMMIT");
        if (rc != SQLITE_OK) {
            std::string why = RealCause(path_, db_, rc);
            if (!sqlite3_get_autocommit(db_)) Exec("ROLLBACK");
            Failed(why);
            return;
        }
        pending_.clear();
        clearPending_ = false;
        if (!notSaving_.empty()) {
            Log("Preference store " + path_ + " is saved again");
            notSaving_.clear();
        }
    }

    void Failed(const std::string& why) {
        nextTry_ = Clock::now() + kRetryInterval;
        if (notSaving_.empty())
            LogWarning("Preference store " + path_ + " cannot be saved (" + why +
                       "); progress is kept in memory and saved once it can be");
        notSaving_ = why;
    }

    int Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

    int Step(const char* sql, const std::string& key, const Value* v) {
        sqlite3_stmt*& s = statements_[sql];
        int rc = SQLITE_OK;
        if (!s) rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr);
        if (rc != SQLITE_OK) return rc;
        rc = sqlite3_bind_text64(s, 1, key.data(), key.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        if (rc == SQLITE_OK && v) {
            rc = sqlite3_bind_int(s, 2, v->kind);
            if (rc == SQLITE_OK) {
                if (v->kind == kInt)
                    rc = sqlite3_bind_int64(s, 3, v->i);
                else if (v->kind == kFloat)
                    rc = sqlite3_bind_double(s, 3, v->d);
                else  // bytes as given, embedded NULs included
                    rc = sqlite3_bind_text64(s, 3, v->text.data(), v->text.size(), SQLITE_TRANSIENT,
                                             SQLITE_UTF8);
            }
        }
        if (rc == SQLITE_OK) rc = sqlite3_step(s);
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }
    int WriteRow(const std::string& key, const Value& v) {
        return Step("INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)", key, &v);
    }
    int DeleteRow(const std::string& key) {
        return Step("DELETE FROM prefs WHERE key = ?1", key, nullptr);
    }

    void Close() {
        for (auto& [sql, s] : statements_)
            sqlite3_finalize(s);
        statements_.clear();
        // Closing the last connection folds the write-ahead log back into the file.
        if (db_) sqlite3_close_v2(db_);
        db_ = nullptr;
    }

    using Pending = std::map<std::string, std::optional<Value>>;
    // What the outermost transaction found, to go back to if it cannot be saved.
    struct Snapshot {
        Values values;
        Pending pending;
        bool clearPending = false;
    };

    std::string path_;
    sqlite3* db_;
    Values values_;  // every value, as the game sees it
    // Changes not yet in the file: a value, or none for a deleted key.
    Pending pending_;
    bool clearPending_ = false;
    std::optional<Snapshot> before_;
    bool retry_;
    std::string notSaving_;
    Clock::time_point nextTry_{};
    int depth_ = 0;
    std::map<const char*, sqlite3_stmt*> statements_;
};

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
                                                           PreferenceStoreOpenResult* result,
                                                           const PreferenceStoreOptions& options) {
    PreferenceStoreOpenResult local;
    PreferenceStoreOpenResult& r = result ? *result : local;
    r = {};
    auto memory = [&](Values values, bool retry, const std::string& why) {
        return std::make_unique<SqlitePreferenceStore>(path, nullptr, std::move(values), retry,
                                                       why);
    };

    Attempt a;
    if (!options.neverWrite) {
        for (int n = 0; n < std::max(1, options.openAttempts); ++n) {
            if (n > 0) std::this_thread::sleep_for(std::chrono::milliseconds(40 * n));
            a = TryOpen(path, true);
            if (a.db || a.failure != OpenFailure::Other) break;
        }
        if (a.db) {
            r.outcome = a.created ? PreferenceStoreOpen::Created : PreferenceStoreOpen::Opened;
            return std::make_unique<SqlitePreferenceStore>(path, a.db, std::move(a.values), false,
                                                           "");
        }
    }

    std::error_code ec;
    bool exists = fs::exists(fs::symlink_status(path, ec));
    if (a.failure == OpenFailure::Bad && fs::is_regular_file(path, ec)) {
        std::string moveError;
        if (!MoveAside(path, r.movedTo, moveError)) {
            r.outcome = PreferenceStoreOpen::InMemory;
            r.reason = a.reason + "; could not move it aside (" + moveError + ")";
            LogWarning("Preference store " + path + " is unusable (" + a.reason +
                       ") and could not be moved aside (" + moveError +
                       "); preferences are kept in memory for this run");
            return memory({}, false, r.reason);
        }
        Attempt fresh = TryOpen(path, true);
        if (!fresh.db) {
            r.outcome = PreferenceStoreOpen::InMemory;
            r.reason = fresh.reason;
            LogWarning("Preference store " + path + " is unusable (" + a.reason +
                       "); moved it to " + r.movedTo + ", but a fresh store could not be made (" +
                       fresh.reason + "); preferences are kept in memory for this run");
            // Nothing is in the file's place: a later save may make it.
            return memory({}, true, r.reason);
        }
        LogWarning("Preference store " + path + " is unusable (" + a.reason + "); moved it to " +
                   r.movedTo + " and started a fresh store");
        r.outcome = PreferenceStoreOpen::Recovered;
        return std::make_unique<SqlitePreferenceStore>(path, fresh.db, std::move(fresh.values),
                                                       false, "");
    }

    // The file stays as it is. Its values are read if they can be; saving is tried
    // again later only when the cause may pass and the memory holds all the file held.
    std::string why = options.neverWrite ? options.neverWriteReason : a.reason;
    bool newer = a.failure == OpenFailure::Newer;
    Values values = std::move(a.values);
    bool read = newer && !values.empty();
    if (!newer && exists) {
        // A store only read, with no log beside it: the file alone holds every value, and
        // is read without the log files SQLite would make for a reader of a logged store,
        // so a process that only reads leaves the folder as it was.
        std::error_code lec;
        bool noLog = !fs::exists(fs::symlink_status(path + "-wal", lec));
        Attempt ro = TryOpen(path, false, options.neverWrite && noLog);
        if (!ro.db && ro.failure == OpenFailure::Other) {
            // A log file that is not a file holds nothing: the store alone is complete.
            std::error_code wec;
            if (!fs::is_regular_file(path + "-wal", wec)) ro = TryOpen(path, false, true);
        }
        if (ro.db) {
            values = std::move(ro.values);
            sqlite3_close_v2(ro.db);
            read = true;
        } else if (ro.failure == OpenFailure::Newer) {
            newer = true;
            why = ro.reason;
            values = std::move(ro.values);
            read = !values.empty();
        }
    }
    bool retry = !options.neverWrite && !newer && (read || !exists);
    r.reason = why;
    if (read) {
        r.outcome = PreferenceStoreOpen::Unsaved;
        LogWarning("Preference store " + path + " is read but not written (" + why +
                   "); playing on from its values in memory" +
                   (retry ? ", saved once it can be written" : ", the file is left as it is"));
    } else {
        r.outcome = PreferenceStoreOpen::InMemory;
        LogWarning("Preference store " + path + " could not be opened (" + why +
                   "); preferences are kept in memory for this run" +
                   (exists ? " and the file is left as it is" : ""));
    }
    return memory(std::move(values), retry, why);
}

}  // namespace Tavrik::Engine
