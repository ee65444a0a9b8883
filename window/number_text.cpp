#include "number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "solver/compute_fault.h"

namespace vantorel {

namespace {

[[noreturn]] void RaiseOverflow() { throw ComputeFault(ComputeFault::Kind::Overflow); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

int RadixDigit(char c, int bitsPerDigit) {
    const char l = Lower(c);
    int v = -1;
    if (IsDigit(l)) v = l - '0';
    if (l >= 'a' && l <= 'f') v = l - 'a' + 10;
    return v < (1 << bitsPerDigit) ? v : -1;
}

// A hexadecimal or octal integer: its leading 64 bits are kept, the rest only as a sticky
// bit, and the leading 53 are rounded to nearest, ties to even.
double ReadRadix(std::string_view s, int bitsPerDigit) {
    std::uint64_t top = 0;
    std::int64_t bits = 0;
    bool sticky = false;
    for (char c : s) {
        const int digit = RadixDigit(c, bitsPerDigit);
        if (digit < 0) break;
        for (int b = bitsPerDigit - 1; b >= 0; --b) {
            const unsigned bit = (static_cast<unsigned>(digit) >> b) & 1u;
            if (bits == 0 && bit == 0) continue;  // leading zero
            ++bits;
            if (bits <= 64) {
                top = (top << 1) | bit;
            } else {
                sticky = sticky || bit != 0;
            }
        }
    }
    if (bits <= 53) return static_cast<double>(top);

    const int shift = static_cast<int>(std::min<std::int64_t>(bits, 64)) - 53;
    std::uint64_t mantissa = top >> shift;
    const std::uint64_t rest = top & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    if (rest > half || (rest == half && (sticky || (mantissa & 1u) != 0))) ++mantissa;
    if (bits > 1100) RaiseOverflow();  // keeps ldexp's int exponent in range
    const double value = std::ldexp(static_cast<double>(mantissa), static_cast<int>(bits - 53));
    if (!std::isfinite(value)) RaiseOverflow();
    return value;
}

#if !defined(__cpp_lib_to_chars) || defined(__wasi__)
// The powers of ten that are exact doubles.
constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
#endif

// Saturates far outside the double range, so any exponent length is read in one pass.
constexpr std::int64_t kExponentLimit = std::int64_t{1} << 40;

double ReadDecimal(std::string_view s) {
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';

    std::string digits;             // significant digits, without leading zeros
    digits.reserve(s.size() + 24);  // and the exponent appended below: one allocation
    std::int64_t fractionDigits = 0;
    bool anyDigit = false;
    bool point = false;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '.' && !point) {
            point = true;
        } else if (IsDigit(c)) {
            anyDigit = true;
            if (point) ++fractionDigits;
            if (!digits.empty() || c != '0') digits.push_back(c);
        } else {
            break;
        }
    }
    if (!anyDigit) return 0.0;

    std::int64_t exponent = 0;
    if (i < s.size() && (Lower(s[i]) == 'e' || Lower(s[i]) == 'd')) {
        std::size_t j = i + 1;
        bool negativeExponent = false;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) negativeExponent = s[j++] == '-';
        if (j < s.size() && IsDigit(s[j])) {
            for (; j < s.size() && IsDigit(s[j]); ++j) {
                exponent = std::min(exponent * 10 + (s[j] - '0'), kExponentLimit);
            }
            if (negativeExponent) exponent = -exponent;
        }
    }

    const double zero = negative ? -0.0 : 0.0;
    while (!digits.empty() && digits.back() == '0') {
        digits.pop_back();
        --fractionDigits;
    }
    if (digits.empty()) return zero;

