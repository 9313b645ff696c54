/*
 * Runs one set of typed key-value checks against the preference backends, then puts the SQLite
 * store through reopening, damage, missing permissions or descriptors, a full disk and sudden
 * process death. The harder tests follow a pattern: prepare a file, note its bytes, open the store
 * under a recording log sink, then compare the reported outcome, the values, the log and the file.
 * Tests that need a process to die or drop its rights fork a child and learn its progress through
 * a pipe or its exit status. The store has to be closed before the main file's bytes are compared,
 * since recent writes may still sit in the `-wal` file beside it. Builds for Emscripten run just
 * the memory backend and the installed-store test.
 */
#include <doctest/doctest.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "TempDir.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"

#ifndef __EMSCRIPTEN__
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/backends/native/SqlitePreferenceStore.h"
#include "support/FileSizeCap.h"
#endif

using namespace Tavrik::Engine;
using Tavrik::Testing::TempDir;

namespace {

using Value = std::variant<int, float, std::string>;

// The alternative held by the variant decides which setter writes the row and which getter must
// return it.
struct Row {
    std::string key;
    Value value;
};

// Keys and values that a careless store gets wrong: extremes, empty, bytes that
// are not plain text, and text that would break a statement built by hand.
const std::vector<Row>& Rows() {
    // "Coins" has to stay first: a later check takes `Rows()[0]` and expects 42. No value may
    // equal the defaults used in `CheckRow` (99, 9.5f, "def"), or a failed read would look like a
    // good one.
    static const std::vector<Row> rows = {
        {"Coins", 42},
        {"Negative", -7},
        {"IntMax", INT_MAX},
        {"IntMin", INT_MIN},
        {"Volume", 0.75f},
        {"Tiny", 1.0e-30f},
        {"NegativeFloat", -123.456f},
        {"Name", std::string("Player")},
        {"Empty", std::string()},
        {"Unicode", std::string("Ünïcødé ✓ 名前")},
        {"Embedded", std::string("a\0b\0", 4)},
        {"Quote's \"key\"; --", std::string("x'); DROP TABLE prefs; --")},
        {"", 5},  // an empty key is a key like any other
    };
    return rows;
}

void Write(PreferenceStore& s, const Row& r) {
    // `get_if` gives null for the alternatives not held, so exactly one of the three setters runs.
    if (auto* i = std::get_if<int>(&r.value)) s.SetInt(r.key, *i);
    if (auto* f = std::get_if<float>(&r.value)) s.SetFloat(r.key, *f);
    if (auto* t = std::get_if<std::string>(&r.value)) s.SetString(r.key, *t);
}

// The value reads back through its own type; every other type gives the default.
void CheckRow(const PreferenceStore& s, const Row& r) {
    CAPTURE(r.key);
    // Checked apart from the values, since a getter's result alone cannot tell a stored value from
    // a default.
    CHECK(s.HasKey(r.key));
    if (auto* i = std::get_if<int>(&r.value)) {
        CHECK(s.GetInt(r.key, 99) == *i);
        CHECK(s.GetFloat(r.key, 9.5f) == 9.5f);
        CHECK(s.GetString(r.key, "def") == "def");
    }
    if (auto* f = std::get_if<float>(&r.value)) {
        CHECK(s.GetFloat(r.key, 9.5f) == *f);  // exact: the bits come back
        CHECK(s.GetInt(r.key, 99) == 99);
        CHECK(s.GetString(r.key, "def") == "def");
    }
    if (auto* t = std::get_if<std::string>(&r.value)) {
        CHECK(s.GetString(r.key, "def") == *t);
        CHECK(s.GetInt(r.key, 99) == 99);
        CHECK(s.GetFloat(r.key, 9.5f) == 9.5f);
    }
}

void CheckAbsent(const PreferenceStore& s, const std::string& key) {
    CAPTURE(key);
    CHECK_FALSE(s.HasKey(key));
    CHECK(s.GetInt(key, 17) == 17);
    CHECK(s.GetFloat(key, 2.5f) == 2.5f);
    CHECK(s.GetString(key, "fallback") == "fallback");
    CHECK_FALSE(s.HasKey(key));  // reading wrote nothing
}

struct Backend {
    const char* name;
    // The store may keep its file in the directory passed in, so the caller must let the directory
    // outlive the store.
    std::function<std::unique_ptr<PreferenceStore>(const TempDir&)> open;
};

std::vector<Backend> Backends() {
    std::vector<Backend> b = {
        {"memory", [](const TempDir&) { return MakeMemoryPreferenceStore(); }},
    };
#ifndef __EMSCRIPTEN__
    b.push_back({"sqlite", [](const TempDir& dir) {
                     return OpenSqlitePreferenceStore(PreferenceStorePath(dir.Path()));
                 }});
#endif
    return b;
}

}  // namespace

