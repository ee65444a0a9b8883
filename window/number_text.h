#pragma once

// The text forms of numbers that the window reads and writes. Neither conversion depends on
// the C library's locale.

#include <string>
#include <string_view>

namespace vantorel {

// Reads the number at the start of a text, leniently: no text is rejected as malformed.
//   - Blanks, tabs and line feeds are dropped wherever they stand.
//   - What remains is read from the start: an optional sign, decimal digits with at most one
//     full stop, then optionally an exponent (E or D in either case, an optional sign, digits).
//   - "&H" or "&O" (either case) as the very first characters start a hexadecimal or octal
//     integer of any length, never negative.
//   - Reading stops at the first character that cannot continue the number; no number at the
//     start reads as 0. Decimal text is rounded correctly, whatever its length.
//   - A value beyond the double range throws ComputeFault Overflow.
// Examples:
//   "149597870691"          -> 149597870691
//   "1.98911E+30"           -> 1.98911e30
//   " 1 000 000 "           -> 1000000
//   "2.5d3"                 -> 2500
//   "-.5e-1"                -> -0.05
//   "1.98911E+30kg"         -> 1.98911e30
//   "1,5"                   -> 1
//   "$5"                    -> 0
//   ""                      -> 0
//   "1E"                    -> 1
//   "inf"                   -> 0
//   "&HFFFF"                -> 65535
//   "&o17"                  -> 15
//   "-&H10"                 -> 0
//   "1E-400"                -> 0
//   "0E999999"              -> 0
//   "1E400"                 -> Overflow
//   "1E99999999999999999999" -> Overflow
//   "1E18446744073709551617" -> Overflow
//   "1E9223372036854775808"  -> Overflow
double ParseNumber(std::string_view text);

// Writes a double rounded to 15 significant digits in the shortest form, with the given
// decimal separator. Fixed notation from 1E-05 up to below 1E+15, exponent notation
// otherwise; the rounded value decides. A whole number has no separator. Above
// 1.797693134862315E+308 the rounding lies beyond the double range, so ParseNumber reads
// such a text as Overflow.
// Examples (separator "."):
//   1491544586.7560825  -> "1491544586.75608"
//   29489.428588096052  -> "29489.4285880961"
//   0                   -> "0"
//   -0.0                -> "0"
//   -2.5                -> "-2.5"
//   0.000123            -> "0.000123"
//   1.5e-7              -> "1.5E-07"
//   1.98911e30          -> "1.98911E+30"
//   999999999999999.9   -> "1E+15"
//   1.7976931348623157e308 -> "1.79769313486232E+308"
std::string FormatNumber(double value, std::string_view decimalSeparator);

}  // namespace vantorel