    // The value is digits * 10^scale, of magnitude below 10^(scale + digits).
    const std::int64_t scale = exponent - fractionDigits;
    const std::int64_t magnitude = scale + static_cast<std::int64_t>(digits.size());
    if (magnitude > 310) RaiseOverflow();
    if (magnitude < -330) return zero;

#if !defined(__cpp_lib_to_chars)
    // At most 15 digits times ten to at most the 22nd (digits moved into the integer while it
    // stays below 10^15): both exact doubles, so one multiplication or division rounds
    // correctly, as strtod does, in a fraction of its time on WASI. Most texts are such.
    if (digits.size() <= 15) {
        std::int64_t whole = 0;
        for (const char c : digits) whole = whole * 10 + (c - '0');
        std::int64_t power = scale;
        for (; power > 22 && whole < 100000000000000; --power) whole *= 10;
        if (power >= -22 && power <= 22) {
            const double exact = static_cast<double>(whole);
            const double value =
                power < 0 ? exact / kPowersOfTen[-power] : exact * kPowersOfTen[power];
            return negative ? -value : value;
        }
    }
#endif
    digits.push_back('e');
    char exponentText[24];
    const auto written = std::to_chars(exponentText, exponentText + sizeof exponentText, scale);
    digits.append(exponentText, written.ptr);
#if defined(__cpp_lib_to_chars)
    double value = 0.0;
    const auto read = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (read.ec == std::errc::result_out_of_range) {
        if (magnitude > 0) RaiseOverflow();
        return zero;
    }
#else
    // libc++ (19 and before) has no floating-point from_chars. Where it lacks it (the
    // WebAssembly build, on WASI's C library), strtod reads the same: correctly rounded and,
    // with no locale there, always with a full stop. Its errno differs on some subnormals,
    // so the range is judged by the value: infinity overflows, zero underflowed.
    const double value = std::strtod(digits.c_str(), nullptr);
    if (std::isinf(value)) RaiseOverflow();
#endif
    return negative ? -value : value;
}

#if defined(__wasi__)
// VALUE's 15 significant digits as to_chars(scientific, 14) writes them ("-d.dddddddddddddde+XX",
// correctly rounded), without the 104 KB of tables that libc++'s to_chars brings, a third of
// the web page's module. Two exact ways cover the numbers the page meets; the C library's
// printf, exact too and with no locale on WASI (always a full stop), but three times slower,
// takes the rest.
// - VALUE is the double of D * 10^P, D an integer below 10^15 and |P| at most 22 (one correctly
//   rounded operation of two exact doubles, checked): D is the text, as a normal double's
//   15-digit grid is at least 4.5 doubles apart, so the grid point within half a double of
//   VALUE is the nearest. Most numbers read from a box are such.
// - From 10^-8 to 10^15, VALUE * 10^K (K = 14 - its decimal exponent, 10^K exact) is held
//   exactly as a sum of two doubles (Dekker's product), and rounded to the integer D, ties to
//   even, exactly: the second double decides only where the first lies on a half.
std::int64_t Digits15(double value, int& exponent) {
    const double magnitude = std::fabs(value);
    if (magnitude < std::numeric_limits<double>::min() || magnitude >= 1e37) return 0;
    const int power = static_cast<int>(std::floor(std::log10(magnitude))) - 14;
    if (power >= -22 && power <= 22) {
        const double scale = kPowersOfTen[power < 0 ? -power : power];
        const double digits = std::nearbyint(power < 0 ? magnitude * scale : magnitude / scale);
        if (digits < 1e15 && (power < 0 ? digits / scale : digits * scale) == magnitude) {
            exponent = power;
            return static_cast<std::int64_t>(digits);
        }
    }
    for (int e = power + 14, tries = 0; e >= -8 && e <= 14 && tries < 2; ++tries) {
        const double scale = kPowersOfTen[14 - e];
        const auto split = [](double a, double& high, double& low) {
            const double c = 134217729.0 * a;  // 2^27 + 1
            high = c - (c - a);
            low = a - high;
        };
        double ah, al, bh, bl;
        split(magnitude, ah, al);
        split(scale, bh, bl);
        const double product = magnitude * scale;
        const double error = ((ah * bh - product) + ah * bl + al * bh) + al * bl;
        // The exact product below 10^14 or from 10^15: the logarithm's exponent was one off.
        if (product < 1e14 || (product == 1e14 && error < 0)) {
            --e;
            continue;
        }
        if (product > 1e15 || (product == 1e15 && error >= 0)) {
            ++e;
            continue;
        }
        double digits = std::nearbyint(product);
        const double rest = product - digits;  // exact: the two are that close
        if (rest == 0.5 && error > 0) digits += 1;
        if (rest == -0.5 && error < 0) digits -= 1;
        exponent = e - 14;
        if (digits == 1e15) {
            digits = 1e14;
            ++exponent;
        }
        return static_cast<std::int64_t>(digits);
    }
    return 0;
}