TEST_CASE("every preference backend keeps typed values and deletes them") {
    for (const Backend& backend : Backends()) {
        std::string name = backend.name;
        CAPTURE(name);
        // A fresh directory per backend, declared before the store so that it is destroyed after
        // it.
        TempDir dir;
        RecordingLogSink log;
        std::unique_ptr<PreferenceStore> store = backend.open(dir);
        PreferenceStore& s = *store;

        // All rows are checked as absent before the first write, so the checks after it cannot
        // pass on leftovers.
        for (const Row& r : Rows())
            CheckAbsent(s, r.key);

        for (const Row& r : Rows())
            Write(s, r);
        for (const Row& r : Rows())
            CheckRow(s, r);

        // A key rewritten with another type reads only as the new type.
        s.SetInt("Switch", 3);
        // The int must vanish when the string is stored: `CheckRow` expects `GetInt` to give its
        // default of 99 now, not the old 3.
        s.SetString("Switch", "three");
        CheckRow(s, {"Switch", std::string("three")});
        s.SetFloat("Switch", 3.5f);
        CheckRow(s, {"Switch", 3.5f});
        s.SetInt("Coins", 43);
        CHECK(s.GetInt("Coins") == 43);
        // Puts back the value that `Rows()[0]` holds, which is compared again after the deletions.
        s.SetInt("Coins", 42);

        // Deleting removes that key only; a missing key is ignored.
        s.DeleteKey("Name");
        CheckAbsent(s, "Name");
        // Deleting the same key twice, and one that was not written, must neither fail nor log;
        // the empty log is checked at the end.
        s.DeleteKey("Name");
        s.DeleteKey("NeverWritten");
        CheckRow(s, Rows()[0]);
        CHECK(s.HasKey("Volume"));

        s.DeleteAll();
        for (const Row& r : Rows())
            CheckAbsent(s, r.key);
        CheckAbsent(s, "Switch");
        s.SetInt("After", 1);  // still usable
        CHECK(s.GetInt("After") == 1);
        // Ordinary use, missing keys and type changes included, logs nothing in either backend.
        CHECK(log.Lines().empty());
    }
}

TEST_CASE("the installed store is the one the game reads, and a fresh memory one by default") {
    SetPreferences(MakeMemoryPreferenceStore());
    Preferences().SetInt("Level", 4);
    CHECK(Preferences().GetInt("Level") == 4);
    // Passing null drops the installed store. The next read is answered by a new, empty memory
    // store, which also keeps "Level" from leaking into later tests.
    SetPreferences(nullptr);
    CHECK_FALSE(Preferences().HasKey("Level"));
}

#ifndef __EMSCRIPTEN__

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::string& path, const std::string& bytes) {
    // Truncation matters: the tests write over a store that already exists, and none of its old
    // tail may remain.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::vector<std::string> FilesIn(const std::string& dir) {
    // Directory order is unspecified, so callers compare the result with a single name or search
    // through it.
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        out.push_back(e.path().filename().string());
    return out;
}

std::unique_ptr<PreferenceStore> Open(const std::string& path, PreferenceStoreOpen expected) {
    // Opens a store and checks the reported outcome in one step. A wrong outcome does not stop the
    // test; the store is returned all the same.
    PreferenceStoreOpenResult r;
    auto store = OpenSqlitePreferenceStore(path, &r);
    CHECK(static_cast<int>(r.outcome) == static_cast<int>(expected));
    return store;
}

}  // namespace

TEST_CASE("the SQLite store keeps every value across a close and a reopen") {
    TempDir dir;
    std::string path = PreferenceStorePath(dir.Path());
    {
        auto s = Open(path, PreferenceStoreOpen::Created);
        for (const Row& r : Rows())
            Write(*s, r);
        // A key written and deleted in one session must still be gone after the reopen, so
        // deletions have to reach the file too.
        s->SetInt("Gone", 1);
        s->DeleteKey("Gone");
    }
    {
        auto s = Open(path, PreferenceStoreOpen::Opened);
        for (const Row& r : Rows())
            CheckRow(*s, r);
        CheckAbsent(*s, "Gone");
        // The third open below finds an emptied store, and still reports it as Opened, not
        // Created.
        s->DeleteAll();
    }
    auto s = Open(path, PreferenceStoreOpen::Opened);
    for (const Row& r : Rows())
        CheckAbsent(*s, r.key);
    // A clean close leaves the one file.
    s.reset();
    // The last connection to close folds the write-ahead log into the database and removes the
    // `-wal` and `-shm` files.
    CHECK(FilesIn(dir.Path()) == std::vector<std::string>{"prefs.sqlite"});
}

