#pragma once

// The strict reading of a number, the command's default: a script that passes "1,5" or "12 m"
// has a fault of its own, and reading it as 1 or 12, as the window does, would hide it.

#include <optional>
#include <string_view>

namespace vantorel {

// Reads a text that is wholly one decimal number; nullopt where it is not.
//   - Blanks and tabs may stand before and after the number, nowhere inside it.
//   - An optional sign, decimal digits with at most one full stop (a digit on at least one
//     side of it), then optionally E or e, an optional sign and at least one digit.
//   - The value is ParseNumber's: rounded correctly, whatever the text's length; beyond the
//     double range it throws ComputeFault Overflow.
// Examples:
//   "149597870691"  -> 149597870691
//   "1.98911E+30"   -> 1.98911e30
//   " 2.5e3\t"      -> 2500
//   "-.5e-1"        -> -0.05
//   "+7"            -> 7
//   "5."            -> 5
//   "1E-400"        -> 0
//   "1E400"         -> Overflow
//   "abc"           -> none
//   "1,5"           -> none
//   "12 m"          -> none
//   "1 000"         -> none
//   "2.5d3"         -> none
//   "&HFF"          -> none
//   ""              -> none
//   "."             -> none
//   "1E"            -> none
//   "1e+"           -> none
//   "--1"           -> none
//   "inf"           -> none
//   "nan"           -> none
//   "0x10"          -> none
std::optional<double> ReadStrictNumber(std::string_view text);

}  // namespace vantorel
