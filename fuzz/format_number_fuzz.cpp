// FormatNumber on any finite double: only digits, one separator, a sign, "E" and its sign;
// and with "." the text reads back as the value rounded to 15 significant digits, or, where
// that rounding lies beyond the double range (above 1.797693134862315E+308), as Overflow.

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "solver/compute_fault.h"
#include "window/number_text.h"

namespace {

bool WellFormed(const std::string& text, char separator) {
    int separators = 0, exponents = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') continue;
        if (c == separator) {
            ++separators;
        } else if (c == 'E') {
            ++exponents;
        } else if (c == '-' || c == '+') {
            const bool leadingMinus = i == 0 && c == '-';
            const bool exponentSign = i > 0 && text[i - 1] == 'E';
            if (!leadingMinus && !exponentSign) return false;
        } else {
            return false;
        }
    }
    return separators <= 1 && exponents <= 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < sizeof(double)) return 0;
    double value;
    std::memcpy(&value, data, sizeof value);
    if (!std::isfinite(value)) return 0;

    const std::string point = vantorel::FormatNumber(value, ".");
    if (!WellFormed(point, '.') || !WellFormed(vantorel::FormatNumber(value, ","), ',')) {
        std::abort();
    }
    char digits[40];
    const auto end =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::scientific, 14).ptr;
    double rounded = 0.0;
    const bool inRange = std::from_chars(digits, end, rounded).ec == std::errc();
    if (inRange) {
        if (vantorel::ParseNumber(point) != rounded) std::abort();
    } else {
        try {
            vantorel::ParseNumber(point);
            std::abort();
        } catch (const vantorel::ComputeFault& fault) {
            if (fault.kind() != vantorel::ComputeFault::Kind::Overflow) std::abort();
        }
    }
    return 0;
}