namespace {

// A store with enough rows to span several pages, closed so all of it is in the file.
std::string WriteFullStore(const std::string& path) {
    auto s = OpenSqlitePreferenceStore(path);
    // 300 values of 100 bytes are 30000 bytes before keys and overhead, more than seven pages of
    // 4096 bytes.
    for (int i = 0; i < 300; ++i)
        s->SetString("key" + std::to_string(i), std::string(100, 'v'));
    // Closed before reading: while the store is open, rows may be in the write-ahead log and
    // missing from the main file.
    s.reset();
    return ReadFile(path);
}

// A way to leave an unusable file at `path`. `make` runs in an empty directory and must close what
// it opens, since the file is read and reopened straight afterwards.
struct Damage {
    const char* name;
    std::function<void(const std::string& path)> make;
};

const std::vector<Damage>& Damages() {
    static const std::vector<Damage> d = {
        {"garbage bytes",
         [](const std::string& path) {
             std::string junk;
             // The fixed seed gives the same junk on each run, so a failure can be repeated.
             std::mt19937 rng(7);
             for (int i = 0; i < 10000; ++i)
                 junk += static_cast<char>(rng() & 0xff);
             WriteFile(path, junk);
         }},
        {"a database of another program",
         [](const std::string& path) {
             // This file is a valid SQLite database with the wrong tables. Checking that SQLite
             // can open it is therefore not enough to accept it.
             sqlite3* db = nullptr;
             sqlite3_open(path.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE songs(title TEXT); INSERT INTO songs VALUES('x');",
                          nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
        {"a damaged page",
         [](const std::string& path) {
             std::string bytes = WriteFullStore(path);
             // Guarantees that the range overwritten below lies well inside the file and that
             // pages follow it.
             REQUIRE(bytes.size() > 3 * 4096);
             // Overwrites bytes 4104 to 4495, 392 in all. With 4096-byte pages that is the inside
             // of the second page: the first page and the file's size stay right, so the damage
             // shows only when the second page is looked at.
             for (size_t i = 4096 + 8; i < 4096 + 400; ++i)
                 bytes[i] = static_cast<char>(0x5a);
             WriteFile(path, bytes);
         }},
        {"a cut-off file",
         [](const std::string& path) {
             std::string bytes = WriteFullStore(path);
             // The front half keeps a good header, but the pages behind it are gone.
             WriteFile(path, bytes.substr(0, bytes.size() / 2));
         }},
    };
    return d;
}

}  // namespace

TEST_CASE("a bad store file is moved aside untouched and a fresh store takes its place") {
    for (const Damage& damage : Damages()) {
        std::string name = damage.name;
        CAPTURE(name);
        TempDir dir;
        std::string path = PreferenceStorePath(dir.Path());
        damage.make(path);
        // Taken before the open, because the store replaces what is at `path`. The file moved
        // aside must match these bytes exactly.
        std::string original = ReadFile(path);

        RecordingLogSink log;
        PreferenceStoreOpenResult r;
        auto s = OpenSqlitePreferenceStore(path, &r);
        CHECK(r.outcome == PreferenceStoreOpen::Recovered);
        // One recovery gives one log line, which carries the path, the reason and the new name
        // together.
        CHECK(log.Lines().size() == 1);
        CHECK(log.Contains("Preference store " + path + " is unusable ("));
        CHECK(log.Contains("moved it to " + r.movedTo + " and started a fresh store"));
        // `rfind` from position 0 matches at the start only, so this tests for a prefix: the bad
        // file stays next to the old path under a ".bad-" name.
        CHECK(r.movedTo.rfind(path + ".bad-", 0) == 0);
        CHECK(ReadFile(r.movedTo) == original);

        // "key1" is a key that `WriteFullStore` puts in two of the damaged files. None of the old
        // rows may show up in the fresh store.
        CheckAbsent(*s, "key1");
        s->SetInt("Coins", 10);
        s.reset();
        // The replacement is a sound store on disk: the second open reports Opened, not another
        // recovery.
        s = Open(path, PreferenceStoreOpen::Opened);
        CHECK(s->GetInt("Coins") == 10);
    }
}

TEST_CASE("a second bad file in the same second gets its own name") {
    TempDir dir;
    std::string path = PreferenceStorePath(dir.Path());
    WriteFile(path, "first bad file, not a database at all......................................");
    PreferenceStoreOpenResult first, second;
    auto a = OpenSqlitePreferenceStore(path, &first);
    // Closes the fresh store before its file is overwritten, so the second bad file is not mixed
    // with an open connection or its log.
    a.reset();
    WriteFile(path, "second bad file, not a database either.....................................");
    auto b = OpenSqlitePreferenceStore(path, &second);
    CHECK(first.outcome == PreferenceStoreOpen::Recovered);
    CHECK(second.outcome == PreferenceStoreOpen::Recovered);
    // With equal names the second move would land on the first file and destroy it. The two reads
    // below confirm that both contents survive.
    CHECK(first.movedTo != second.movedTo);
    CHECK(ReadFile(first.movedTo).rfind("first bad file", 0) == 0);
    CHECK(ReadFile(second.movedTo).rfind("second bad file", 0) == 0);
}

TEST_CASE("a store that cannot be made anywhere falls back to memory and says so") {
    TempDir dir;
    // The parent folders do not exist and the store does not create them, so there is neither a
    // file to open nor a place to make one.
    std::string path = dir / "no/such/folder/prefs.sqlite";
    RecordingLogSink log;
    PreferenceStoreOpenResult r;
    auto s = OpenSqlitePreferenceStore(path, &r);
    CHECK(r.outcome == PreferenceStoreOpen::InMemory);
    CHECK(log.Lines().size() == 1);
    CHECK(log.Contains("preferences are kept in memory for this run"));
    // The fallback is a working store; callers need no null check or separate path for it.
    s->SetString("Name", "kept");
    CHECK(s->GetString("Name") == "kept");

    // A folder where the file should be is not "a bad file": it stays where it is.
    std::filesystem::create_directories(dir / "prefs.sqlite");
    // Moving the folder aside would take away something that is not a preference file, so the
    // outcome is InMemory and not Recovered.
    auto t = OpenSqlitePreferenceStore(dir / "prefs.sqlite", &r);
    CHECK(r.outcome == PreferenceStoreOpen::InMemory);
    CHECK(std::filesystem::is_directory(dir / "prefs.sqlite"));
}

namespace {

std::string LongValue(int i) {
    // Long enough to span pages, different per write: half a value would show.
    std::string v;
    // Repeats the number with a separator: 7 gives "7:" 1500 times, exactly 3000 bytes. The colon
    // keeps 1 and 11 from giving the same text.
    while (v.size() < 3000)
        v += std::to_string(i) + ":";
    return v;
}

std::string KeyOf(int round, int i) {
    // Round 2, write 5 gives "r2.5". The rounds share one store, so the prefix keeps a later round
    // from overwriting what an earlier one must still prove.
    return "r" + std::to_string(round) + "." + std::to_string(i);
}

// Child: writes numbered keys forever, reporting each finished write on `fd`.
[[noreturn]] void WriteUntilKilled(const std::string& path, int round, int fd) {
    alarm(60);  // never outlive a parent that went away
    auto s = OpenSqlitePreferenceStore(path);
    // The index goes into the pipe after the setter has returned, so a number the parent reads
    // stands for a finished write. Even indexes store ints and odd ones long strings, covering
    // small and large writes.
    for (int32_t i = 0;; ++i) {
        if (i % 2 == 0)
            s->SetInt(KeyOf(round, i), i * 7 + 3);
        else
            s->SetString(KeyOf(round, i), LongValue(i));
        // `_exit` leaves without running the destructors and exit handlers inherited from the test
        // runner.
        if (write(fd, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(3);
    }
}

void CheckWrite(const PreferenceStore& s, int round, int i) {
    CAPTURE(round);
    CAPTURE(i);
    // Mirrors the rule in `WriteUntilKilled` and must change with it: write 4 is the int 4 * 7 + 3
    // = 31, write 5 a long string. The defaults -1 and "missing" cannot equal a written value.
    if (i % 2 == 0)
        CHECK(s.GetInt(KeyOf(round, i), -1) == i * 7 + 3);
    else
        CHECK(s.GetString(KeyOf(round, i), "missing") == LongValue(i));
}

}  // namespace

TEST_CASE("a process killed between writes keeps every write it finished") {
    // SIGKILL gives the child no chance to flush or close, so what is found afterwards was already
    // handed to the system by the finished calls. This covers the death of a process, not the loss
    // of power.
    TempDir dir;
    std::string path = PreferenceStorePath(dir.Path());
    unsigned seed = 20261225;  // fixed, so a failure replays; change it to explore
    CAPTURE(seed);
    std::mt19937 rng(seed);
    std::vector<int> lastDone;  // per round

    for (int round = 0; round < 5; ++round) {
        int fds[2];
        REQUIRE(pipe(fds) == 0);
        pid_t child = fork();
        REQUIRE(child >= 0);
        if (child == 0) {
            // `WriteUntilKilled` does not return, so the child cannot fall through into the
            // parent's checks below.
            close(fds[0]);
            WriteUntilKilled(path, round, fds[1]);
        }
        // The parent must drop its copy of the write end. Otherwise the pipe would stay open after
        // the child's death and the draining read below would wait for ever.
        close(fds[1]);

        // Let it finish a random number of writes, then kill it at a random moment.
        int want = static_cast<int>(rng() % 120) + 1;
        int32_t last = -1, n;
        // With `want` = 3 this reads the indexes 0, 1 and 2 and stops, as last + 1 is then 3. It
        // also ends if the child dies early, which the `want` check below reports.
        while (last + 1 < want && read(fds[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n))
            last = n;
        usleep(static_cast<useconds_t>(rng() % 3000));
        kill(child, SIGKILL);
        int status = 0;
        // Waits until the child is really gone, and its file locks with it, before the store is
        // opened here.
        waitpid(child, &status, 0);
        CHECK(WIFSIGNALED(status));
        // The child went on writing during the sleep. Numbers already in the pipe outlive it, and
        // skipping them would leave finished writes unchecked.
        while (read(fds[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n))
            last = n;
        close(fds[0]);
        lastDone.push_back(last);
        CHECK(last + 1 >= want);

        RecordingLogSink log;
        auto s = Open(path, PreferenceStoreOpen::Opened);
        CHECK(log.Lines().empty());
        // Goes through the earlier rounds as well, so a later crash or reopen cannot quietly lose
        // older writes.
        for (int r = 0; r <= round; ++r)
            for (int i = 0; i <= lastDone[static_cast<size_t>(r)]; ++i)
                CheckWrite(*s, r, i);
        // The write in flight at the kill is either all there or not there at all.
        int inFlight = last + 1;
        if (s->HasKey(KeyOf(round, inFlight))) CheckWrite(*s, round, inFlight);
        CHECK_FALSE(s->HasKey(KeyOf(round, inFlight + 1)));
    }
}

#endif  // __EMSCRIPTEN__

#ifndef __EMSCRIPTEN__

#include <sys/resource.h>

namespace {

namespace fs = std::filesystem;
using Tavrik::Testing::FileSizeCap;

// The progress a player would hate to lose, closed into the file.
void WriteProgress(const std::string& path) {
    // The store closes when the function returns. Both values then sit in the main file, with no
    // `-wal` or `-shm` left to collide with the faults set up later.
    auto s = OpenSqlitePreferenceStore(path);
    s->SetInt("Stats_MaxFinishedLevel", 5);
    s->SetFloat("MoneyAmount", 9187.5f);
}

bool HasMovedAside(const std::string& dir) {
    for (const std::string& f : FilesIn(dir))
        if (f.find(".bad-") != std::string::npos) return true;
    return false;
}

int OpenDescriptors() {
    // Counts the entries of `/proc/self/fd`, so it needs a system with Linux's proc files. The
    // listing takes a descriptor itself, which is why it must run before the limit is lowered.
    int n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/fd"))
        ++n;
    return n - 1;  // the iterator's own
}

// Lowers the soft limit on open files to what is open now plus `spare` for its scope.
class FewDescriptors {
  public:
    // The system compares the limit with the number of a new descriptor, not with how many are
    // open, so `spare` is exact when the open ones are numbered without gaps.
    explicit FewDescriptors(int spare) {
        getrlimit(RLIMIT_NOFILE, &saved_);
        rlimit low = saved_;
        // The hard limit is kept as it was, so the destructor can raise the soft one again without
        // special rights.
        low.rlim_cur = static_cast<rlim_t>(OpenDescriptors() + spare);
        setrlimit(RLIMIT_NOFILE, &low);
    }
    ~FewDescriptors() { setrlimit(RLIMIT_NOFILE, &saved_); }

  private:
    rlimit saved_{};
};

// Something around or inside a sound store that stops a normal open while the saved values stay
// readable. `make` runs on a store already written and closed.
struct Fault {
    const char* name;
    std::function<void(const std::string& path)> make;
    std::string cause;  // what the line must name
};

}  // namespace

TEST_CASE("a sound store that fails to open is left as it is and played on from memory") {
    const std::vector<Fault> faults = {
        {"a log file that is a folder",
         [](const std::string& p) { fs::create_directories(p + "-wal"); },
         "prefs.sqlite-wal is a folder, not a file"},
        {"a log file linked to a device",
         [](const std::string& p) { fs::create_symlink("/dev/full", p + "-wal"); },
         "prefs.sqlite-wal is a link to something that is not a file"},
        {"a shared-memory file that is a folder",
         [](const std::string& p) { fs::create_directories(p + "-shm"); },
         "prefs.sqlite-shm is a folder, not a file"},
        {"a newer version's store",
         [](const std::string& p) {
             // Changes the version number in the database header and leaves the rows alone, so the
             // old values can still be read.
             sqlite3* db = nullptr;
             sqlite3_open(p.c_str(), &db);
             sqlite3_exec(db, "PRAGMA user_version=2", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         },
         "written by a newer version of the game"},
    };
    for (const Fault& fault : faults) {
        std::string name = fault.name;
        CAPTURE(name);
        TempDir dir;
        std::string path = PreferenceStorePath(dir.Path());
        WriteProgress(path);
        fault.make(path);
        // Read after the fault is made, since the version fault changes the file itself.
        std::string before = ReadFile(path);

        RecordingLogSink log;
        PreferenceStoreOpenResult r;
        auto s = OpenSqlitePreferenceStore(path, &r);
        // Unsaved differs from InMemory: the values come from the file, but later changes are not
        // written back.
        CHECK(r.outcome == PreferenceStoreOpen::Unsaved);
        CHECK(s->GetInt("Stats_MaxFinishedLevel") == 5);
        CHECK(s->GetFloat("MoneyAmount") == 9187.5f);
        CHECK_FALSE(s->Saving());
        REQUIRE(log.Warnings().size() == 1);
        CHECK(log.Warnings()[0].find(fault.cause) != std::string::npos);
        CHECK(log.Contains("playing on from its values in memory"));
        s->SetInt("Stats_MaxFinishedLevel", 6);  // played on
        CHECK(s->GetInt("Stats_MaxFinishedLevel") == 6);
        // An explicit flush and the close are the two moments when a store might still write. The
        // byte comparison below shows that neither does.
        s->Flush();
        s.reset();
        CHECK_FALSE(HasMovedAside(dir.Path()));
        CHECK(ReadFile(path) == before);
    }
}

TEST_CASE("too few file descriptors leave the store untouched, and its values are read") {
    TempDir dir;
    std::string path = PreferenceStorePath(dir.Path());
    WriteProgress(path);
    std::string before = ReadFile(path);
    for (int spare : {0, 1, 2}) {
        CAPTURE(spare);
        RecordingLogSink log;
        PreferenceStoreOpenResult r;
        std::unique_ptr<PreferenceStore> s;
        {
            // The limit holds for the open alone and is lifted before the checks, which need
            // descriptors of their own to list the folder and read the file.
            FewDescriptors few(spare);
            s = OpenSqlitePreferenceStore(path, &r);
        }
        // With no descriptor to spare nothing opens; with a few it may, or may read.
        if (spare == 0) CHECK(r.outcome == PreferenceStoreOpen::InMemory);
        // A shortage of descriptors says nothing about the file, so it must not be treated as
        // damage, whichever outcome is reached.
        CHECK(r.outcome != PreferenceStoreOpen::Recovered);
        CHECK_FALSE(HasMovedAside(dir.Path()));
        // A full open is silent; both weaker outcomes warn exactly once.
        CHECK(log.Warnings().size() == (r.outcome == PreferenceStoreOpen::Opened ? 0u : 1u));
        if (r.outcome != PreferenceStoreOpen::InMemory)
            CHECK(s->GetInt("Stats_MaxFinishedLevel") == 5);
        s.reset();
        CHECK(ReadFile(path) == before);
    }
    auto s = Open(path, PreferenceStoreOpen::Opened);
    CHECK(s->GetInt("Stats_MaxFinishedLevel") == 5);
}

TEST_CASE("a read-only store is read and played on from memory, the file left as it is") {
    TempDir dir;
    std::string path = PreferenceStorePath(dir.Path());
    WriteProgress(path);
    std::string before = ReadFile(path);
    // Root writes anyway: the check runs as an unprivileged user.
    fs::permissions(dir.Path(), fs::perms::all);
    // The folder stays open to all, so the unprivileged child can reach the store and create files
    // next to it. The file's own mode is then the one thing in the way.
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    int fds[2];
    REQUIRE(pipe(fds) == 0);
    pid_t child = fork();
    REQUIRE(child >= 0);
    if (child == 0) {
        close(fds[0]);
        // Dropping root is done in a child because a process that has given it up cannot take it
        // back. A parent that is not root already meets the file's mode as it is.
        if (geteuid() == 0 && setuid(65534) != 0) _exit(3);
        RecordingLogSink log;
        PreferenceStoreOpenResult r;
        auto s = OpenSqlitePreferenceStore(path, &r);
        s->SetInt("Stats_MaxFinishedLevel", 6);
        // Check results in the child would not reach the parent's test runner, so the findings
        // travel as one line of text, compared in a single check.
        std::string report =
            std::to_string(static_cast<int>(r.outcome)) + " " +
            std::to_string(s->GetInt("Stats_MaxFinishedLevel")) + " " +
            std::to_string(s->GetFloat("MoneyAmount")) + " " +
            (s->Saving() ? "saving" : "unsaved") + " " + std::to_string(log.Warnings().size()) +
            " " +
            (log.Contains("prefs.sqlite cannot be written (Permission denied)") ? "named"
                                                                                : "unnamed");
        // Closed before reporting, so a write at close would show in the parent's comparison of
        // the file.
        s.reset();
        if (write(fds[1], report.data(), report.size()) < 0) _exit(4);
        _exit(0);
    }
    close(fds[1]);
    // Zeroed and read one byte short, so the text has its terminator whatever length arrives.
    char buf[256] = {};
    ssize_t n = read(fds[0], buf, sizeof buf - 1);
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    REQUIRE(n > 0);
    CHECK(std::string(buf) == std::to_string(static_cast<int>(PreferenceStoreOpen::Unsaved)) +
                                  " 6 9187.500000 unsaved 1 named");
    CHECK_FALSE(HasMovedAside(dir.Path()));
    CHECK(ReadFile(path) == before);
}

TEST_CASE("runners laying out one fresh store at once all open it, and none moves it aside") {
    // Which child gets there first is up to the scheduler; ten rounds in new folders give the race
    // several chances to come out differently.
    for (int round = 0; round < 10; ++round) {
        TempDir dir;
        std::string path = PreferenceStorePath(dir.Path());
        std::vector<pid_t> children;
        for (int c = 0; c < 4; ++c) {
            pid_t child = fork();
            REQUIRE(child >= 0);
            if (child == 0) {
                // The child's log goes to stderr, so the reason for a failed open can be seen
                // although just an exit status comes back.
                TerminalLogSink out(stderr);
                AddLogSink(&out);
                PreferenceStoreOpenResult r;
                auto s = OpenSqlitePreferenceStore(path, &r);
                // The child that loses the race finds a store already laid out, so both outcomes
                // are right.
                bool fine = r.outcome == PreferenceStoreOpen::Created ||
                            r.outcome == PreferenceStoreOpen::Opened;
                // The close belongs to the race too: it may fold up and remove the log while
                // another child is opening.
                s.reset();
                _exit(fine ? 0 : 1);
            }
            children.push_back(child);
        }
        // Waiting has its own loop. Doing it in the loop that forks would run the children one
        // after another and remove the race.
        for (pid_t c : children) {
            int status = 0;
            waitpid(c, &status, 0);
            // The extra parentheses are needed because doctest's `CHECK` cannot take apart an `&&`
            // expression.
            CHECK((WIFEXITED(status) && WEXITSTATUS(status) == 0));
        }
        CHECK_FALSE(HasMovedAside(dir.Path()));
    }
}

namespace {

// The keys as a second connection reads them from the file.
std::map<std::string, std::string> InFile(const std::string& path) {
    std::map<std::string, std::string> out;
    // A separate read-only connection sees committed rows only, which tells what is stored apart
    // from what the open store holds in memory. If the open or the query fails, the map stays
    // empty and the callers' comparisons fail.
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &s, nullptr);
    // SQLite turns the values into text, so the int 2 reads as "2" and the float 1000 as "1000.0".
    // Rows must be free of NULLs, since each column is copied as a C string.
    while (sqlite3_step(s) == SQLITE_ROW)
        out[reinterpret_cast<const char*>(sqlite3_column_text(s, 0))] =
            reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
    sqlite3_finalize(s);
    sqlite3_close(db);
    return out;
}

}  // namespace

TEST_CASE(
    "a full disk keeps progress in memory, undoes a transaction it cannot save, saves later") {
    TempDir dir;
    std::string path = PreferenceStorePath(dir.Path());
    auto s = OpenSqlitePreferenceStore(path);
    s->SetInt("ShieldLevel", 2);
    s->SetFloat("MoneyAmount", 1000.0f);
    RecordingLogSink log;
    {
        // The cap is the log's present size, so the log cannot grow, and writes that need more
        // room fail as on a full disk.
        FileSizeCap full(static_cast<rlim_t>(fs::file_size(path + "-wal")));
        for (int i = 0; i < 50; ++i)
            s->SetString("filler" + std::to_string(i), std::string(2000, 'x'));
        {
            // Opened after the filler writes, so undoing it has to take back its own two changes
            // and leave the waiting filler in place.
            PreferenceTransaction purchase(*s);
            s->SetInt("ShieldLevel", 3);
            {
                PreferenceTransaction inner(*s);  // a nested one: the outermost decides
                s->SetFloat("MoneyAmount", 400.0f);
                // The inner commit succeeds although nothing can be saved: it just closes its
                // level, and the failure surfaces in the outer commit.
                CHECK(inner.Commit());
            }
            CHECK(s->GetInt("ShieldLevel") == 3);  // seen at once inside
            CHECK_FALSE(purchase.Commit());
        }
        CHECK_FALSE(s->Saving());
        // Neither write of the transaction stands; what waited before it still waits.
        CHECK(s->GetInt("ShieldLevel") == 2);
        CHECK(s->GetFloat("MoneyAmount") == 1000.0f);
        CHECK(s->GetString("filler49").size() == 2000);
        s->Flush();
        CHECK(log.Warnings().size() == 1);  // one line, not one per write
        CHECK(log.Contains("cannot be saved ("));
        // The file must agree with memory about the purchase, holding the values written before
        // the cap.
        auto file = InFile(path);
        CHECK(file["ShieldLevel"] == "2");
        CHECK(file["MoneyAmount"] == "1000.0");
    }
    // The cap ended with the scope above, so this flush can write out the waiting filler and turn
    // saving back on.
    s->Flush();
    CHECK(s->Saving());
    CHECK(log.Contains("is saved again"));
    {
        PreferenceTransaction purchase(*s);
        s->SetInt("ShieldLevel", 3);
        s->SetFloat("MoneyAmount", 400.0f);
        CHECK(purchase.Commit());
    }
    s.reset();
    // Reopened, so these values come from disk: the retried purchase and the filler written while
    // the disk was full.
    s = Open(path, PreferenceStoreOpen::Opened);
    CHECK(s->GetInt("ShieldLevel") == 3);
    CHECK(s->GetFloat("MoneyAmount") == 400.0f);
    CHECK(s->GetString("filler49").size() == 2000);
}

TEST_CASE("a process killed inside a transaction leaves the store with none of its writes") {
    TempDir dir;
    std::string path = PreferenceStorePath(dir.Path());
    {
        // Closed before the first fork, because an SQLite connection must not be carried into a
        // child process.
        auto s = OpenSqlitePreferenceStore(path);
        s->SetInt("ShieldLevel", 2);
        s->SetFloat("MoneyAmount", 1000.0f);
    }
    // The uncommitted case runs first and must leave 2 and 1000, which the committed case then
    // starts from. In the other order the first pass would change the values the second expects.
    for (bool commit : {false, true}) {
        CAPTURE(commit);
        int fds[2];
        REQUIRE(pipe(fds) == 0);
        pid_t child = fork();
        REQUIRE(child >= 0);
        if (child == 0) {
            close(fds[0]);
            // Ends the child after 30 seconds if the parent fails and does not kill it.
            alarm(30);
            auto s = OpenSqlitePreferenceStore(path);
            s->BeginTransaction();
            s->SetInt("ShieldLevel", 3);  // the upgrade is written, the price not yet
            if (commit) {
                s->SetFloat("MoneyAmount", 400.0f);
                s->CommitTransaction();
            }
            char done = 1;
            // Tells the parent that the chosen point is reached. The child then waits, so the kill
            // lands inside the open transaction or just after the commit, with no destructor to
            // tidy up.
            if (write(fds[1], &done, 1) != 1) _exit(3);
            pause();
            _exit(0);
        }
        close(fds[1]);
        char done = 0;
        // Reads nothing if the child died early, which stops the test here instead of judging a
        // half-prepared store.
        REQUIRE(read(fds[0], &done, 1) == 1);
        close(fds[0]);
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        auto s = Open(path, PreferenceStoreOpen::Opened);
        CHECK(s->GetInt("ShieldLevel") == (commit ? 3 : 2));
        CHECK(s->GetFloat("MoneyAmount") == (commit ? 400.0f : 1000.0f));
    }
}

TEST_CASE("the write-ahead log stays small however much is written") {
    TempDir dir;
    std::string path = PreferenceStorePath(dir.Path());
    auto s = OpenSqlitePreferenceStore(path);
    uintmax_t largest = 0;
    for (int i = 0; i < 3000; ++i) {
        // 3000 writes of 1500 bytes are 4.5 million bytes spread over 200 keys, so the data kept
        // stays small while the amount written grows far beyond the bound below.
        s->SetString("key" + std::to_string(i % 200),
                     std::string(1500, static_cast<char>('a' + i % 26)));
        // Samples the log after each hundredth write, at i = 99, 199 and so on, and keeps the
        // largest size, so growth in the middle of the run counts as well.
        if (i % 100 == 99) {
            s->Flush();
            largest = std::max(largest, fs::file_size(path + "-wal"));
        }
    }
    // Shows that the log held data when measured; without this, an empty file would pass the upper
    // bound.
    CHECK(largest > 0);
    CHECK(largest < 400 * 1024);
}

#endif  // __EMSCRIPTEN__