const char* Scientific15(double value, char* buffer, std::size_t size) {
    int power = 0;
    const std::int64_t digits = Digits15(value, power);
    if (digits == 0) return buffer + std::snprintf(buffer, size, "%.14e", value);
    char text[16];
    char* const end = std::to_chars(text, text + sizeof text, digits).ptr;
    const int count = static_cast<int>(end - text);
    char* out = buffer;
    if (value < 0) *out++ = '-';
    *out++ = text[0];
    *out++ = '.';
    out = std::copy(text + 1, end, out);
    out = std::fill_n(out, 15 - count, '0');
    const int exponent = power + count - 1;
    *out++ = 'e';
    *out++ = exponent < 0 ? '-' : '+';
    const int shown = exponent < 0 ? -exponent : exponent;
    if (shown < 10) *out++ = '0';
    return std::to_chars(out, buffer + size, shown).ptr;
}
#endif

}  // namespace

double ParseNumber(std::string_view text) {
    std::string s;
    s.reserve(text.size());
    for (char c : text) {
        if (c != ' ' && c != '\t' && c != '\n') s.push_back(c);
    }
    if (!s.empty() && s[0] == '&') {
        const char kind = s.size() > 1 ? Lower(s[1]) : '\0';
        if (kind == 'h') return ReadRadix(std::string_view(s).substr(2), 4);
        if (kind == 'o') return ReadRadix(std::string_view(s).substr(2), 3);
        return 0.0;
    }
    return ReadDecimal(s);
}

std::string FormatNumber(double value, std::string_view decimalSeparator) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    if (value == 0.0) return "0";

    // "-d.ddddddddddddddde+XXX": 15 significant digits, correctly rounded.
    char buffer[40];
#if defined(__wasi__)
    const char* const end = Scientific15(value, buffer, sizeof buffer);
#else
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14).ptr;
#endif
    const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
    const bool negative = text[0] == '-';
    const std::size_t first = negative ? 1 : 0;
    const std::size_t e = text.find('e');
    std::string digits;
    digits.reserve(16);
    digits.push_back(text[first]);
    digits.append(text.substr(first + 2, e - first - 2));
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    int exponent = 0;
    const std::string_view exponentText = text.substr(e + 1);
    const std::size_t exponentStart = exponentText[0] == '+' ? 1 : 0;
    std::from_chars(exponentText.data() + exponentStart, exponentText.data() + exponentText.size(),
                    exponent);

    std::string out;
    out.reserve(24 + 2 * decimalSeparator.size());
    if (negative) out += '-';
    if (exponent >= 15 || exponent < -5) {
        out += digits[0];
        if (digits.size() > 1) {
            out += decimalSeparator;
            out.append(digits, 1);
        }
        out += exponent < 0 ? "E-" : "E+";
        const int magnitude = exponent < 0 ? -exponent : exponent;
        if (magnitude < 10) out += '0';
        out += std::to_string(magnitude);
    } else if (exponent >= 0) {
        const std::size_t whole = static_cast<std::size_t>(exponent) + 1;
        if (digits.size() <= whole) {
            out += digits;
            out.append(whole - digits.size(), '0');
        } else {
            out.append(digits, 0, whole);
            out += decimalSeparator;
            out.append(digits, whole);
        }
    } else {
        out += '0';
        out += decimalSeparator;
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += digits;
    }
    return out;
}

}  // namespace vantorel
