#pragma once

// Powers rounded correctly (to nearest, ties to even) on every IEEE platform: the result is
// the double nearest the exact value, whatever the C library's pow would give.

namespace vantorel::rounded {

// x^3, formed exactly in integers and rounded once; overflows to infinity, underflows to
// subnormals or zero as IEEE rounding does.
double Cube(double x);

// x^y for y the double nearest 1/3, which is 1/3 - 1/(3 * 2^54): not a cube root. For x > 0
// finite. A double-double evaluation whose error bound proves the rounding (Ziv's test), and
// the exact slow path for the rare value too close to a rounding boundary.
double PowOneThird(double x);

// Any power, through MPFR at 53 bits with the double exponent range: correct but slow.
double PowExact(double x, double y);

// How many PowOneThird calls took the slow path, for tests and benchmarks.
long SlowPathCount();

}  // namespace vantorel::rounded
