#pragma once

// Numbers as the command writes them: the window's digits by default, or up to 17 significant
// digits, which tell every double apart.

#include <string>

namespace vantorel {

inline constexpr int kWindowDigits = 15;
inline constexpr int kMaxDigits = 17;

// VALUE rounded correctly to DIGITS (1 to 17) significant digits, with a full stop, laid out
// as the window writes it: fixed notation from 1E-05 up to below 1E+15, exponent notation
// otherwise, trailing zeros dropped. With 15 digits it is the window's text (FormatNumber).
// Examples:
//   1491544586.7560825, 15 -> "1491544586.75608"
//   1491544586.7560825, 17 -> "1491544586.7560825"
//   29489.428588096052, 6  -> "29489.4"
//   0.1, 17                -> "0.10000000000000001"
//   1.98911e30, 17         -> "1.9891099999999999E+30"
//   999999.5, 6            -> "1000000"
std::string FormatDigits(double value, int digits);

}  // namespace vantorel
