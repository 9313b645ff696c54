#include "platform/Format.h"

#include <locale.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace Tavrik::Engine {

namespace {

// printf and strtod follow the C library's numeric locale; this pins "C" for the
// calls below and puts the caller's locale back.
class CNumericLocale {
  public:
    CNumericLocale() {
        static locale_t c = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
        if (c) previous_ = uselocale(c);
    }
    ~CNumericLocale() {
        if (previous_) uselocale(previous_);
    }
    CNumericLocale(const CNumericLocale&) = delete;
    CNumericLocale& operator=(const CNumericLocale&) = delete;

  private:
    locale_t previous_ = static_cast<locale_t>(0);
};

const char* NonFinite(double v) {
    if (std::isnan(v)) return "NaN";
    return v < 0 ? "-Infinity" : "Infinity";
}

// Shortest significant digits of a finite, non-zero |v| that read back as v, and
// the decimal exponent of the first digit (v = d1.d2d3... x 10^exp).
template <class T>
void ShortestDigits(T v, int maxDigits, std::string& digits, int& exp) {
    char buf[64];
    for (int p = 1; p <= maxDigits; ++p) {
        std::snprintf(buf, sizeof buf, "%.*e", p - 1, static_cast<double>(v));
        T back;
        if constexpr (sizeof(T) == sizeof(float))
            back = std::strtof(buf, nullptr);
        else
            back = std::strtod(buf, nullptr);
        if (back == v || p == maxDigits) break;
    }
    // buf is "d.ddde[+-]xx" (no sign: v is positive).
    digits.clear();
    const char* e = std::strchr(buf, 'e');
    for (const char* c = buf; c != e; ++c)
        if (*c >= '0' && *c <= '9') digits += *c;
    exp = std::atoi(e + 1);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
}

std::string LayOut(bool negative, const std::string& digits, int exp) {
    std::string out = negative ? "-" : "";
    const int n = static_cast<int>(digits.size());
    if (exp >= 15 || exp < -4) {
        out += digits[0];
        if (n > 1) out += "." + digits.substr(1);
        char e[16];
        std::snprintf(e, sizeof e, "E%c%02d", exp < 0 ? '-' : '+', exp < 0 ? -exp : exp);
        return out + e;
    }
    if (exp < 0) return out + "0." + std::string(static_cast<size_t>(-exp - 1), '0') + digits;
    if (n <= exp + 1) return out + digits + std::string(static_cast<size_t>(exp + 1 - n), '0');
    return out + digits.substr(0, static_cast<size_t>(exp + 1)) + "." +
           digits.substr(static_cast<size_t>(exp + 1));
}

template <class T>
std::string Shortest(T v, int maxDigits) {
    if (!std::isfinite(v)) return NonFinite(static_cast<double>(v));
    if (v == 0) return "0";
    CNumericLocale c;
    std::string digits;
    int exp = 0;
    ShortestDigits(std::fabs(v), maxDigits, digits, exp);
    return LayOut(v < 0, digits, exp);
}

}  // namespace

std::string FormatFloat(float v) {
    return Shortest(v, 9);
}

std::string FormatFloat(double v) {
    return Shortest(v, 17);
}

std::string FormatFixed(double v, int decimals) {
    if (!std::isfinite(v)) return NonFinite(v);
    if (decimals < 0) decimals = 0;
    if (decimals > 15) decimals = 15;
    // A whole number (a price, a count) is its integer's digits and zeros after the
    // point: no printf needed. Below 2^53 every such double is exact.
    if (std::fabs(v) < 9007199254740992.0 && v == std::floor(v)) {
        unsigned long long whole = static_cast<unsigned long long>(std::fabs(v));
        std::string out = (v < 0 ? "-" : "") + std::to_string(whole);
        if (decimals > 0) out.append(".").append(static_cast<size_t>(decimals), '0');
        return out;
    }
    CNumericLocale c;
    // Thirty digits past the cut show whether the exact value is a tie: a double's
    // distance from one appears well inside them.
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.*f", decimals + 30, std::fabs(v));
    std::string s(buf);
    size_t point = s.find('.');
    std::string intPart = s.substr(0, point);
    std::string frac = s.substr(point + 1);
    bool up = frac[static_cast<size_t>(decimals)] >= '5';
    std::string kept = intPart + frac.substr(0, static_cast<size_t>(decimals));
    if (up) {
        size_t i = kept.size();
        while (i > 0) {
            --i;
            if (kept[i] == '9') {
                kept[i] = '0';
            } else {
                ++kept[i];
                break;
            }
            if (i == 0) kept.insert(kept.begin(), '1');
        }
    }
    size_t intDigits = kept.size() - static_cast<size_t>(decimals);
    std::string out = kept.substr(0, intDigits);
    if (decimals > 0) out += "." + kept.substr(intDigits);
    bool zero = kept.find_first_not_of('0') == std::string::npos;
    return (v < 0 && !zero ? "-" : "") + out;
}

std::string FormatVector(Vec2 v, int decimals) {
    auto part = [decimals](float f) {
        return decimals < 0 ? FormatFloat(f) : FormatFixed(f, decimals);
    };
    return "(" + part(v.x) + ", " + part(v.y) + ")";
}

std::string FormatVector(Vec3 v, int decimals) {
    auto part = [decimals](float f) {
        return decimals < 0 ? FormatFloat(f) : FormatFixed(f, decimals);
    };
    return "(" + part(v.x) + ", " + part(v.y) + ", " + part(v.z) + ")";
}

}  // namespace Tavrik::Engine
