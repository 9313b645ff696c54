#pragma once
// Numbers read from the store may hold anything an edited or damaged save holds: a
// level of 2147483647 or -5, a NaN or infinite amount, a number kept as another kind
// (the text "5", the float 5.0 for a whole number). Each read brings the value into
// the range the game can play before anything uses it, with one log line per key
// and stored value; a value merely kept as another kind is read as the number it
// says. A non-finite amount is never written.
#include <climits>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>

#include "platform/Format.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"

namespace Tavrik {

namespace StoredNumberDetail {

// The stored number of `key` whatever kind holds it; false when absent or not a number.
// `how` names the kind when it is not the expected one.
inline bool Read(const char* key, bool wantInt, double& out, std::string& how) {
    Engine::PreferenceStore& p = Engine::Preferences();
    if (!p.HasKey(key)) return false;
    // A kind is told by two reads with different defaults answering alike.
    int i1 = p.GetInt(key, INT_MIN), i2 = p.GetInt(key, INT_MAX);
    if (i1 == i2) {
        out = i1;
        if (!wantInt) how = "a whole number";
        return true;
    }
    float f1 = p.GetFloat(key, -1.0f), f2 = p.GetFloat(key, 1.0f);
    if (f1 == f2 || (std::isnan(f1) && std::isnan(f2))) {
        out = f1;
        if (wantInt) how = "a float";
        return true;
    }
    std::string s1 = p.GetString(key, "\x01"), s2 = p.GetString(key, "\x02");
    if (s1 != s2) return false;
    how = "the text \"" + (s1.size() > 40 ? s1.substr(0, 40) + "..." : s1) + "\"";
    const char* begin = s1.c_str();
    char* end = nullptr;
    double v = std::strtod(begin, &end);
    while (end && *end == ' ')
        ++end;
    if (end == begin || !end || *end || s1.size() != std::char_traits<char>::length(begin)) {
        out = NAN;
        return true;
    }
    out = v;
    return true;
}

// One line per key and stored value, however often it is read.
inline void Report(const char* key, const std::string& what) {
    static std::map<std::string, std::string> reported;
    static uint64_t generation = 0;
    if (generation != Engine::PreferencesGeneration()) {
        reported.clear();
        generation = Engine::PreferencesGeneration();
    }
    auto [it, fresh] = reported.try_emplace(key, what);
    if (!fresh && it->second == what) return;
    it->second = what;
    Engine::Log(std::string("Storage: stored ") + key + " " + what);
}

}  // namespace StoredNumberDetail

// The whole number kept under `key`, in [lo, hi]; `def` while absent or unreadable.
inline int ReadStoredInt(const char* key, int def, int lo, int hi) {
    double v = 0;
    std::string how;
    if (!StoredNumberDetail::Read(key, true, v, how)) {
        if (Engine::Preferences().HasKey(key))
            StoredNumberDetail::Report(key, "is not a number; reading " + std::to_string(def));
        return def;
    }
    if (std::isnan(v)) {
        StoredNumberDetail::Report(key, (how.empty() ? "" : how + " ") +
                                            "is not a number; reading " + std::to_string(def));
        return def;
    }
    double whole = std::trunc(v);
    int out = whole < lo ? lo : whole > hi ? hi : static_cast<int>(whole);
    if (whole < lo || whole > hi)
        StoredNumberDetail::Report(key, Engine::FormatFloat(v) + " is out of range (" +
                                            std::to_string(lo) + " to " + std::to_string(hi) +
                                            "); reading " + std::to_string(out));
    else if (!how.empty() || whole != v)
        StoredNumberDetail::Report(key, "is kept as " + how + "; reading " + std::to_string(out));
    return out;
}

// The amount kept under `key`, finite and in [lo, hi]; `def` while absent or unreadable.
inline float ReadStoredFloat(const char* key, float def, float lo, float hi) {
    double v = 0;
    std::string how;
    if (!StoredNumberDetail::Read(key, false, v, how)) {
        if (Engine::Preferences().HasKey(key))
            StoredNumberDetail::Report(key, "is not a number; reading " + Engine::FormatFloat(def));
        return def;
    }
    if (!std::isfinite(v)) {
        StoredNumberDetail::Report(key, Engine::FormatFloat(static_cast<float>(v)) +
                                            " is not a number; reading " +
                                            Engine::FormatFloat(def));
        return def;
    }
    float out = v < lo ? lo : v > hi ? hi : static_cast<float>(v);
    if (v < lo || v > hi)
        StoredNumberDetail::Report(key, Engine::FormatFloat(static_cast<float>(v)) +
                                            " is out of range; reading " +
                                            Engine::FormatFloat(out));
    else if (!how.empty())
        StoredNumberDetail::Report(key,
                                   "is kept as " + how + "; reading " + Engine::FormatFloat(out));
    return out;
}

// Amounts the game keeps: any finite number.
inline float ReadFiniteFloat(const char* key, float def) {
    return ReadStoredFloat(key, def, -3.4e38f, 3.4e38f);
}

// False (and nothing stored) when value is not finite.
inline bool WriteFiniteFloat(const char* key, float value) {
    if (!std::isfinite(value)) {
        Engine::Log(std::string("Storage: ") + key + " " + Engine::FormatFloat(value) +
                    " refused; the stored value stays");
        return false;
    }
    Engine::Preferences().SetFloat(key, value);
    return true;
}

}  // namespace Tavrik
