/*
 * Rounds in to_chars, then takes the scientific text apart into digits and exponent and lays them
 * out again in fixed or exponent notation.
 */
#include "digits_text.h"

#include <charconv>
#include <cmath>

#include "window/number_text.h"

namespace vantorel {

std::string FormatDigits(double value, int digits) {
    // Zero and non-finite values have no digits to lay out here, so FormatNumber writes them
    // whatever the count.
    if (digits == kWindowDigits || !std::isfinite(value) || value == 0.0)
        return FormatNumber(value, ".");
    char buffer[48];
    const char* const end = std::to_chars(buffer, buffer + sizeof buffer, value,
                                          std::chars_format::scientific, digits - 1)
                                .ptr;
    const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
    const bool negative = text[0] == '-';
    const std::size_t first = negative ? 1 : 0;
    const std::size_t e = text.find('e');
    std::string mantissa(1, text[first]);
    // With one digit there is no point, as in 5e+00, and nothing to append.
    if (e > first + 2) mantissa.append(text.substr(first + 2, e - first - 2));
    while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();
    int exponent = 0;
    const char* from = text.data() + e + 1;
    if (*from == '+') ++from;
    std::from_chars(from, end, exponent);

    std::string out = negative ? "-" : "";
    // The exponent is read after rounding, so 999999.5 at 6 digits is 1.00000e+06 and comes out as
    // 1000000.
    if (exponent >= 15 || exponent < -5) {
        out += mantissa[0];
        if (mantissa.size() > 1) out.append(".").append(mantissa, 1);
        out += exponent < 0 ? "E-" : "E+";
        const int magnitude = exponent < 0 ? -exponent : exponent;
        if (magnitude < 10) out += '0';
        out += std::to_string(magnitude);
    } else if (exponent < 0) {
        // For 0.00123 the exponent -3 puts two zeros before 123.
        out.append("0.").append(static_cast<std::size_t>(-exponent - 1), '0').append(mantissa);
    } else {
        const auto whole = static_cast<std::size_t>(exponent) + 1;
        // 1500 has the digits 15 and four whole places, so two zeros follow.
        if (mantissa.size() <= whole) {
            out.append(mantissa).append(whole - mantissa.size(), '0');
        } else {
            out.append(mantissa, 0, whole).append(".").append(mantissa, whole);
        }
    }
    return out;
}

}  // namespace vantorel
