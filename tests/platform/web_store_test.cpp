// The browser's preference store, run in node against a stand-in for the page's
// local storage that can be filled by hand, made full, or made to refuse access.
#ifdef __EMSCRIPTEN__
#include <doctest/doctest.h>
#include <emscripten.h>

#include <climits>
#include <cmath>
#include <string>

#include "platform/Log.h"
#include "platform/backends/web/WebPreferenceStore.h"

using namespace Tavrik::Engine;
using Web::OpenWebPreferenceStore;

namespace {

// mode 0: works; 1: every write is refused as full; 2: any use throws (switched off).
// clang-format off
EM_JS(void, FakeStorage, (int mode), {
    var items = new Map();
    var fake = {
        get length() {
            // The SecurityError is thrown here, so the mode 2 run further down gets its warning
            // text from the store reading length. The getter closes over `mode`, so each
            // FakeStorage call fixes the behaviour of the object it installs.
            if (mode == 2) throw new DOMException("denied", "SecurityError");
            return items.size;
        },
        key: function(i) { var k = Array.from(items.keys())[i]; return k == undefined ? null : k; },
        getItem: function(k) { return items.has(k) ? items.get(k) : null; },
        setItem: function(k, v) {
            // A refused write leaves the map as it was, so nothing of it can be read back from the
            // fake afterwards.
            if (mode == 1) throw new DOMException("full", "QuotaExceededError");
            // Key and value are turned into strings, as the browser's local storage does, so a
            // number handed over here would be read back as text.
            items.set(String(k), String(v));
        },
        removeItem: function(k) { items.delete(k); },
        items: items
    };
    Object.defineProperty(globalThis, "localStorage", {value: fake, configurable: true, writable: true});
});

// The delete works because FakeStorage defines the property as configurable; a non-configurable
// one would stay in place.
EM_JS(void, NoStorage, (), { delete globalThis.localStorage; });

// Goes to the map directly and not through setItem, so a test can plant text the store would not
// have written itself.
EM_JS(void, SetRawText, (const char* key, const char* value), {
    globalThis.localStorage.items.set(UTF8ToString(key), UTF8ToString(value));
});

EM_JS(void, GetRawText, (const char* key, char* out, int size), {
    var v = globalThis.localStorage.items.get(UTF8ToString(key));
    stringToUTF8(v == undefined ? "<none>" : v, out, size);
});

EM_JS(int, RawCount, (), { return globalThis.localStorage.items.size; });
// clang-format on

void SetRaw(const std::string& key, const std::string& value) {
    SetRawText(key.c_str(), value.c_str());
}

std::string GetRaw(const std::string& key) {
    // stringToUTF8 writes at most the given size, terminator included, so a text over 255 bytes
    // would come back cut. The returned string also ends at the first zero byte.
    char buf[256] = {0};
    GetRawText(key.c_str(), buf, sizeof buf);
    return buf;
}

}  // namespace

TEST_CASE("the web store keeps typed values in local storage under its prefix, across a reopen") {
    FakeStorage(0);
    // The same short name under a foreign prefix: reading "Coins" must not find it, and DeleteAll
    // must leave it behind.
    SetRaw("other-game:Coins", "not ours");
    RecordingLogSink log;
    // The explicit length keeps the bytes after the embedded zero. Without it the string would be
    // just "a", and the round trip would prove nothing about binary data.
    const std::string bytes("a\0b\xff\x01", 5);  // not text: stored as hex
    {
        // The inner block destroys this store before the next one is opened, so the reads after it
        // test what reached local storage and not what this object still had in memory.
        auto s = OpenWebPreferenceStore();
        s->SetInt("Coins", 42);
        s->SetInt("IntMin", INT_MIN);
        // The next float above 1 is about 1.00000012. Written with six significant digits it would
        // come back as exactly 1, and the equality check after the reopen would fail.
        s->SetFloat("Volume", std::nextafter(1.0f, 2.0f));  // needs all nine digits
        s->SetFloat("Tiny", 1.0e-30f);
        s->SetString("Name", "Ünïcødé ✓ 名前");
        s->SetString("Empty", "");
        s->SetString("Bytes", bytes);
        s->SetInt(std::string("k\0ey", 4), 7);  // a key that is not text
        s->SetInt("\x01odd", 8);                // a key that looks like the hex form
        // The raw form is the prefix, then the key; the value carries a letter for its kind and a
        // colon, here i for an int and s for a string.
        CHECK(GetRaw("tavrik-runner:Coins") == "i:42");
        CHECK(GetRaw("tavrik-runner:Name") == "s:Ünïcødé ✓ 名前");
    }
    auto s = OpenWebPreferenceStore();
    CHECK(s->GetInt("Coins") == 42);
    CHECK(s->GetInt("IntMin") == INT_MIN);
    CHECK(s->GetFloat("Volume") == std::nextafter(1.0f, 2.0f));
    CHECK(s->GetFloat("Tiny") == 1.0e-30f);
    CHECK(s->GetString("Name") == "Ünïcødé ✓ 名前");
    CHECK(s->HasKey("Empty"));
    // The default differs from the stored value, so an empty string mistaken for a missing one
    // would show up as "def".
    CHECK(s->GetString("Empty", "def").empty());
    CHECK(s->GetString("Bytes") == bytes);
    CHECK(s->GetInt(std::string("k\0ey", 4)) == 7);
    CHECK(s->GetInt("\x01odd") == 8);
    CHECK_FALSE(s->HasKey("other-game:Coins"));

    s->DeleteKey("Coins");
    CHECK_FALSE(s->HasKey("Coins"));
    CHECK(GetRaw("tavrik-runner:Coins") == "<none>");
    s->DeleteAll();
    CHECK_FALSE(s->HasKey("Name"));
    // Only the game's keys go.
    CHECK(RawCount() == 1);
    // One entry is left in the map, and it is the foreign one planted at the start.
    CHECK(GetRaw("other-game:Coins") == "not ours");
    CHECK(log.Lines().empty());
}

