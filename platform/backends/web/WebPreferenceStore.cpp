#include "platform/backends/web/WebPreferenceStore.h"

#include <emscripten.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Log.h"

namespace Tavrik::Engine::Web {

namespace {

// --- the page's side ---------------------------------------------------------
// Text crosses as UTF-8 (ptr, byte count); answers longer than an int come back in
// two steps: the call leaves its text in Module.tavrikStorageOut and returns its
// length in bytes, TavrikStorageTake copies it out.

// 0: usable; 1: refused (the error's name and message are left to take).
// clang-format off
EM_JS(int, TavrikStorageProbe, (), {
    try {
        var ls = globalThis.localStorage;
        if (!ls) throw new Error("this browser has no local storage");
        ls.length;
        return 0;
    } catch (e) {
        Module.tavrikStorageOut = String(e && e.name ? e.name + ": " + e.message : e);
        return 1;
    }
});
// clang-format on

// Every key starting with one of the prefixes, as a JSON object key -> value.
// clang-format off
EM_JS(int, TavrikStorageSnapshot, (const char* p1, int n1, const char* p2, int n2), {
    var a = UTF8ToString(p1, n1), b = UTF8ToString(p2, n2), out = {};
    try {
        var ls = globalThis.localStorage;
        for (var i = 0; i < ls.length; i++) {
            var k = ls.key(i);
            if (k != null && (k.startsWith(a) || k.startsWith(b))) out[k] = ls.getItem(k);
        }
    } catch (e) {
    }
    Module.tavrikStorageOut = JSON.stringify(out);
    return lengthBytesUTF8(Module.tavrikStorageOut);
});
// clang-format on

// clang-format off
EM_JS(void, TavrikStorageTake, (char* buf, int size), {
    stringToUTF8(Module.tavrikStorageOut || "", buf, size);
    Module.tavrikStorageOut = "";
});
// clang-format on

// 0: written; 1: refused (the reason is left to take).
// clang-format off
EM_JS(int, TavrikStorageSet, (const char* k, int kn, const char* v, int vn), {
    try {
        globalThis.localStorage.setItem(UTF8ToString(k, kn), UTF8ToString(v, vn));
        return 0;
    } catch (e) {
        Module.tavrikStorageOut = String(e && e.name ? e.name + ": " + e.message : e);
        return 1;
    }
});
// clang-format on

// clang-format off
EM_JS(int, TavrikStorageRemove, (const char* k, int kn), {
    try {
        globalThis.localStorage.removeItem(UTF8ToString(k, kn));
        return 0;
    } catch (e) {
        Module.tavrikStorageOut = String(e && e.name ? e.name + ": " + e.message : e);
        return 1;
    }
});
// clang-format on

// One tab at a time saves the game's progress: the first one takes a Web Lock named
// after the prefix and holds it while it lives; a later tab plays on in memory. A
// browser without Web Locks relies on the `storage` event instead: a tab that sees
// another one write the game's keys stops saving. 0: owned now (no lock to wait
// for); 1: the lock is asked for, see TavrikStorageOwner.
// clang-format off
EM_JS(int, TavrikStorageClaim, (const char* p, int n), {
    var prefix = UTF8ToString(p, n);
    Module.tavrikStorageOwner = undefined;
    Module.tavrikStorageOther = false;
    try {
        if (typeof addEventListener === "function")
            addEventListener("storage", function(ev) {
                if (ev.key && ev.key.startsWith(prefix)) Module.tavrikStorageOther = true;
            });
    } catch (e) {
    }
    try {
        var locks = globalThis.navigator && globalThis.navigator.locks;
        if (locks && locks.request) {
            var name = prefix + "store";
            var hold = function() {
                Module.tavrikStorageOwner = true;
                return new Promise(function() {});  // held until the tab goes
            };
            locks.request(name, {ifAvailable: true}, function(lock) {
                if (lock) return hold();
                // Held: perhaps by this tab's page before a reload, on its way out. It
                // gets a few seconds; a tab still holding it then is another one.
                var stop = new AbortController();
                var timer = setTimeout(function() { stop.abort(); }, 3000);
                locks.request(name, {signal: stop.signal}, function() {
                    clearTimeout(timer);
                    return hold();
                }).catch(function() { Module.tavrikStorageOwner = false; });
            });
            return 1;
        }
    } catch (e) {
    }
    return 0;
});
// clang-format on

// 0: not known yet; 1: this tab saves; 2: another tab does.
// clang-format off
EM_JS(int, TavrikStorageOwner, (), {
    if (Module.tavrikStorageOther) return 2;
    if (Module.tavrikStorageOwner === undefined) return 0;
    return Module.tavrikStorageOwner ? 1 : 2;
});
// clang-format on

std::string TakeOut(int length) {
    std::string s(static_cast<size_t>(length) + 1, '\0');
    TavrikStorageTake(s.data(), length + 1);
    s.resize(static_cast<size_t>(length));
    return s;
}

std::string TakeReason() {
    // The reason is short; the length is found by the copy itself.
    std::string s(512, '\0');
    TavrikStorageTake(s.data(), static_cast<int>(s.size()));
    s.resize(s.find('\0'));
    return s;
}

// --- encoding ------------------------------------------------------------------

bool IsPlainText(const std::string& s) {
    size_t i = 0, n = s.size();
    while (i < n) {
        auto c = static_cast<unsigned char>(s[i]);
        if (c == 0) return false;
        if (c < 0x80) {
            ++i;
            continue;
        }
        int extra = c >= 0xC2 && c <= 0xDF   ? 1
                    : c >= 0xE0 && c <= 0xEF ? 2
                    : c >= 0xF0 && c <= 0xF4 ? 3
                                             : -1;
        if (extra < 0 || i + static_cast<size_t>(extra) >= n) return false;
        uint32_t cp = c & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            auto cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and code points past U+10FFFF do not survive a
        // trip through the page's strings.
        if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += static_cast<size_t>(extra) + 1;
    }
    return true;
}

std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char ch : bytes) {
        auto c = static_cast<unsigned char>(ch);
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

bool Unhex(const std::string& text, std::string& out) {
    if (text.size() % 2) return false;
    out.clear();
    auto nibble = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    };
    for (size_t i = 0; i < text.size(); i += 2) {
        int hi = nibble(text[i]), lo = nibble(text[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi * 16 + lo);
    }
    return true;
}

// A key that is plain text is stored as it is; any other (bytes, or a leading \x01)
// as \x01 and its hex digits, so the two forms never meet.
constexpr char kHexKeyMark = '\x01';

std::string StorageKey(const std::string& prefix, const std::string& key) {
    if (IsPlainText(key) && (key.empty() || key[0] != kHexKeyMark)) return prefix + key;
    return prefix + kHexKeyMark + Hex(key);
}

bool GameKey(const std::string& prefix, const std::string& storageKey, std::string& key) {
    if (storageKey.compare(0, prefix.size(), prefix) != 0) return false;
    std::string rest = storageKey.substr(prefix.size());
    if (rest.empty() || rest[0] != kHexKeyMark) {
        key = rest;
        return true;
    }
    return Unhex(rest.substr(1), key);
}

enum class Kind { Int, Float, String, Unreadable };

const char* KindName(Kind k) {
    switch (k) {
        case Kind::Int:
            return "an int";
        case Kind::Float:
            return "a float";
        case Kind::String:
            return "a string";
        default:
            return "unreadable";
    }
}

struct Decoded {
    Kind kind = Kind::Unreadable;
    int i = 0;
    float f = 0;
    std::string s;
};

Decoded Decode(const std::string& raw) {
    Decoded d;
    if (raw.size() < 2 || raw[1] != ':') return d;
    std::string body = raw.substr(2);
    char* end = nullptr;
    switch (raw[0]) {
        case 'i': {
            if (body.empty() || body[0] == ' ' || body[0] == '+') return d;
            errno = 0;
            long long v = std::strtoll(body.c_str(), &end, 10);
            if (errno || *end || v < INT_MIN || v > INT_MAX) return d;
            d.kind = Kind::Int;
            d.i = static_cast<int>(v);
            return d;
        }
        case 'f': {
            if (body.empty() || body[0] == ' ') return d;
            float v = std::strtof(body.c_str(), &end);
            if (*end) return d;
            d.kind = Kind::Float;
            d.f = v;
            return d;
        }
        case 's':
            d.kind = Kind::String;
            d.s = body;
            return d;
        case 'x':
            if (!Unhex(body, d.s)) return d;
            d.kind = Kind::String;
            return d;
        default:
            return d;
    }
}

std::string EncodeFloat(float v) {
    char buf[32];
    // Nine significant digits bring every float back bit for bit.
    std::snprintf(buf, sizeof buf, "f:%.9g", static_cast<double>(v));
    return buf;
}

std::string EncodeString(const std::string& v) {
    return IsPlainText(v) ? "s:" + v : "x:" + Hex(v);
}

class WebPreferenceStore : public PreferenceStore {
  public:
    explicit WebPreferenceStore(std::string prefix) : prefix_(std::move(prefix)) {
        hexPrefix_ = prefix_ + kHexKeyMark;
        if (TavrikStorageProbe() != 0) {
            GoToMemory("the browser's local storage cannot be used (" + TakeReason() + ")");
            return;
        }
        waitForLock_ = TavrikStorageClaim(prefix_.data(), static_cast<int>(prefix_.size())) != 0;
        int n = TavrikStorageSnapshot(prefix_.data(), static_cast<int>(prefix_.size()),
                                      hexPrefix_.data(), static_cast<int>(hexPrefix_.size()));
        nlohmann::json all = nlohmann::json::parse(TakeOut(n), nullptr, false);
        if (!all.is_object()) return;
        for (auto it = all.begin(); it != all.end(); ++it) {
            std::string key;
            if (!it.value().is_string() || !GameKey(prefix_, it.key(), key)) continue;
            values_[key] = it.value().get<std::string>();
        }
    }

    bool HasKey(const std::string& key) const override { return values_.count(key) != 0; }

    int GetInt(const std::string& key, int def) const override {
        const Decoded* d = Read(key, Kind::Int);
        return d ? d->i : def;
    }
    float GetFloat(const std::string& key, float def) const override {
        const Decoded* d = Read(key, Kind::Float);
        return d ? d->f : def;
    }
    std::string GetString(const std::string& key, const std::string& def) const override {
        const Decoded* d = Read(key, Kind::String);
        return d ? d->s : def;
    }

    void SetInt(const std::string& key, int value) override {
        Write(key, "i:" + std::to_string(value));
    }
    void SetFloat(const std::string& key, float value) override { Write(key, EncodeFloat(value)); }
    void SetString(const std::string& key, const std::string& value) override {
        Write(key, EncodeString(value));
    }

    void DeleteKey(const std::string& key) override {
        if (values_.erase(key) == 0) return;
        logged_.erase(key);
        pending_.insert(key);
        Save();
    }

    void DeleteAll() override {
        for (const auto& [key, raw] : values_)
            pending_.insert(key);
        values_.clear();
        logged_.clear();
        Save();
    }

    // A purchase's writes go to the page's storage together at the outermost commit; if
    // the browser refuses one of them, those already written are put back as they were
    // and the store reads as it did at the start, so the storage holds all or none.
    void BeginTransaction() override {
        if (depth_++ == 0) before_ = values_;
    }
    bool CommitTransaction() override {
        if (depth_ == 0 || --depth_ > 0) return true;
        std::map<std::string, std::string> before = std::move(before_);
        before_.clear();
        bool owner = Owner();  // may learn that another tab has the progress
        // Before the lock's answer the writes wait with the rest and go out together.
        if (!inMemory_ && !owner) return true;
        if (!inMemory_ && SaveAll(&before)) return true;
        values_ = std::move(before);
        logged_.clear();
        return false;
    }

    void Flush() override { Save(); }
    bool Saving() const override {
        Owner();
        return !inMemory_;
    }
    std::string NotSavingReason() const override {
        Owner();
        return reason_;
    }

  private:
    // The decoded value when the key holds one of `want`'s kind; else none, with one
    // log line per key (an absent key is not worth one).
    const Decoded* Read(const std::string& key, Kind want) const {
        auto it = values_.find(key);
        if (it == values_.end()) return nullptr;
        scratch_ = Decode(it->second);
        if (scratch_.kind == want) return &scratch_;
        if (logged_.insert(key).second) {
            if (scratch_.kind == Kind::Unreadable)
                LogWarning("Preference store: the stored value of '" + key +
                           "' is unreadable; the game uses its default");
            else
                LogWarning("Preference store: '" + key + "' holds " + KindName(scratch_.kind) +
                           ", not " + KindName(want) + "; the game uses its default");
        }
        return nullptr;
    }

    void Write(const std::string& key, std::string raw) {
        logged_.erase(key);
        values_[key] = std::move(raw);
        pending_.insert(key);
        Save();
    }

    // Whether this tab may write: asks the page while the answer is not known, and
    // stops saving for good once another tab has the progress.
    bool Owner() const {
        if (inMemory_) return false;
        int state = TavrikStorageOwner();
        if (state == 2) {
            GoToMemory("another tab of the game has this site's progress open");
            return false;
        }
        // Without a lock to wait for, this tab saves until told otherwise.
        return state == 1 || !waitForLock_;
    }

    // Writes what waits, in the order of its keys; until this tab is known to own
    // the progress (the lock's answer comes a moment after the start) it waits in memory,
    // and inside a transaction until its commit.
    void Save() {
        if (depth_ == 0) SaveAll(nullptr);
    }

    // Stores one key's text, or removes the key for none; false with the reason left.
    static bool Store(const std::string& storageKey, const std::string* raw) {
        int kn = static_cast<int>(storageKey.size());
        return raw ? TavrikStorageSet(storageKey.data(), kn, raw->data(),
                                      static_cast<int>(raw->size())) == 0
                   : TavrikStorageRemove(storageKey.data(), kn) == 0;
    }

    // True when nothing is left waiting. When the browser refuses a key of a
    // transaction (`before`: the values at its start), the keys this call had already
    // written are put back as they were.
    bool SaveAll(const std::map<std::string, std::string>* before) {
        if (pending_.empty()) return true;
        if (!Owner()) return false;
        std::vector<std::string> written;
        for (auto it = pending_.begin(); it != pending_.end(); it = pending_.erase(it)) {
            auto v = values_.find(*it);
            if (Store(StorageKey(prefix_, *it), v != values_.end() ? &v->second : nullptr)) {
                written.push_back(*it);
                continue;
            }
            std::string why = "the browser refused to " +
                              std::string(v != values_.end() ? "save" : "delete") + " '" + *it +
                              "' (" + TakeReason() + ")";
            if (before)
                for (const std::string& key : written) {
                    auto old = before->find(key);
                    Store(StorageKey(prefix_, key), old != before->end() ? &old->second : nullptr);
                }
            GoToMemory(why);
            return false;
        }
        return true;
    }

    void GoToMemory(const std::string& why) const {
        if (inMemory_) return;
        inMemory_ = true;
        reason_ = why;
        pending_.clear();
        LogWarning("Preference store: " + why +
                   "; preferences are kept in memory for the rest of this run, and progress is "
                   "not saved");
    }

    std::string prefix_, hexPrefix_;
    std::map<std::string, std::string> values_;  // game key -> stored text
    mutable std::set<std::string> logged_;       // keys whose bad value was reported
    mutable Decoded scratch_;
    // Asking whether this tab owns the progress may find that it does not.
    mutable bool inMemory_ = false;
    mutable std::string reason_;
    mutable std::set<std::string> pending_;  // keys written or deleted, not yet stored
    bool waitForLock_ = false;
    int depth_ = 0;                              // open transactions
    std::map<std::string, std::string> before_;  // values_ at the outermost begin
};

}  // namespace

std::unique_ptr<PreferenceStore> OpenWebPreferenceStore(const std::string& keyPrefix) {
    return std::make_unique<WebPreferenceStore>(keyPrefix);
}

}  // namespace Tavrik::Engine::Web