TEST_CASE(
    "a stored value that is unreadable or of another kind reads as the default, logged once") {
    FakeStorage(0);
    struct Row {
        const char* raw;
        int asInt;  // what GetInt(key, -1) gives
    };
    // Each row's text serves as both key and value, so a log line names the very text that was
    // read. Among the refused ones are a number too big for an int, a trailing space, a missing
    // kind letter and values of another kind.
    const Row rows[] = {
        {"i:12", 12},  {"i:abc", -1}, {"i:", -1},  {"i:99999999999", -1},
        {"i:12 ", -1}, {"12", -1},    {"", -1},    {"f:2.5", -1},
        {"s:12", -1},  {"x:zz", -1},  {"q:1", -1}, {"i:-2147483648", INT_MIN},
    };
    for (const Row& r : rows)
        SetRaw(std::string("tavrik-runner:") + r.raw, r.raw);
    RecordingLogSink log;
    auto s = OpenWebPreferenceStore();
    for (const Row& r : rows) {
        CAPTURE(r.raw);
        CHECK(s->GetInt(r.raw, -1) == r.asInt);
        CHECK(s->GetInt(r.raw, -1) == r.asInt);  // the second read logs nothing more
    }
    // Twelve rows, two of them readable (12 and INT_MIN), leave ten bad ones. Each was read twice,
    // so logging on every read would give twenty.
    CHECK(log.Warnings().size() == 10);
    CHECK(log.Contains("Preference store: the stored value of 'i:abc' is unreadable"));
    CHECK(log.Contains("Preference store: 'f:2.5' holds a float, not an int"));
    // A fresh write of the key makes it good again, and a later bad read logs again.
    s->SetInt("i:abc", 5);
    CHECK(s->GetInt("i:abc") == 5);
    // The key now holds the int 5, so asking for a string is a mismatch of kind: it gives the
    // default and adds the eleventh warning.
    CHECK(s->GetString("i:abc", "d") == "d");
    CHECK(log.Warnings().size() == 11);
    // NaN compares unequal even to itself, so the check needs isnan and not ==.
    CHECK(std::isnan(s->GetFloat("nan?", NAN)));  // absent: the default, no line
    CHECK(log.Warnings().size() == 11);
}

TEST_CASE("a full or refused local storage keeps the game going in memory, with one line") {
    for (int mode : {1, 2}) {
        CAPTURE(mode);
        FakeStorage(mode);
        RecordingLogSink log;
        auto s = OpenWebPreferenceStore();
        // Several writes in a row, so a store that warned at each refusal would fail the count of
        // one below.
        for (int i = 0; i < 3; ++i)
            s->SetInt("Coins", 10 + i);
        s->SetString("Name", "Ada");
        CHECK(s->GetInt("Coins") == 12);
        CHECK(s->GetString("Name") == "Ada");
        s->DeleteKey("Name");
        CHECK_FALSE(s->HasKey("Name"));
        // REQUIRE and not CHECK, since the lines after it index the first warning and must not run
        // on an empty list.
        REQUIRE(log.Warnings().size() == 1);
        CHECK(log.Warnings()[0].find("kept in memory for the rest of this run") !=
              std::string::npos);
        CHECK(log.Warnings()[0].find(mode == 1 ? "QuotaExceededError" : "SecurityError") !=
              std::string::npos);
    }
}

TEST_CASE("with no local storage at all the store still works, after one line") {
    NoStorage();
    RecordingLogSink log;
    auto s = OpenWebPreferenceStore();
    s->SetFloat("Volume", 0.5f);
    CHECK(s->GetFloat("Volume") == 0.5f);
    CHECK(log.Warnings().size() == 1);
}

#endif  // __EMSCRIPTEN__
